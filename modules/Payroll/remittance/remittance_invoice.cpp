/*
 * Turns remittance totals into a vendor invoice plus its ledger lines, inside one transaction. The
 * save locks and reads the vendor, inserts the invoice header, takes its new id, then inserts the
 * lines that refer to that id and fills in missing properties. Each step depends on the one
 * before, and a failure at any of them ends the transaction as failed and is reported as an
 * outcome, for which the static messages give the wording.
 */
#include "modules/Payroll/remittance/remittance_invoice.h"

#include "core/accounting/accounting_month.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <vector>

namespace payroll {

namespace {

// A vendor invoice's lines, and the one on accounts payable among them.
constexpr int kInvoiceRecordType = 3;
// Stored in RecordID2 to tell the payables line from the other six, which carry 0 there.
constexpr int kPayablesLine = -1;

// Amounts stay whole cents until this point, so sums and the balancing line are worked out in
// integers; 21400 cents becomes 214.00 only when bound to the statement.
ht::SqlMoney amount(qint64 cents) { return ht::money(double(cents) / 100); }

}  // namespace

// Each part brings its own separator, so an absent part leaves no blank line. With "1 Main St", no
// second line, "Regina", Saskatchewan and "s4p 1a1" the result is "1 Main St", a line break, then
// "Regina, Saskatchewan S4P 1A1".
QString vendorInvoiceAddress(DBPERM& session, const QString& address1, const QString& address2, const QString& city,
                             int province, const QString& postal)
{
    QString address;
    if (!address1.isEmpty())
        address += address1 + QStringLiteral("\r\n");
    if (!address2.isEmpty())
        address += address2 + QStringLiteral("\r\n");
    if (!city.isEmpty())
        address += city + QStringLiteral(", ");
    if (province != 0)
        address += GetProvince2(&session, province) + QLatin1Char(' ');
    if (!postal.isEmpty())
        address += postal.toUpper();
    return address;
}

RemittanceInvoice::RemittanceInvoice(DBPERM& session) : m_session(session) {}

QString RemittanceInvoice::savedMessage() { return QStringLiteral("Item successfully saved."); }

QString RemittanceInvoice::duplicateMessage()
{
    return QStringLiteral("An invoice of this vendor already has that number. Please choose another number. Nothing "
                          "was saved.");
}

QString RemittanceInvoice::vendorGoneMessage()
{
    return QStringLiteral("The selected vendor no longer exists. Nothing was saved.");
}

QString RemittanceInvoice::failedMessage()
{
    return QStringLiteral("The remittance could not be saved. Nothing was written; please try again.");
}

RemittanceInvoice::Outcome RemittanceInvoice::save(const RemittanceAccounts& accounts, const RemittanceTotals& totals,
                                                   const RemittanceInvoiceData& invoice)
{
    // Cleared first, so that after a failed save savedInvoiceId() gives 0 and not the id of an
    // earlier invoice.
    m_savedId = 0;
    const COleDateTime date = COleDateTime::fromDate(invoice.date);
    const COleDateTime period = ht::documentPeriod(&m_session, date);
    ht::TransactionScope scope(m_session);
    // Common exit for failures once the scope is open: it marks the scope failed before ending it,
    // so nothing written so far is kept, and passes the outcome through.
    const auto refuse = [&scope](Outcome outcome) {
        scope.fail();
        scope.commit();
        return outcome;
    };
    // Held until the end, so the invoice is made for a vendor that stays.
    CResultSet vendorRows = scope.select(ht::sql(
        "SELECT Name, Address, Address2, City, Province, Postal FROM vendors WHERE ID = ? LOCK IN SHARE MODE",
        invoice.vendorId));
    const CRow vendor = vendorRows.GetNextRow();
    // A failed query yields no vendor either, so the error is tested first; the other way round, a
    // database failure would be reported as a deleted vendor.
    if (!scope.ok())
        return refuse(Outcome::Failed);
    if (!vendor)
        return refuse(Outcome::VendorGone);
    const QString address = vendorInvoiceAddress(m_session, vendor("Address").str(), vendor("Address2").str(),
                                                 vendor("City").str(), vendor("Province").intVal(),
                                                 vendor("Postal").str());
    // The invoice keeps its own copy of the vendor's name and address, so later edits to the
    // vendor do not alter it. An empty number is stored as NULL because a MySQL unique key accepts
    // repeated NULLs but not repeated empty strings.
    const ht::SqlFragment header = ht::sql(
        "INSERT INTO invoices SET CompanyID = ?, VendorID = ?, Address = ?, ItemNumber = ?, `Date` = ?, "
        "APChartID = ?, Name = ?, period = ?, due_date = ?, buildingid = ?",
        invoice.companyId, invoice.vendorId, address,
        invoice.number.isEmpty() ? ht::trustedSql("NULL") : ht::sqlText(invoice.number), ht::date(date),
        accounts.payables, vendor("Name").str(), ht::date(period), ht::date(date), invoice.propertyId);
    // Run as a statement that may fail, since a number already in use is an expected answer. The
    // error code is read while the argument is evaluated, before refuse() touches the session
    // again.
    if (!ht::TransactionScope::runMayFail(m_session, header))
        return refuse(m_session.LastError() == ht::kDuplicateKeyError ? Outcome::Duplicate : Outcome::Failed);
    // Must be read before the lines are inserted, as a later insert on the same session can
    // replace the last id.
    const int invoiceId = m_session.LastInsertID();
    if (invoiceId < 1)
        return refuse(Outcome::Failed);

    // With 100.00 federal, 50.00 provincial, 10.00 EI and 20.00 CPP, the employer adds 14.00 EI
    // and 20.00 CPP. The six positive lines sum to 214.00 and the payables line is -214.00, so the
    // seven add up to zero.
    const struct {
        int account;
        qint64 cents;
        int recordId2;
    } lines[] = {
        {accounts.fedTaxes, totals.federalCents, 0},
        {accounts.provTaxes, totals.provincialCents, 0},
        {accounts.ei, totals.eiCents, 0},
        {accounts.cpp, totals.cppCents, 0},
        {accounts.eiExpense, totals.eiEmployerCents(), 0},
        {accounts.cppExpense, totals.cppEmployerCents(), 0},
        // Minus the lines as written: the invoice balances to the cent.
        {accounts.payables, -totals.owedCents(), kPayablesLine},
    };
    std::vector<ht::SqlFragment> rows;
    for (const auto& line : lines)
        rows.push_back(ht::sql("(?, ?, ?, ?, ?, ?, ?, ?, SUBSTRING_INDEX(SYSTEM_USER(), '@', 1), ?)", line.account,
                               amount(line.cents), invoiceId, line.recordId2, kInvoiceRecordType, ht::date(date),
                               invoice.companyId, ht::date(period), invoice.propertyId));
    // One statement inserts all the lines. The update runs only if that worked, and gives the
    // company's property to lines whose buildingid is 0 or less; the invoice header keeps the
    // property it was given.
    const bool written = scope.run(ht::sql("INSERT INTO expenseentry (ChartID, Amount, RecordID, RecordID2, "
                                           "RecordType, `date`, CompanyID, period, changedby, buildingid) VALUES ?",
                                           ht::joined(rows, ", ")))
        && scope.run(ht::sql("UPDATE expenseentry e, companies c SET e.buildingid = c.buildingid WHERE c.id = "
                             "e.CompanyID AND e.RecordType = ? AND e.RecordID = ? AND e.buildingid <= 0",
                             kInvoiceRecordType, invoiceId));
    if (!written)
        scope.fail();
    if (!scope.commit())
        return Outcome::Failed;
    // Set only after the commit succeeded, so a nonzero id means the invoice exists.
    m_savedId = invoiceId;
    return Outcome::Saved;
}

}  // namespace payroll
