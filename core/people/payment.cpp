/*
 * Describes a payment record whose columns are all marked read-only and whose list query reads
 * Vendors instead of the record's own table. The company flows from the restriction map through
 * SetRestrictions into CompanyID, and GetSelectString turns it into the vendor filter; reset()
 * takes it again from the kept map. MakeFromRow then keeps just the ID of a row.
 */
#include "core/people/payment.h"

#include "core/accounting/accounting_exports.h"
#include "core/records/restriction_value.h"

HT_IMPLEMENT_RECORD(PAYMENT, CDBItem)

const ht::RecordColumns& PAYMENT::Columns() const
{
    using P = PAYMENT;
    // Built on the first call and shared by all PAYMENT objects, so nothing in it may depend on
    // one object's values.
    static const ht::RecordColumns columns = ht::ColumnsOf<P>()
                                                 .number("VendorID", &P::VendorID)
                                                 .readOnly()
                                                 .text("Address", &P::Address)
                                                 .readOnly()
                                                 .text("Memo", &P::Memo)
                                                 .readOnly()
                                                 .text("ItemNumber", &P::ItemNumber)
                                                 .readOnly()
                                                 .date("Date", &P::Date, ht::NullDate::AsNull, COleDateTime())
                                                 .readOnly()
                                                 .number("BuildingID", &P::BuildingID)
                                                 .readOnly()
                                                 .number("UnitID", &P::UnitID)
                                                 .readOnly()
                                                 .number("ChartID", &P::ChartID)
                                                 .readOnly()
                                                 .number("CompanyID", &P::CompanyID)
                                                 .readOnly()
                                                 .text("Name", &P::Name)
                                                 .readOnly();
    return columns;
}

void PAYMENT::reset() { CompanyID = ht::restrictionInt(restrictions, QStringLiteral("companyid")); }

void PAYMENT::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    // An empty map stops after this: the old restrictions are gone, but CompanyID keeps its value
    // until reset() reads the emptied map.
    restrictions.clear();
    if (restrictionMap.empty())
        return;
    CompanyID = ht::restrictionInt(restrictionMap, QStringLiteral("companyid"));
    restrictions = restrictionMap;
}

void PAYMENT::Copy(const CDBItem* other)
{
    // Any other kind of record skips the two numbers and still gets the base copy below.
    if (const auto* p = dynamic_cast<const CPaymentItem*>(other)) {
        number1 = p->number1;
        number2 = p->number2;
    }
    CDBItem::Copy(other);
}

void PAYMENT::EditItem(DBPERM* session, QWidget* parent)
{
    ht::callAccountingEditor(ht::accounting::kPayments, session, parent, 0, ID);
}

ht::SqlFragment PAYMENT::GetWriteData() { return {}; }

ht::SqlFragment PAYMENT::GetSelectString()
{
    ht::SqlFragment where;
    // Company 7 gives CompanyID IN (7, 0), so vendors stored under company 0 show up for each
    // company. With CompanyID 0 no condition is added and the vendors of all companies are listed.
    AppendCondition(where, CompanyID != 0, ht::sql("CompanyID IN (?, 0)", CompanyID));
    return ht::sql("SELECT ID, VendorID, Vendors.Name, Contact, AccountNumber, City, PhoneNumber1, PhoneNumber2, "
                   "Fax, MobilePhone, Email, Website, Address, Address2, Province, Postal, Country, VendorType, "
                   "AccountID, IsActive, CompanyID FROM Vendors? ORDER BY Name",
                   ht::whereClause(where));
}

bool PAYMENT::MakeFromRow(CRow& row)
{
    // An empty row leaves the ID as it was.
    if (row.IsEmpty())
        return false;
    ID = row("ID").longVal();
    return true;
}
