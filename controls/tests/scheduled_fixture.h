#pragma once
// What the scheduled-items and ledger suites share: the stand-ins of the
// modules they call by name, kept loaded so their recorded calls outlive each
// call (postings go through the real "Transactions"), and a session with the
// rights of the grids.

#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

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
        m_calls.emplace(QStringLiteral("Calls"), QStringLiteral("ht_test_future_calls"));
        ASSERT_TRUE(*m_calls);
        moduleCalls().clear();
    }

    void TearDown() override
    {
        setModuleStandIn(QStringLiteral("Accounting"), QString());
        m_calls.reset();
        SessionTest::TearDown();
    }

    std::vector<RecordedCall>& moduleCalls() { return m_calls->calls(); }

    // The accounts the lines of the suites' recurring documents name (1 and 10 to 13), in the chart every
    // company shares.
    void addRecurringAccounts()
    {
        db().execAll({
            QStringLiteral("DELETE FROM chartofaccounts WHERE ID = 1 OR ID BETWEEN 10 AND 13"),
            QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (1, '1000', "
                           "'Bank', 0), (10, '5100', 'Cleaning', 0), (11, '5200', 'Laundry', 0), (12, '2100', 'Tax "
                           "Paid', 0), (13, '1010', 'Savings', 0)"),
        });
    }

    QString count(const QString& from) { return db().value(QStringLiteral("SELECT COUNT(*) FROM ") + from); }

    // Tenancy `id` of a unit of its own in property 90, owing nothing: where a scheduled posting goes.
    void tenancyToPostTo(int id)
    {
        db().execAll({
            QStringLiteral("DELETE FROM tenantinfo WHERE ID = %1").arg(id),
            QStringLiteral("DELETE FROM tenanthistory WHERE TenantID = %1").arg(id),
            QStringLiteral("REPLACE INTO buildings (ID, Name, CompanyID, InDatabase) VALUES (90, 'Oak', 1, 1)"),
            QStringLiteral("REPLACE INTO apts (ID, BuildingID, Name, InDatabase) VALUES (%1, 90, 'U%2', 1)")
                .arg(900 + id)
                .arg(id),
            QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (%1, %2, 0)").arg(id).arg(900 + id),
        });
    }
    // The ledger rows of tenancy `id`, oldest first: code, amount, notes; and its balance.
    std::vector<QStringList> ledgerOf(int id)
    {
        return db().rows(
            QStringLiteral("SELECT Code, Amount, Notes FROM tenanthistory WHERE TenantID = %1 ORDER BY ID").arg(id));
    }
    QString balanceOf(int id) { return db().value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(id)); }

private:
    std::optional<RecordingStandIn> m_calls;
};

}  // namespace ht::test
