#pragma once
// What the scheduled-items and ledger suites share: the stand-ins of the
// modules they call by name, kept loaded so their recorded calls outlive each
// call, and a session with the rights of the grids.

#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/ht_test_transactions.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

#include <QStringList>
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
        setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_test_transactions"));
        setModuleStandIn(QStringLiteral("Calls"), QStringLiteral("ht_test_future_calls"));
        setModuleStandIn(QStringLiteral("Accounting"), QStringLiteral("ht_test_accounting"));
        LoadDll(m_transactions, QStringLiteral("ht_test_transactions"));
        LoadDll(m_calls, QStringLiteral("ht_test_future_calls"));
        ASSERT_TRUE(m_transactions && m_calls);
        transactionCalls().clear();
        moduleCalls().clear();
        ht::resolveExport(m_transactions, kHtTestSetViewAnswer)(0);
    }

    void TearDown() override
    {
        setModuleStandIn(QStringLiteral("Transactions"), QString());
        setModuleStandIn(QStringLiteral("Calls"), QString());
        setModuleStandIn(QStringLiteral("Accounting"), QString());
        FreeDll(m_calls);
        FreeDll(m_transactions);
        SessionTest::TearDown();
    }

    std::vector<RecordedCall>& transactionCalls() { return *ht::resolveExport(m_transactions, kHtTestRecordedCalls)(); }
    std::vector<RecordedCall>& moduleCalls() { return *ht::resolveExport(m_calls, kHtTestRecordedCalls)(); }
    void setViewAnswer(int answer) { ht::resolveExport(m_transactions, kHtTestSetViewAnswer)(answer); }

    QString count(const QString& from) { return db().value(QStringLiteral("SELECT COUNT(*) FROM ") + from); }

private:
    HMODULE m_transactions = nullptr;
    HMODULE m_calls = nullptr;
};

}  // namespace ht::test
