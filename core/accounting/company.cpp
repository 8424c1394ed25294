#include "core/accounting/company.h"

#include "core/accounting/company_accounts.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/permitted_ids.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

#include <algorithm>
#include <vector>

HT_IMPLEMENT_RECORD(COMPANY, CDBItem)

namespace {

// The list-permission table of companies.
constexpr int kCompanyListTable = 5;
// Any failure goes through the query road's reconnect and report.
constexpr int kCompanyReportEveryError = 1;

// The tables whose rows belong to one company by their CompanyID.
const std::vector<ht::SqlFragment>& companyOwnedTables()
{
    static const std::vector<ht::SqlFragment> tables{ht::trustedSql("chartofaccounts"), ht::trustedSql("vendors"),
                                                     ht::trustedSql("expenseentry"), ht::trustedSql("payments"),
                                                     ht::trustedSql("invoices")};
    return tables;
}

// The properties' account columns that take the company's accounts on a save,
// with the company's entry each takes (custom accounts 1 to 28 besides).
const struct {
    const char* property;
    const char* company;
} kCompanyPropertyAccounts[] = {
    {"rentrecid", "rent_rec"},
    {"otherrecid", "other_rec"},
    {"lmracctid", "lmr_holding"},
    {"rentincomeid", "rent_income"},
    {"otherincomeid", "other_income"},
    {"bankid", "bankid"},
    {"rentcreditid", "rent_credit"},
    {"lmrcreditid", "lmr_credit"},
    {"vacancylossid", "vacancy_loss"},
    {"ap_id", "apid"},
    {"commercial_rent_income", "commercial_rent_income"},
    {"prepaidrentid", "prepaid_rent"},
    {"nsfid", "nsf"},
};

const QString kCompanyCamKey = QStringLiteral("cam");
const QString kCompanyCamColumn = QStringLiteral("prop_custom5");

// The value of the office-wide default setting `setting`.
ht::SqlFragment companyDefaultSetting(const QString& setting)
{
    return ht::sql("(SELECT value FROM options WHERE name = ?)", QStringLiteral("company_default_") + setting);
}

// "<column> = <value>" for an account column of a fixed list (checked by the caller).
ht::SqlFragment companyColumnSet(const QString& column, const ht::SqlFragment& value)
{
    return ht::sql("? = ?", ht::sqlIdentifier(column), value);
}

void companyMoveEntry(std::map<QString, int>& accounts, const QString& from, const QString& to)
{
    const auto found = accounts.find(from);
    if (found == accounts.end())
        return;
    accounts[to] = found->second;
    accounts.erase(from);
}

}  // namespace

const ht::RecordColumns& COMPANY::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<COMPANY>()
                                                 .text("Name", &COMPANY::name)
                                                 .text("LegalName", &COMPANY::legalname)
                                                 .text("address", &COMPANY::address)
                                                 .text("city", &COMPANY::city)
                                                 .text("postal", &COMPANY::postal)
                                                 .number("province", &COMPANY::province)
                                                 .text("email", &COMPANY::email)
                                                 .text("fax", &COMPANY::fax)
                                                 .text("phone", &COMPANY::phone)
                                                 .text("website", &COMPANY::website)
                                                 .number("country", &COMPANY::country, 1)
                                                 .text("business_number", &COMPANY::business_number)
                                                 .number("current_period", &COMPANY::current_period)
                                                 // Set with the company's default accounts.
                                                 .number("buildingid", &COMPANY::buildingid)
                                                 .readOnly();
    return columns;
}

void COMPANY::reset()
{
    CDBItem::reset();
    year_start = COleDateTime::GetCurrentTime();
    accounts.clear();
}

void COMPANY::Copy(const CDBItem* other)
{
    if (const auto* company = dynamic_cast<const COMPANY*>(other); company && company != this) {
        year_start = company->year_start;
        accounts = company->accounts;
    }
    CDBItem::Copy(other);
}

ht::SqlFragment COMPANY::GetSelectString()
{
    ht::SqlFragment where;
    if (db && ID <= 0) {
        const LISTACCESS& permitted = db->listPerms[kCompanyListTable];
        AppendCondition(where, !permitted.all, ht::sql("Companies.ID IN (?)", ht::permittedIds(permitted)));
    }
    if (hasRestriction(QStringLiteral("id")))
        AppendCondition(where, true, ht::sql("Companies.ID = ?", restrictionNumber(QStringLiteral("id"))));
    else
        AppendCondition(where, ID > 0, ht::sql("Companies.ID = ?", ID));
    return ht::sql("SELECT ?, (SELECT MIN(start) FROM accperiods WHERE accperiods.CompanyID = Companies.ID "
                   "AND active = 1) AS year_start FROM Companies? ORDER BY Name",
                   Columns().selectList(), ht::whereClause(where));
}

bool COMPANY::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    // No active period: no year start, an invalid date.
    year_start = ht::dateOrInvalidFromValue(row(QStringLiteral("year_start")));
    return true;
}

// Table by table: one join over the owned tables would multiply their rows.
// The company's own row goes too, so the contract's delete that follows
// finds nothing left to do.
bool COMPANY::DeleteItem()
{
    if (!canWrite())
        return false;
    ht::TransactionScope scope(*db);
    for (const ht::SqlFragment& owned : companyOwnedTables())
        scope.run(ht::sql("DELETE FROM ? WHERE CompanyID = ?", owned, ID));
    scope.run(ht::sql("UPDATE buildings SET companyid = 0 WHERE companyid = ?", ID));
    scope.run(ht::sql("DELETE FROM Companies WHERE ID = ?", ID));
    return scope.commit();
}

bool COMPANY::SetPeriod(int period)
{
    if (!canWrite() || period < 0)
        return false;
    ht::TransactionScope scope(*db);
    scope.run(ht::sql("UPDATE companies SET current_period = ? WHERE ID = ?", period, ID));
    return scope.commit();
}

bool COMPANY::SetLogo(const QByteArray& logo)
{
    if (!canWrite())
        return false;
    // The bytes as they are (a hex literal): no character set touches them.
    const ht::SqlFragment value = logo.isEmpty() ? ht::trustedSql("NULL") : ht::sqlBinary(logo);
    ht::TransactionScope scope(*db);
    scope.run(ht::sql("UPDATE companies SET logo = ? WHERE ID = ?", value, ID));
    return scope.commit();
}

COMPANY COMPANY::GetCurrent(DBPERM* session)
{
    COMPANY company;
    if (!session)
        return company;
    // No choice yet (-1 since the connect) loads as 0: the first company the
    // user may list, or an empty record, never one to be inserted.
    company.ID = std::max(0, GetCurrentCompany(session));
    company.SetDB(session);
    CDBItem::GetItem(&company);
    return company;
}

bool COMPANY::SetCurrentCompany()
{
    if (!canWrite())
        return false;
    const QString value = QString::number(ID);
    ht::TransactionScope scope(*db);
    scope.run(ht::sql("DELETE FROM Options WHERE name = 'AccountingCompany' AND "
                      "user = SUBSTRING_INDEX(SYSTEM_USER(),'@',1)"));
    scope.run(ht::sql("INSERT INTO Options SET name = 'AccountingCompany', value = ?, "
                      "user = SUBSTRING_INDEX(SYSTEM_USER(),'@',1)",
                      value));
    // The session's setting follows the outermost commit.
    scope.onCommit([session = db, value] { session->options[QStringLiteral("AccountingCompany")] = value; });
    return scope.commit();
}

bool COMPANY::SetUseDefaults(bool follows)
{
    if (!canWrite())
        return false;
    ht::TransactionScope scope(*db);
    scope.run(ht::sql("UPDATE companies SET use_company_defaults = ? WHERE ID = ?", follows ? 1 : 0, ID));
    return scope.commit();
}

bool COMPANY::CopyDefaults(std::map<QString, QString> propertyColumns, std::map<QString, QString> companyColumns)
{
    if (!canWrite())
        return false;
    std::vector<ht::SqlFragment> companySets;
    for (const auto& [column, setting] : companyColumns) {
        if (!ht::isCompanyAccountColumn(column))
            return false;
        companySets.push_back(companyColumnSet(column, companyDefaultSetting(setting)));
    }
    std::vector<ht::SqlFragment> propertySets;
    for (const auto& [column, setting] : propertyColumns) {
        if (!ht::isPropertyAccountColumn(column))
            return false;
        propertySets.push_back(ht::sql("b.?", companyColumnSet(column, companyDefaultSetting(setting))));
    }

    // Every company that uses the defaults, and its properties that use its
    // own; a map without columns has nothing to set.
    ht::TransactionScope scope(*db);
    if (!companySets.empty())
        scope.run(ht::sql("UPDATE companies SET ? WHERE use_company_defaults = 1", ht::joined(companySets, ", ")));
    if (!propertySets.empty())
        scope.run(ht::sql("UPDATE buildings b, companies c SET ? WHERE b.companyid = c.id AND "
                          "b.use_building_defaults = 1 AND c.use_company_defaults = 1",
                          ht::joined(propertySets, ", ")));
    return scope.commit();
}

bool COMPANY::LoadAccounts()
{
    if (!db)
        return false;
    const QStringList& columns = ht::companyAccountColumns();
    std::vector<ht::SqlFragment> names;
    for (const QString& column : columns)
        names.push_back(ht::sqlIdentifier(column));
    CResultSet result = db->MakeResultSet(ht::sql("SELECT ? FROM Companies WHERE ID = ?", ht::joined(names, ", "), ID));
    if (db->LastError() != 0)
        return false;
    while (CRow row = result.GetNextRow())
        for (const QString& column : columns)
            accounts[column] = CNumber::parseInt(row(column).str());
    accounts[kCompanyCamKey] = accounts[kCompanyCamColumn];
    accounts.erase(kCompanyCamColumn);
    return true;
}

bool COMPANY::SaveAccounts()
{
    if (!canWrite())
        return false;
    for (const auto& entry : accounts)
        if (entry.first != kCompanyCamKey && !ht::isCompanyAccountColumn(entry.first))
            return false;

    companyMoveEntry(accounts, kCompanyCamKey, kCompanyCamColumn);
    // The custom accounts first: one the map lacks is written as 0, to the company too.
    std::vector<ht::SqlFragment> customSets;
    for (int i = 1; i <= 28; ++i) {
        const QString column = QStringLiteral("prop_custom%1").arg(i);
        customSets.push_back(companyColumnSet(column, ht::sqlNumber(accounts[column])));
    }
    std::vector<ht::SqlFragment> companySets;
    for (const auto& [column, account] : accounts)
        companySets.push_back(companyColumnSet(column, ht::sqlNumber(account)));
    // Entries the properties take that the map lacks are 0 there, not in the company.
    std::vector<ht::SqlFragment> propertySets;
    for (const auto& pair : kCompanyPropertyAccounts)
        propertySets.push_back(companyColumnSet(QString::fromLatin1(pair.property),
                                                ht::sqlNumber(accounts[QString::fromLatin1(pair.company)])));
    propertySets.insert(propertySets.end(), customSets.begin(), customSets.end());
    companyMoveEntry(accounts, kCompanyCamColumn, kCompanyCamKey);

    ht::TransactionScope scope(*db);
    scope.run(ht::sql("UPDATE companies SET ? WHERE ID = ?", ht::joined(companySets, ", "), ID));
    // Every property of the company that uses its defaults.
    scope.run(ht::sql("UPDATE buildings SET ? WHERE companyid = ? AND use_building_defaults = 1",
                      ht::joined(propertySets, ", "), ID));
    return scope.commit();
}
