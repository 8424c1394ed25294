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

// The account transaction code `code` posts to on its debit side, for the
// property the row's tenancy lives in.
ht::SqlFragment codeDebitAccount(int code)
{
    return ht::sql(
        "(SELECT CASE WHEN debit_type=0 AND bedroom >= 100 and commercial_rent_income> 0 THEN commercial_rent_income "
        "WHEN "
        "debit_type=0 THEN rentincomeid WHEN debit_type=1 THEN rentrecid WHEN debit_type=2 THEN otherincomeid WHEN "
        "debit_type=3 THEN otherrecid WHEN debit_type=4 THEN lmracctid WHEN debit_type=5 THEN lmrcreditID WHEN "
        "debit_type=6 THEN rentcreditid WHEN debit_type=7 THEN bankid WHEN debit_type=8 THEN prop_custom1 WHEN "
        "debit_type=9 THEN prop_custom2 WHEN debit_type=10 THEN prop_custom3 WHEN debit_type=11 THEN prop_custom4 WHEN "
        "debit_type=12 THEN prop_custom5 WHEN debit_type=13 THEN ap_id WHEN debit_type=14 THEN parkingincomeid WHEN "
        "debit_type=15 THEN prop_custom6 WHEN debit_type=16 THEN prop_custom7 WHEN debit_type=17 THEN prop_custom8 "
        "WHEN "
        "debit_type=18 THEN prop_custom9 WHEN debit_type=19 THEN prop_custom10 WHEN debit_type=20 THEN prop_custom11 "
        "WHEN "
        "debit_type=21 THEN prop_custom12 WHEN debit_type=22 THEN prop_custom13 WHEN debit_type=23 THEN prop_custom14 "
        "WHEN debit_type=24 THEN prop_custom15 WHEN debit_type=25 THEN prop_custom16 WHEN debit_type=26 THEN "
        "prop_custom17 WHEN debit_type=27 THEN prop_custom18 WHEN debit_type=28 THEN prop_custom19 WHEN debit_type=29 "
        "THEN prop_custom20 WHEN debit_type=30 THEN prop_custom21 WHEN debit_type=31 THEN prop_custom22 WHEN "
        "debit_type=32 THEN prop_custom23 WHEN debit_type=33 THEN prop_custom24 WHEN debit_type=34 THEN prop_custom25 "
        "WHEN debit_type=35 THEN prop_custom26 WHEN debit_type=36 THEN prop_custom27 WHEN debit_type=37 THEN "
        "prop_custom28 WHEN debit_type=39 THEN nsfid WHEN PlusMinus=-1 AND include_late=0 THEN rentrecid WHEN "
        "include_late=1 THEN otherrecid WHEN PlusMinus=0 THEN 0 WHEN PlusMinus=1 AND include_late=0 THEN rentrecid "
        "WHEN "
        "PlusMinus=1 AND include_late=1 THEN otherincomeid WHEN PlusMinus=1 AND include_late=2 THEN rentincomeid  END "
        "FROM codes WHERE codes.id=?)",
        code);
}

// The same for the credit side.
ht::SqlFragment codeCreditAccount(int code)
{
    return ht::sql(
        "(SELECT  CASE WHEN credit_type=0 AND bedroom >= 100 and commercial_rent_income> 0 THEN commercial_rent_income "
        "WHEN credit_type=0 THEN rentincomeid WHEN credit_type=1 THEN rentrecid WHEN credit_type=2 THEN otherincomeid "
        "WHEN credit_type=3 THEN otherrecid WHEN credit_type=4 THEN lmracctid WHEN credit_type=5 THEN lmrcreditID WHEN "
        "credit_type=6 THEN rentcreditid WHEN credit_type=7 THEN bankid WHEN credit_type=8 THEN prop_custom1 WHEN "
        "credit_type=9 THEN prop_custom2 WHEN credit_type=10 THEN prop_custom3 WHEN credit_type=11 THEN prop_custom4 "
        "WHEN credit_type=12 THEN prop_custom5 WHEN credit_type=13 THEN ap_id WHEN credit_type=14 THEN parkingincomeid "
        "WHEN credit_type=15 THEN prop_custom6 WHEN credit_type=16 THEN prop_custom7 WHEN credit_type=17 THEN "
        "prop_custom8 WHEN credit_type=18 THEN prop_custom9 WHEN credit_type=19 THEN prop_custom10 WHEN credit_type=20 "
        "THEN prop_custom11 WHEN credit_type=20 THEN prop_custom11 WHEN credit_type=21 THEN prop_custom12 WHEN "
        "credit_type=22 THEN prop_custom13 WHEN credit_type=23 THEN prop_custom14 WHEN credit_type=24 THEN "
        "prop_custom15 "
        "WHEN credit_type=25 THEN prop_custom16 WHEN credit_type=26 THEN prop_custom17 WHEN credit_type=27 THEN "
        "prop_custom18 WHEN credit_type=28 THEN prop_custom19 WHEN credit_type=29 THEN prop_custom20 WHEN "
        "credit_type=30 "
        "THEN prop_custom21 WHEN credit_type=31 THEN prop_custom22 WHEN credit_type=32 THEN prop_custom23 WHEN "
        "credit_type=33 THEN prop_custom24 WHEN credit_type=34 THEN prop_custom25 WHEN credit_type=35 THEN "
        "prop_custom26 "
        "WHEN credit_type=36 THEN prop_custom27 WHEN credit_type=37 THEN prop_custom28 WHEN credit_type=39 THEN nsfid "
        "WHEN PlusMinus=-1 AND include_late=0 THEN bankid WHEN PlusMinus = 0 AND include_late=1 THEN bankid WHEN "
        "PlusMinus=0 THEN 0 WHEN PlusMinus=1 AND include_late=0 THEN bankid WHEN PlusMinus=1 AND include_late=1 THEN "
        "otherrecid WHEN PlusMinus=1 AND include_late=2 THEN rentrecid END FROM codes where codes.id=?)",
        code);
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

int GetDefaultAccount(int codeOrKind, int source, int id, int lookup, bool credit, DBPERM* session)
{
    ht::SqlFragment column;
    if (source == 0) {
        if (codeOrKind == 9)
            return -1;
        column = credit ? codeCreditAccount(codeOrKind) : codeDebitAccount(codeOrKind);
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
