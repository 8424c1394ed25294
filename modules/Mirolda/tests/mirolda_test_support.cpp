/*
 * Builds the database and window setting the Mirolda suites run in, with shortcuts to fill and
 * read it. SetUp opens the session, prepares `host` and empties shared tables; properties, units
 * and tenancies are then inserted straight by SQL, while books and deposits go through the
 * application's own records and posting export. A window command ends in HostingFrame, which
 * records the request and places the window in `host`; openTenantFile picks it up from the last
 * request. Order matters: a unit needs its property's id, a tenancy its unit's.
 */
#include "modules/Mirolda/tests/mirolda_test_support.h"

#include "core/accounting/company.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/property/building.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "tests/support/test_modules.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

extern "C" void EditTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace mirolda::test {

QStringList itemTexts(const QComboBox& box)
{
    QStringList texts;
    for (int item = 0; item < box.count(); ++item)
        texts << box.itemText(item);
    return texts;
}

QStringList listedMonthNames()
{
    return {"January", "February", "March",     "April",   "May",      "June",
            "July",    "August",   "September", "October", "November", "December"};
}

void HostingFrame::runExportMenu(const EXPORTMENU& request)
{
    // Recorded first, so a request of another form, or one without a window, can still be checked
    // in `requests` after the early return.
    RecordingHostFrame::runExportMenu(request);
    if (request.call_type != 9 || !request.icon_object)
        return;
    // Reparenting hides a Qt widget, hence the explicit show() below. Qt::Widget drops any window
    // flags, so the sheet is embedded instead of floating, and `host` now owns it.
    request.icon_object->setParent(&m_host, Qt::Widget);
    m_host.layout()->addWidget(request.icon_object);
    m_host.show();
    request.icon_object->show();
}

void MiroldaSessionTest::SetUp()
{
    SqlSessionTest::SetUp();
    host.resize(900, 700);
    // The layout installs itself on `host` and is owned by it. It must exist before the first
    // command, since runExportMenu uses host.layout() without a check.
    new QVBoxLayout(&host);
    grantEverything(session);
    // A statement made to fail is reported to the stand-in, not shown.
    recordProblemReports();
    // The suite's tests share its database: each starts without tenancies.
    for (const char* table : {"buildings", "apts", "unit_style", "tenantinfo", "tenant_unit", "people", "futureitems"})
        sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

bool MiroldaSessionTest::asAnotherClient(const QString& statement)
{
    // The second connection is made on first use and then kept, so successive statements share one
    // session until TearDown. A failed connection gives false without running the statement.
    if (!m_other)
        m_other.emplace();
    return m_other->connectResult() == 0 && m_other->run(statement);
}

void MiroldaSessionTest::TearDown()
{
    m_other.reset();
    // Undoes a replacement of "Transactions" even when the test stopped at a failed ASSERT;
    // otherwise the next test would inherit it.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
    SqlSessionTest::TearDown();
}

std::vector<QStringList> MiroldaSessionTest::ledgerOf(int tenant)
{
    return rows(QStringLiteral("SELECT Code, Amount, Type, OccupantID FROM tenanthistory WHERE TenantID = %1 ORDER BY "
                               "ID")
                    .arg(tenant));
}

// Writes the company first because the building stores its id. Any failed step gives 0, and the
// two session options are set only once both records are written.
int MiroldaSessionTest::booksInDefaultAccounts(int property, const QDate& yearStart)
{
    COMPANY company;
    company.SetDB(&session);
    company.PutID(-1);
    company.PutName(QStringLiteral("Books of %1").arg(property));
    company.year_start = COleDateTime(yearStart.year(), yearStart.month(), yearStart.day(), 0, 0, 0);
    company.restrictions = {{QStringLiteral("copy_company"), QStringLiteral("-1")},
                            {QStringLiteral("copy_vendors"), QStringLiteral("0")},
                            {QStringLiteral("copy_accounts"), QStringLiteral("0")}};
    if (!company.WriteData())
        return 0;
    // The stored building is read before two of its fields are changed, so WriteData works on the
    // loaded record and not on a blank one.
    BUILDING building;
    building.SetDB(&session);
    building.PutID(property);
    if (!CDBItem::GetItem(&building))
        return 0;
    building.company.PutID(company.GetID());
    building.use_building_defaults = true;
    if (!building.WriteData())
        return 0;
    session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("1");
    session.options[QStringLiteral("2.1_upgrade_date")] = QStringLiteral("2000-01-01");
    return company.GetID();
}

// Posts the same amount twice: with 500, code 11 charges 500 and code 1 pays 500, so the balance
// ends where it began. A failure stops the loop, so a refused charge is not followed by its
// payment.
bool MiroldaSessionTest::depositPaid(int tenant, double amount, const QDate& date)
{
    const ht::BoundExport execute(QString::fromLatin1(ht::transactions::kModule),
                                  ht::transactions::kExecuteTransaction);
    // Charged into the deposit (code 11), then paid (code 1).
    for (const int code : {11, 1}) {
        TRANSACTION posting;
        posting.TenantID = tenant;
        posting.Code = posting.system_id = code;
        posting.Amount = amount;
        posting.Type = QStringLiteral("None");
        posting.Notes = code == 11 ? QStringLiteral("LMR Deposit") : QStringLiteral("Payment");
        posting.date = COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
        posting.action = ht::transactions::ACTION_ADD;
        posting.OccupantID = -1;
        // An export that could not be bound yields no value, which value_or turns into 0 and so
        // into a failure like any result other than 1.
        if (execute.callIfBound(&session, &host, &posting).value_or(0) != 1)
            return false;
    }
    return true;
}

double MiroldaSessionTest::accountHolds(int company, const QString& name)
{
    // SUM over no rows is NULL; IFNULL makes it 0, so an account without lines and a name that
    // does not exist both read as 0.
    return value(QStringLiteral("SELECT IFNULL(SUM(e.Amount), 0) FROM expenseentry e JOIN chartofaccounts a ON a.ID = "
                                "e.ChartID WHERE a.CompanyID = %1 AND a.Name = '%2'")
                     .arg(company)
                     .arg(name))
        .toDouble();
}

double MiroldaSessionTest::lmrCreditsOf(int property)
{
    // Joined through the tenancy's own AptID and not through apts.TenantID, which names one tenant
    // per unit and would leave former tenancies out.
    return value(QStringLiteral("SELECT IFNULL(SUM(t.LMRCredit), 0) FROM tenantinfo t JOIN apts a ON a.ID = t.AptID "
                                "WHERE a.BuildingID = %1")
                     .arg(property))
        .toDouble();
}

std::vector<QStringList> MiroldaSessionTest::bookedLines(int tenant)
{
    // The left joins, with RecordType tested in ON and not in WHERE, keep ledger rows that have no
    // accounting lines. A line whose account is not found shows its ChartID in place of the name.
    // Of two lines of 500 and -500, the 500 comes first.
    return rows(QStringLiteral("SELECT h.Notes, h.Amount, GROUP_CONCAT(CONCAT(IFNULL(a.Name, e.ChartID), ':', "
                               "e.Amount) ORDER BY e.Amount DESC SEPARATOR ' ') FROM tenanthistory h LEFT JOIN "
                               "expenseentry e ON e.RecordType = 10 AND e.RecordID = h.ID LEFT JOIN chartofaccounts a "
                               "ON a.ID = e.ChartID WHERE h.TenantID = %1 GROUP BY h.ID ORDER BY h.ID")
                    .arg(tenant));
}

int MiroldaSessionTest::addProperty(const QString& name)
{
    sql(QStringLiteral("INSERT INTO buildings (Name, InDatabase) VALUES ('%1', 1)").arg(name));
    return value(QStringLiteral("SELECT MAX(ID) FROM buildings")).toInt();
}

// The type belongs to the style, so each unit gets a style of its own, and apts.Bedroom holds that
// style's id. The style must therefore be inserted first.
int MiroldaSessionTest::addUnit(int property, const QString& name, int styleType)
{
    sql(QStringLiteral("INSERT INTO unit_style (Name, short_name, type) VALUES ('%1 style', '%1', %2)")
            .arg(name)
            .arg(styleType));
    const int style = value(QStringLiteral("SELECT MAX(ID) FROM unit_style")).toInt();
    sql(QStringLiteral("INSERT INTO apts (Name, BuildingID, Bedroom, InDatabase) VALUES ('%1', %2, %3, 1)")
            .arg(name)
            .arg(property)
            .arg(style));
    return value(QStringLiteral("SELECT MAX(ID) FROM apts")).toInt();
}

// Writes the tenancy directly, without the wizard: no ledger rows or scheduled items arise. The
// tenant is linked both ways, by tenantinfo.AptID and apts.TenantID, with one active tenant_unit
// row from the same fixed start date.
int MiroldaSessionTest::moveIn(int unit, const QString& lastName, const QString& firstName, double rent)
{
    sql(QStringLiteral(
            "INSERT INTO tenantinfo (AptID, MovedIn, StartDate, RentCharge) VALUES (%1, 1, '2026-01-01', %2)")
            .arg(unit)
            .arg(rent, 0, 'f', 2));
    const int tenant = value(QStringLiteral("SELECT MAX(ID) FROM tenantinfo")).toInt();
    sql(QStringLiteral("UPDATE apts SET TenantID = %1 WHERE ID = %2").arg(tenant).arg(unit));
    // The building is copied from the unit's own row, so the tenancy cannot name a different
    // property than its unit.
    sql(QStringLiteral("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, active) "
                       "SELECT %1, ID, BuildingID, '2026-01-01', 1 FROM apts WHERE ID = %2")
            .arg(tenant)
            .arg(unit));
    sql(QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type, onLease) VALUES (%1, '%2', '%3', "
                       "'Primary', 1)")
            .arg(tenant)
            .arg(lastName, firstName));
    return tenant;
}

// Only units that exist at the call get the province, so add units first. The old rows are deleted
// because SetUp does not empty these tables and id 90 would otherwise clash.
void MiroldaSessionTest::provincialTax(int property)
{
    sql(QStringLiteral("UPDATE apts SET province = 1 WHERE BuildingID = %1").arg(property));
    for (const char* statement :
         {"DELETE FROM tax_types", "DELETE FROM codes WHERE ID = 90", "DELETE FROM chargelist WHERE ID = 90",
          "INSERT INTO chargelist (ID, Name, prov_tax) VALUES (90, 'HST', 1)",
          "INSERT INTO codes (ID, Name, PlusMinus, include_late, ledger_id, system_id) VALUES "
          "(90, 'HST Charge', 1, 1, 90, 90)",
          "INSERT INTO tax_types (name, province, percent, default_type) VALUES ('HST', 1, 13, 1)"})
        sql(QLatin1String(statement));
}

CTenantSheet* MiroldaSessionTest::openTenantFile(int property, int unit)
{
    EditTenant(&session, nullptr, property, 0);
    auto* sheet = frame.requests.empty() ? nullptr : qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
    if (!sheet)
        return nullptr;
    CDBCBox<APT>* units = sheet->existingTenant->unitBox;
    // Selecting from code does not raise Qt's activated signal, so it is emitted by hand with the
    // index SetCurSelData returns; the sheet then reacts as to a user's pick.
    emit units->activated(units->SetCurSelData(unit, 0));
    sheet->nextButton()->click();
    return sheet;
}

}  // namespace mirolda::test
