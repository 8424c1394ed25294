/*
 * Puts a known ledger behind the arrears tests and reads back the fields they fill. SetUp makes
 * the charge codes count and removes the grace period; writeLedger then adds rows and brings the
 * balances in line with them. The spoiling connection is opened only on request, and TearDown
 * closes it only in that case.
 */
#include "modules/Pelmira/tests/arrears_fixture.h"

namespace legal_form_test {

void ArrearsFixture::SetUp()
{
    LegalFormFixture::SetUp();
    // Every code is a charge type raised with the rent, so each counts in the periods.
    sql(QStringLiteral("DELETE FROM chargelist"));
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name, OnIncrease) VALUES (1, 'Rent', 1), (2, 'Storage', 0)"));
    sql(QStringLiteral("UPDATE codes SET ledger_id = 0"));
    session.options.remove(QStringLiteral("eviction_grace_days"));
}

void ArrearsFixture::TearDown()
{
    // The session holds a plain pointer to a connection it does not own, so it is ended and the
    // pointer cleared before the connection is freed.
    if (m_spoilingConnection) {
        spoiling.EndSession();
        spoiling.connection = nullptr;
        m_spoilingConnection.reset();
    }
    LegalFormFixture::TearDown();
}

void ArrearsFixture::connectSpoiling()
{
    recordProblemReports();
    m_spoilingConnection = newConnection();
    spoiling.connection = m_spoilingConnection.get();
    ASSERT_EQ(0, connectAsAdmin(spoiling)) << spoiling.LastErrorMessage().toStdString();
}

void ArrearsFixture::writeLedger(std::initializer_list<Entry> entries, int tenancyId)
{
    // The sign comes from the code's own row, so a code that the codes table lacks inserts nothing
    // and raises no error.
    for (const Entry& e : entries)
        sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, `Date`, Code, Amount) SELECT %1, '%2', ID, %3 * "
                           "PlusMinus FROM codes WHERE ID = %4")
                .arg(tenancyId)
                .arg(QLatin1String(e.date))
                .arg(e.amount, 0, 'f', 2)
                .arg(e.code));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = (SELECT IFNULL(SUM(th.Amount), 0) FROM tenanthistory th JOIN "
                       "codes ON codes.ID = th.Code AND codes.PlusMinus != 0 WHERE th.TenantID = tenantinfo.ID)"));
}

QString ArrearsFixture::field(const QString& name) const
{
    const auto found = fields.find(name);
    return found == fields.end() ? QStringLiteral("(none)") : found->second;
}

}  // namespace legal_form_test
