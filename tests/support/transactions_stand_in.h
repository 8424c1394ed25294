#pragma once
// The recording stand-in ht_test_transactions in place of "Transactions", with
// what its test header lets a test script.

#include "tests/support/recording_stand_in.h"

#include <optional>

namespace ht::test {

class TransactionsStandIn : public RecordingStandIn {
public:
    TransactionsStandIn();

    // What ViewTransaction answers, and takes as entered.
    void setViewAnswer(int answer) const;
    void setViewEntry(double amount, int leaveAction) const;
    // The next `count` ExecuteTransaction calls refuse.
    void refuseExecutes(int count) const;
};

// Puts the stand-in in place of "Transactions" until `standIn` is reset: the
// one there, pointed to again where a test named another meanwhile, else a
// new one; its recorded calls cleared. False when it cannot be loaded.
bool useTransactionsStandIn(std::optional<TransactionsStandIn>& standIn);

}  // namespace ht::test
