#pragma once
// The chart of accounts that every new company starts with, in the order the
// accounts are written: a parent before its sub-accounts, whose number and
// name carry the parent's in front, joined by "::".

#include <span>

namespace ht::onvarda {

struct DefaultAccount {
    const char* number;
    const char* name;
    const char* description;  // nullptr: the same as the name
    int type;                 // an account type of CHARTOFACCOUNTS (1-based)
};

std::span<const DefaultAccount> defaultAccountList();

}  // namespace ht::onvarda
