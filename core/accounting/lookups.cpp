#include "core/accounting/lookups.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

#include <cstdlib>
#include <vector>

namespace {

// The buildings column of each account slot (0 to 39); slot 38 names none.
QString slotAccountColumn(int slot)
{
    static const char* const named[] = {"rentincomeid", "rentrecid",   "otherincomeid", "otherrecid",
                                        "lmracctid",    "lmrcreditid", "rentcreditid",  "bankid"};
    if (slot >= 0 && slot < 8)
        return QLatin1String(named[slot]);
    if (slot >= 8 && slot <= 12)
        return QStringLiteral("prop_custom%1").arg(slot - 7);
    if (slot >= 15 && slot <= 37)
        return QStringLiteral("prop_custom%1").arg(slot - 9);
    switch (slot) {
    case 13: return QStringLiteral("ap_id");
    case 14: return QStringLiteral("parkingincomeid");
    case 39: return QStringLiteral("nsfid");
    default: return QString();
    }
}

// The CASE of the account a code posts to on its debit side, over the codes
// row and the joined `buildings` and `apts` rows: a commercial unit's rent
// goes to the commercial rent income when the property has one, a slot to the
// account it names, else the code's sign picks.
ht::SqlFragment codeDebitCase()
{
    return ht::sql(
        "CASE WHEN debit_type=0 AND bedroom >= 100 and commercial_rent_income> 0 THEN commercial_rent_income "
        "? WHEN PlusMinus=-1 AND include_late=0 THEN rentrecid WHEN include_late=1 THEN otherrecid WHEN PlusMinus=0 "
        "THEN 0 WHEN PlusMinus=1 AND include_late=0 THEN rentrecid WHEN PlusMinus=1 AND include_late=1 THEN "
        "otherincomeid WHEN PlusMinus=1 AND include_late=2 THEN rentincomeid  END",
        ht::slotAccountWhens(ht::trustedSql("debit_type"), ht::trustedSql("buildings")));
}

// The same for the credit side.
ht::SqlFragment codeCreditCase()
{
    return ht::sql(
        "CASE WHEN credit_type=0 AND bedroom >= 100 and commercial_rent_income> 0 THEN commercial_rent_income "
        "? WHEN PlusMinus=-1 AND include_late=0 THEN bankid WHEN PlusMinus = 0 AND include_late=1 THEN bankid WHEN "
        "PlusMinus=0 THEN 0 WHEN PlusMinus=1 AND include_late=0 THEN bankid WHEN PlusMinus=1 AND include_late=1 THEN "
        "otherrecid WHEN PlusMinus=1 AND include_late=2 THEN rentrecid END",
        ht::slotAccountWhens(ht::trustedSql("credit_type"), ht::trustedSql("buildings")));
}

// The column of a property's (source 1) or a company's (source 2) default
// account of `kind`; empty when that account does not exist there.
QString accountColumn(int kind, int source)
{
    const bool property = source == 1;
    if (kind >= 8 && kind <= 12)
        return QStringLiteral("prop_custom%1").arg(kind - 7);
    if (kind >= 15 && kind <= 37)
        return QStringLiteral("prop_custom%1").arg(kind - 9);
    switch (kind) {
    case 0: return property ? QStringLiteral("rentrecid") : QStringLiteral("rent_rec");
    case 1: return property ? QStringLiteral("rentincomeid") : QStringLiteral("rent_income");
    case 2: return property ? QStringLiteral("otherrecid") : QStringLiteral("other_rec");
    case 3: return property ? QStringLiteral("otherincomeid") : QStringLiteral("other_income");
    case 4: return property ? QStringLiteral("vacancylossid") : QString();
    case 5: return QStringLiteral("bankid");
    case 6: return property ? QStringLiteral("lmracctid") : QStringLiteral("lmr_holding");
    case 7: return property ? QStringLiteral("lmrcreditid") : QStringLiteral("lmr_credit");
    case 13: return property ? QStringLiteral("ap_id") : QStringLiteral("apid");
    // The property's column is parkingincomeid; only companies have
    // parking_income, so the property look-up would otherwise always fail.
    case 14: return property ? QStringLiteral("parkingincomeid") : QStringLiteral("parking_income");
    case 38: return property ? QString() : QStringLiteral("gst_paid");
    case 39: return property ? QStringLiteral("nsfid") : QStringLiteral("nsf");
    default: return QString();
    }
}

// The first column of the query's first row as a number; -1 for no row or NULL.
int firstNumber(DBPERM* session, const ht::SqlFragment& query, const QString& column = QString())
{
    CResultSet result = session->MakeResultSet(query);
    CRow row = result.GetNextRow();
    if (!row)
        return -1;
    const CValue value = column.isEmpty() ? row(0) : row(column);
    return value.isNull() ? -1 : value.longVal();
}

}  // namespace

ht::SqlFragment ht::codeAccount(const SqlFragment& code, bool credit)
{
    return sql("(SELECT ? FROM codes WHERE codes.id=?)", credit ? codeCreditCase() : codeDebitCase(), code);
}

ht::SqlFragment ht::slotAccountWhens(const SqlFragment& slot, const SqlFragment& table)
{
    std::vector<SqlFragment> whens;
    for (int number = 0; number <= 39; ++number)
        if (const QString column = slotAccountColumn(number); !column.isEmpty())
            whens.push_back(sql("WHEN ?=? THEN ?.?", slot, number, table, sqlIdentifier(column)));
    return joined(whens, " ");
}

int GetDefaultAccount(int codeOrKind, int source, int id, int lookup, bool credit, DBPERM* session)
{
    ht::SqlFragment column;
    if (source == 0) {
        if (codeOrKind == 9)
            return -1;
        column = ht::codeAccount(ht::sqlInteger(codeOrKind), credit);
    } else if (source == 1 || source == 2) {
        const QString name = accountColumn(codeOrKind, source);
        if (!name.isEmpty())
            column = ht::sqlIdentifier(name);
    }
    // Nothing to select: no such account (and no statement that cannot run).
    if (column.isEmpty())
        return -1;

    if (lookup == 2)
        return firstNumber(session,
                           ht::sql("SELECT ? FROM buildings INNER JOIN apts ON apts.buildingid = buildings.id "
                                   "INNER JOIN tenantinfo ON apts.id = tenantinfo.aptid WHERE tenantinfo.id = ?",
                                   column, id));
    if (lookup == 3)
        return firstNumber(session,
                           ht::sql("SELECT ? FROM buildings INNER JOIN apts ON apts.buildingid = buildings.id "
                                   "INNER JOIN tenantinfo ON apts.id = tenantinfo.aptid INNER JOIN "
                                   "tenanthistory ON tenanthistory.tenantid=tenantinfo.id WHERE "
                                   "tenanthistory.id = ?",
                                   column, id));
    if (lookup == 5 && source == 2)
        return firstNumber(session, ht::sql("SELECT ? FROM companies where id = ?", column, id));
    return -1;
}

int GetCompanyFromAccount(int accountId, DBPERM* session)
{
    return firstNumber(session, ht::sql("SELECT CompanyID from ChartOfAccounts WHERE ID = ?", accountId),
                       QStringLiteral("CompanyID"));
}

int GetCompanyFromVendor(int vendorId, DBPERM* session)
{
    return firstNumber(session, ht::sql("SELECT CompanyID from Vendors WHERE ID = ?", vendorId),
                       QStringLiteral("CompanyID"));
}

int GetCurrentCompany(DBPERM* session)
{
    if (!session)
        return -1;
    return CNumber::parseLong(session->options.value(QStringLiteral("AccountingCompany")));
}

bool UseGlobalVendors(DBPERM* session)
{
    if (!session)
        return false;
    return CNumber::parseInt(session->options.value(QStringLiteral("GlobalAccounting"))) != 0;
}

int UpdateDefaults(DBPERM* session, std::map<QString, QString> settings)
{
    if (settings.empty())
        return 0;

    std::vector<ht::SqlFragment> names;
    std::vector<ht::SqlFragment> values;
    for (const auto& [name, value] : settings) {
        names.push_back(ht::sqlText(name));
        values.push_back(ht::sql("(?, ?)", name, value));
    }

    // The old rows go only when the new ones are written.
    ht::TransactionScope scope(*session);
    if (!scope.run(ht::sql("DELETE FROM options where name in (?)", ht::joined(names, ", "))))
        return 0;
    if (!scope.run(ht::sql("INSERT INTO options (name,value) VALUES ?", ht::joined(values, ", "))))
        return 0;
    // The session's copy follows the outermost commit, so a caller's failed
    // transaction leaves it as stored.
    scope.onCommit([session, settings] {
        for (const auto& [name, value] : settings)
            session->options[name] = value;
    });
    if (!scope.commit())
        return 0;
    return int(settings.size());
}

void GetLeaseOccupants(DBPERM* session, int tenantId, QStringList* names)
{
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT concat(FirstName, ' ', LastName) as PrimaryName FROM People WHERE tenantid = ? and OnLease = 1",
                tenantId));
    while (CRow row = result.GetNextRow())
        names->append(row("PrimaryName").str());
}

QString GetProvince2(DBPERM* session, int id)
{
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT IF(?>0,Name,shortform) as Name FROM Provinces WHERE ID = ?", id, std::abs(id)));
    CRow row = result.GetNextRow();
    if (!row)
        return QString();
    return row("Name").str();
}
