/*
 * Stores suppliers and lists those a company may use. CompanyID and IsActive serve twice, as
 * columns of the stored row and as the filters from which the select is built. SetRestrictions
 * takes both from a pick list's map and keeps the map, so that reset() can apply it again. The
 * default account is written to the vendor's own row but read through a subquery on vendor_gl,
 * which is why MakeFromRow fetches it apart from the other columns.
 */
#include "core/people/vendor.h"

#include "core/accounting/accounting_exports.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/people/count_guard.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_compose.h"
#include "core/util/phone.h"

HT_IMPLEMENT_RECORD(VENDOR, CDBItem)

namespace {

// An empty code is NULL: the code is unique within a company, NULL is not.
ht::SqlFragment vendorWrittenCode(const VENDOR& v)
{
    return v.VendorID.isEmpty() ? ht::trustedSql("NULL") : ht::sqlText(v.VendorID);
}

void vendorReadCode(VENDOR& v, const CRow& row) { v.VendorID = row("VendorID").str(); }

// Vendors are shared by every company while GlobalAccounting is on.
ht::SqlFragment vendorWrittenCompany(const VENDOR& v)
{
    // Only the written value becomes 0; the record's own CompanyID is left as it was.
    return ht::sqlNumber(UseGlobalVendors(v.db) ? 0 : v.CompanyID);
}

void vendorReadCompany(VENDOR& v, const CRow& row) { v.CompanyID = row("CompanyID").longVal(); }

// The select reads the account from vendor_gl in its place.
ht::SqlFragment vendorWrittenAccount(const VENDOR& v) { return ht::sqlNumber(v.AccountID); }

// The percent with two decimals as printf writes it, the way the editor shows
// it: a percent is no amount, so it takes no money rounding.
ht::SqlFragment vendorWrittenDiscount(const VENDOR& v)
{
    // For example, 12.3456 is printed as "12.35" and goes to the database as 12.35.
    return ht::sqlNumber(QString::asprintf("%.2f", v.discount_percent).toDouble(), 2);
}

void vendorReadDiscount(VENDOR& v, const CRow& row) { v.discount_percent = row("discount_percent").doubleVal(); }

}  // namespace

const ht::RecordColumns& VENDOR::Columns() const
{
    using V = VENDOR;
    // Where number() has a third argument, it equals the member's initial value in the class, such
    // as 30 for due_days; change the two together.
    static const ht::RecordColumns columns = ht::ColumnsOf<V>()
                                                 .custom("VendorID", vendorWrittenCode, vendorReadCode)
                                                 .text("Name", &V::name)
                                                 .text("Contact", &V::Contact)
                                                 .text("AccountNumber", &V::AccountNumber)
                                                 .text("City", &V::City)
                                                 .text("PhoneNumber1", &V::PhoneNumber1)
                                                 .text("PhoneNumber2", &V::PhoneNumber2)
                                                 .text("Fax", &V::Fax)
                                                 .text("MobilePhone", &V::MobilePhone)
                                                 .text("Email", &V::Email)
                                                 .text("Website", &V::Website)
                                                 .text("Address", &V::Address)
                                                 .text("Address2", &V::Address2)
                                                 .number("Province", &V::Province, 1)
                                                 .text("Postal", &V::Postal)
                                                 .number("Country", &V::Country, 1)
                                                 .text("VendorType", &V::VendorType)
                                                 .custom("AccountID", vendorWrittenAccount, nullptr)
                                                 .number("IsActive", &V::IsActive, 1)
                                                 .custom("CompanyID", vendorWrittenCompany, vendorReadCompany)
                                                 .number("due_type", &V::due_type, 1)
                                                 .number("due_days", &V::due_days, 30)
                                                 .number("discount_days", &V::discount_days)
                                                 .custom("discount_percent", vendorWrittenDiscount, vendorReadDiscount)
                                                 .number("direct_payment", &V::direct_payment)
                                                 .number("tax_id", &V::tax_id)
                                                 .date("wsib", &V::wsib)
                                                 .text("cheque_name", &V::cheque_name);
    return columns;
}

// The members behind the four custom columns are set by hand here. The restriction map is read,
// not cleared, so a record made for a pick list keeps its company through a reset.
void VENDOR::reset()
{
    CDBItem::reset();
    VendorID.clear();
    AccountID = 0;
    discount_percent = 0.0;
    // A "companyid" of 7 gives 7. Without one, -1 makes the filter IN (0, -1), which matches the
    // shared vendors.
    CompanyID = hasRestriction(QStringLiteral("companyid"))
        ? ht::restrictionInt(restrictions, QStringLiteral("companyid"))
        : -1;
    // This has to follow the base reset, which would otherwise put the column's default back over
    // the restriction.
    if (hasRestriction(QStringLiteral("isactive")))
        IsActive = ht::restrictionInt(restrictions, QStringLiteral("isactive"));
}

void VENDOR::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    restrictions.clear();
    if (!restrictionMap.empty()) {
        // A map that has other keys but no "companyid" gives 0 here, which lifts the company
        // filter. An empty map leaves both CompanyID and IsActive untouched.
        CompanyID = ht::restrictionInt(restrictionMap, QStringLiteral("companyid"));
        if (restrictionMap.count(QStringLiteral("isactive")))
            IsActive = ht::restrictionInt(restrictionMap, QStringLiteral("isactive"));
    }
    restrictions = restrictionMap;
}

void VENDOR::Copy(const CDBItem* other)
{
    // The cast is to the plain base class, so any vendor item can be the source, not just a
    // VENDOR. The members of the custom columns are copied here; for another type, or null, only
    // the base's copy runs.
    if (const auto* v = dynamic_cast<const CVendorItem*>(other)) {
        VendorID = v->VendorID;
        AccountID = v->AccountID;
        CompanyID = v->CompanyID;
        discount_percent = v->discount_percent;
    }
    CDBItem::Copy(other);
}

void VENDOR::EditItem(DBPERM* session, QWidget* parent)
{
    // The editor receives the ID, not this object, so what the user changes there does not appear
    // in these members by itself.
    ht::callAccountingEditor(ht::accounting::kVendors, session, parent, ID, 0);
}

QString VENDOR::GetColumnText(int column)
{
    switch (column) {
    case 0: return name;
    case 1: return VendorID;
    case 2: return toProperPhone(PhoneNumber1);
    default: return INVALID_COLUMN_TEXT;
    }
}

ht::SqlFragment VENDOR::GetWriteData()
{
    // The name must be filled in before the base composes the values, or the row would be stored
    // with an empty cheque name.
    if (cheque_name.isEmpty())
        cheque_name = name;
    return CDBItem::GetWriteData();
}

ht::SqlFragment VENDOR::GetSelectString()
{
    // For company 7 the subquery's conditions are vg.companyid IN (0, 7) and the match on the
    // vendor; for company 0 the match on the vendor stands alone. LIMIT 1 is needed because a
    // subquery used as a column may return one row at most. A vendor without a matching row gets
    // NULL.
    ht::SqlConditions accountOf;
    if (CompanyID != 0)
        accountOf.add(ht::sql("vg.companyid IN (0, ?)", CompanyID));
    accountOf.add(ht::trustedSql("vg.vendorid = Vendors.id"));
    const ht::SqlFragment account = ht::sql("(SELECT chartid FROM vendor_gl vg WHERE ? LIMIT 1) AS AccountID",
                                            accountOf.all());
    return ht::sql("SELECT ?, ? FROM Vendors? ORDER BY Name", Columns().selectList(), account,
                   ht::whereClause(GetRestrictionsString()));
}

bool VENDOR::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    // AccountID has no reader among the columns, so the subquery's result is taken here by its
    // alias.
    AccountID = row("AccountID").longVal();
    return true;
}

ht::SqlFragment VENDOR::GetRestrictionsString()
{
    ht::SqlFragment where;
    // Company 7 sees its own vendors and those of company 0, while 0 adds no condition at all.
    AppendCondition(where, CompanyID != 0, ht::sql("CompanyID IN (0, ?)", CompanyID));
    // Any value but 1 drops this condition, so 0 lists active and inactive vendors together.
    AppendCondition(where, IsActive == 1, ht::trustedSql("IsActive = 1"));
    return where;
}

bool VENDOR::DeleteItem()
{
    // The count of the vendor's payments decides the result. A session must be attached, since db
    // is dereferenced without a check.
    return ht::nothingCounted(*db, ht::sql("SELECT COUNT(*) AS count FROM payments WHERE VendorID = ?", ID));
}
