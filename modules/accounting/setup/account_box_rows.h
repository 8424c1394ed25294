#pragma once
// The account boxes of the company default accounts, on the form and on its
// tabs: each box with the key of the company's account map that it edits.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"

#include <QString>

#include <map>
#include <vector>

class QLabel;

namespace accounting {

struct AccountBoxRow {
    QString key;
    QLabel* label;
    CDBCBox<CHARTOFACCOUNTS>* box;
};
using AccountBoxRows = std::vector<AccountBoxRow>;

// Fills each box with the accounts `restrictions` select, and selects the
// account `accounts` holds under its key (none for 0 or a key it lacks).
void showAccounts(AccountBoxRows& rows, DBPERM* db, std::map<QString, QString>& restrictions,
                  const std::map<QString, int>& accounts);

// The account the box has selected (or its typed text names); 0 when none.
int chosenAccount(CDBCBox<CHARTOFACCOUNTS>* box);

}  // namespace accounting
