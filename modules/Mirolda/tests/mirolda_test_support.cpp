#include "modules/Mirolda/tests/mirolda_test_support.h"

#include "core/db/dbperm.h"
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
    RecordingHostFrame::runExportMenu(request);
    if (request.call_type != 9 || !request.icon_object)
        return;
    request.icon_object->setParent(&m_host, Qt::Widget);
    m_host.layout()->addWidget(request.icon_object);
    m_host.show();
    request.icon_object->show();
}

void MiroldaSessionTest::SetUp()
{
    SqlSessionTest::SetUp();
    host.resize(900, 700);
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
    if (!m_other)
        m_other.emplace();
    return m_other->connectResult() == 0 && m_other->run(statement);
}

void MiroldaSessionTest::TearDown()
{
    m_other.reset();
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
    SqlSessionTest::TearDown();
}

std::vector<QStringList> MiroldaSessionTest::ledgerOf(int tenant)
{
    return rows(QStringLiteral("SELECT Code, Amount, Type, OccupantID FROM tenanthistory WHERE TenantID = %1 ORDER BY "
                               "ID")
                    .arg(tenant));
}

int MiroldaSessionTest::addProperty(const QString& name)
{
    sql(QStringLiteral("INSERT INTO buildings (Name, InDatabase) VALUES ('%1', 1)").arg(name));
    return value(QStringLiteral("SELECT MAX(ID) FROM buildings")).toInt();
}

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

int MiroldaSessionTest::moveIn(int unit, const QString& lastName, const QString& firstName, double rent)
{
    sql(QStringLiteral("INSERT INTO tenantinfo (AptID, MovedIn, StartDate, RentCharge) VALUES (%1, 1, '2026-01-01', %2)")
            .arg(unit)
            .arg(rent, 0, 'f', 2));
    const int tenant = value(QStringLiteral("SELECT MAX(ID) FROM tenantinfo")).toInt();
    sql(QStringLiteral("UPDATE apts SET TenantID = %1 WHERE ID = %2").arg(tenant).arg(unit));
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
    emit units->activated(units->SetCurSelData(unit, 0));
    sheet->nextButton()->click();
    return sheet;
}

}  // namespace mirolda::test
