#include "tests/support/transactions_stand_in.h"

#include "core/tests/plugins/ht_test_transactions.h"
#include "tests/support/test_modules.h"

namespace ht::test {

namespace {
const QString kModule = QStringLiteral("Transactions");
const QString kStandIn = QStringLiteral("ht_test_transactions");
}  // namespace

TransactionsStandIn::TransactionsStandIn() : RecordingStandIn(kModule, kStandIn) {}

void TransactionsStandIn::setViewAnswer(int answer) const { get(kHtTestSetViewAnswer)(answer); }

void TransactionsStandIn::setViewEntry(double amount, int leaveAction) const
{
    get(kHtTestSetViewEntry)(amount, leaveAction);
}

void TransactionsStandIn::refuseExecutes(int count) const { get(kHtTestRefuseExecutes)(count); }

bool useTransactionsStandIn(std::optional<TransactionsStandIn>& standIn)
{
    // The first test asks whether the optional holds an object, the second whether that object is
    // usable. A usable one is kept and only its name mapping renewed; otherwise emplace destroys
    // what is there before building a new one.
    if (standIn && *standIn)
        setModuleStandIn(kModule, kStandIn);
    else
        standIn.emplace();
    if (!*standIn)
        return false;
    standIn->calls().clear();
    return true;
}

}  // namespace ht::test
