/*
 * Keeps the upgrade lease in a single table row, which is claimed, renewed, checked and cleared
 * through the session. Claiming first makes sure that the table and row exist, then runs an UPDATE
 * whose affected-row count tells whether it won. Later statements match on the holder id, so a
 * lease that has passed to another client is neither extended nor cleared. The m_held flag carries
 * the result between calls.
 */
#include "modules/Onvarda/upgrade_lease.h"

#include "core/db/cluster_node.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/records/sql_statement.h"

#include <QUuid>

namespace ht::onvarda {
namespace {

// The lease's table and its one row, made where they are missing.
SqlFragment createLease()
{
    return sql("CREATE TABLE IF NOT EXISTS schema_upgrade_lease (id int NOT NULL PRIMARY KEY, holder varchar(64) NOT "
               "NULL DEFAULT '', expires datetime DEFAULT NULL, renewals int NOT NULL DEFAULT 0) ENGINE=InnoDB");
}
// An existing row is left as it is, so preparing never disturbs a lease another client holds.
SqlFragment leaseRow() { return sql("INSERT IGNORE INTO schema_upgrade_lease (id) VALUES (1)"); }

}  // namespace

UpgradeLease::UpgradeLease(DBPERM& session)
    : m_session(session), m_holder(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

UpgradeLease::~UpgradeLease()
{
    if (m_held && m_session.IsConnected())
        runChange(ht::sql("UPDATE schema_upgrade_lease SET holder = '', expires = NULL WHERE id = 1 AND holder = ?",
                          m_holder));
}

bool UpgradeLease::prepare()
{
    // Set once both statements have succeeded, so an attempt that failed halfway is repeated in
    // full by the next claim.
    if (m_prepared)
        return true;
    m_cluster = isClusterNode(m_session);
    for (const SqlFragment& statement : {createLease(), leaseRow()}) {
        m_session.PerformQuickQuery(statement);
        if (m_session.LastError() != 0)
            return false;
    }
    m_prepared = true;
    return true;
}

// A change that must touch the one row; on a cluster it may lose at commit to another node's.
bool UpgradeLease::runChange(const SqlFragment& statement)
{
    m_session.PerformQuickQuery(causally(m_session, statement));
    // An UPDATE that matches no row is no error: this returns false with LastError() at 0, which
    // tryClaim() reads as Busy.
    return m_session.LastError() == 0 && m_session.GetAffectedRows() == 1;
}

UpgradeLease::Claim UpgradeLease::tryClaim()
{
    if (!prepare())
        return m_session.LastError() == kDeadlockError ? Claim::Busy : Claim::Failed;
    // On a cluster a lease with a holder yields once its expiry has passed: claimed at 12:00:00,
    // it can be taken after 12:05:00. Counting renewals up changes the row even when holder and
    // expiry come out the same, as the server by default counts only changed rows as affected.
    const SqlFragment claim = m_cluster
        ? ht::sql("UPDATE schema_upgrade_lease SET holder = ?, expires = UTC_TIMESTAMP() + INTERVAL ? SECOND, "
                  "renewals = renewals + 1 WHERE id = 1 AND (holder = '' OR expires IS NULL OR expires < "
                  "UTC_TIMESTAMP())",
                  m_holder, kLeaseSeconds)
        : ht::sql("UPDATE schema_upgrade_lease SET holder = ?, expires = UTC_TIMESTAMP() + INTERVAL ? SECOND, "
                  "renewals = renewals + 1 WHERE id = 1",
                  m_holder, kLeaseSeconds);
    if (runChange(claim)) {
        m_held = true;
        m_sinceRenewal.start();
        return Claim::Claimed;
    }
    const int error = m_session.LastError();
    return error == 0 || error == kDeadlockError ? Claim::Busy : Claim::Failed;
}

bool UpgradeLease::renew()
{
    if (!m_held)
        return false;
    // Renewed at a fifth of its span, the lease cannot have run out in between.
    if (m_sinceRenewal.isValid() && m_sinceRenewal.elapsed() < kLeaseSeconds * 1000 / 5)
        return true;
    // Restarted before the UPDATE is sent, so a slow statement makes the next renewal come early
    // rather than late. The threshold above is 300 * 1000 / 5 = 60000 ms.
    m_sinceRenewal.start();
    m_held = runChange(ht::sql("UPDATE schema_upgrade_lease SET expires = UTC_TIMESTAMP() + INTERVAL ? SECOND, "
                               "renewals = renewals + 1 WHERE id = 1 AND holder = ?",
                               kLeaseSeconds, m_holder));
    return m_held;
}

// Once the row names another holder, m_held drops and renew() refuses as well. A failed read also
// answers false but leaves m_held alone, so a later call can ask again.
bool UpgradeLease::stillHeld()
{
    if (!m_held)
        return false;
    m_session.ForgetLastQuery();
    const SqlFragment read = causally(m_session,
                                      ht::sql("SELECT holder = ? FROM schema_upgrade_lease WHERE id = 1", m_holder));
    m_session.PerformQuickQuery(read);
    if (m_session.LastError() != 0)
        return false;
    CResultSet result = m_session.GetResult(read);
    m_held = result.GetNextRow()(0).intVal() == 1;
    return m_held;
}

}  // namespace ht::onvarda
