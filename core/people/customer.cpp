/*
 * Maps a customer to its columns, limits the list by company and checks for sales before a
 * deletion. CompanyID is the state the methods share: it is a stored column, and it also decides
 * which customers the list query returns. SetRestrictions and reset fill it from the restriction
 * map, so the restrictions must be set before the list is queried.
 */
#include "core/people/customer.h"

#include "core/accounting/accounting_exports.h"
#include "core/db/transaction_scope.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_statement.h"
#include "core/util/phone.h"

HT_IMPLEMENT_RECORD(CUSTOMER, CDBItem)

const ht::RecordColumns& CUSTOMER::Columns() const
{
    using C = CUSTOMER;
    static const ht::RecordColumns columns = ht::ColumnsOf<C>()
                                                 .text("strID", &C::strID)
                                                 .text("Name", &C::name)
                                                 .text("Contact", &C::Contact)
                                                 .text("AccountNumber", &C::AccountNumber)
                                                 .text("City", &C::City)
                                                 .text("PhoneNumber1", &C::PhoneNumber1)
                                                 .text("PhoneNumber2", &C::PhoneNumber2)
                                                 .text("Fax", &C::Fax)
                                                 .text("MobilePhone", &C::MobilePhone)
                                                 .text("Email", &C::Email)
                                                 .text("Website", &C::Website)
                                                 .text("Address", &C::Address)
                                                 .text("Address2", &C::Address2)
                                                 .number("Province", &C::Province)
                                                 .text("Postal", &C::Postal)
                                                 .number("Country", &C::Country)
                                                 .text("Type", &C::Type)
                                                 .number("AccountID", &C::AccountID)
                                                 .number("IsActive", &C::IsActive, 1)
                                                 .number("CompanyID", &C::CompanyID);
    return columns;
}

void CUSTOMER::reset()
{
    // The base reset comes first because CompanyID is itself a bound column: its default would
    // otherwise overwrite the company taken from the restrictions.
    CDBItem::reset();
    CompanyID = ht::restrictionInt(restrictions, QStringLiteral("companyid"));
}

void CUSTOMER::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    restrictions = restrictionMap;
    // An empty map replaces the kept one but leaves CompanyID alone, so the list stays limited to
    // the company set before.
    if (!restrictionMap.empty())
        CompanyID = ht::restrictionInt(restrictionMap, QStringLiteral("companyid"));
}

void CUSTOMER::EditItem(DBPERM* session, QWidget* parent)
{
    ht::callAccountingEditor(ht::accounting::kCustomers, session, parent, ID, 0);
}

QString CUSTOMER::GetColumnText(int column)
{
    switch (column) {
    case 0: return name;
    case 1: return strID;
    case 2: return toProperPhone(PhoneNumber1);
    default: return INVALID_COLUMN_TEXT;
    }
}

ht::SqlFragment CUSTOMER::GetSelectString() { return ht::sql("? ORDER BY Name", CDBItem::GetSelectString()); }

ht::SqlFragment CUSTOMER::GetRestrictionsString()
{
    ht::SqlFragment where;
    // Company 7 gives "CompanyID IN (7, 0)"; company 0 adds no condition, so customers of every
    // company are listed.
    AppendCondition(where, CompanyID != 0, ht::sql("CompanyID IN (?, 0)", CompanyID));
    return where;
}

bool CUSTOMER::DeleteItem()
{
    if (!db)
        return false;
    // The count runs inside the transaction because FOR UPDATE holds its row locks only until that
    // transaction ends.
    ht::TransactionScope scope(*db);
    // Sales and distributed cheques share one table; a sale billed to an
    // owner (cust_type 0) holds the owner's id there, not a customer's.
    CResultSet named = scope.select(
        ht::sql("SELECT COUNT(*) FROM sales WHERE CustomerID = ? AND cust_type = 1 FOR UPDATE", ID));
    const CRow row = named.GetNextRow();
    // The order matters: the row is tested before its count is read, and the commit comes last.
    // Two matching sales give 2 and stop the chain before the commit; with 0 the commit's own
    // result is returned.
    return scope.ok() && row && row(0).longVal() == 0 && scope.commit();
}
