#pragma once
// What the scheduled-items and ledger suites share: the stand-ins of the
// modules they call by name, kept loaded so their recorded calls outlive each
// call, and a session with the rights of the grids.

#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/ht_test_transactions.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"
#include "tests/support/transactions_stand_in.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace ht::test {

class ScheduledGridTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        session.rights.assign(DBPERM::kRightsCount, 0);
        session.rights[25] = 1;
        session.rights[69] = 1;
        for (auto& list : session.listPerms)
            list.all = 1;
        setModuleStandIn(QStringLiteral("Accounting"), QStringLiteral("ht_test_accounting"));
        ASSERT_TRUE(useTransactionsStandIn(m_transactions));
        m_calls.emplace(QStringLiteral("Calls"), QStringLiteral("ht_test_future_calls"));
        ASSERT_TRUE(*m_calls);
        moduleCalls().clear();
        setViewAnswer(0);
    }

    void TearDown() override
    {
        setModuleStandIn(QStringLiteral("Accounting"), QString());
        m_calls.reset();
        m_transactions.reset();
        SessionTest::TearDown();
    }

    std::vector<RecordedCall>& transactionCalls() { return m_transactions->calls(); }
    std::vector<RecordedCall>& moduleCalls() { return m_calls->calls(); }
    void setViewAnswer(int answer) { m_transactions->setViewAnswer(answer); }

    QString count(const QString& from) { return db().value(QStringLiteral("SELECT COUNT(*) FROM ") + from); }

private:
    std::optional<TransactionsStandIn> m_transactions;
    std::optional<RecordingStandIn> m_calls;
};

}  // namespace ht::test
