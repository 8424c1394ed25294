/*
 * Maps a contact to its table columns and supplies the text and order of its list. The column
 * table ties each database name to a member, and the list query is the base select with an order
 * added.
 */
#include "core/people/contact.h"

HT_IMPLEMENT_RECORD(CONTACT, CDBItem)

// The type is read as well as written: a contact loaded and saved again keeps it.
const ht::RecordColumns& CONTACT::Columns() const
{
    using C = CONTACT;
    // Built on the first call and shared by all contacts afterwards: it holds member pointers, not
    // values, so nothing specific to one record may go into it.
    static const ht::RecordColumns columns = ht::ColumnsOf<C>()
                                                 .text("lastName", &C::name)
                                                 .text("firstName", &C::firstName)
                                                 .text("company", &C::company)
                                                 .text("type", &C::type)
                                                 .text("phonenumber", &C::phonenumber)
                                                 .text("city", &C::city)
                                                 .text("workphone", &C::workphone)
                                                 .text("workphone2", &C::workphone2)
                                                 .text("mobilephone", &C::mobilephone)
                                                 .text("Email", &C::Email)
                                                 .text("faxphone", &C::faxphone)
                                                 .text("Address", &C::Address)
                                                 .number("Province", &C::Province)
                                                 .number("Country", &C::Country)
                                                 .text("Postal", &C::Postal);
    return columns;
}

void CONTACT::SetRestrictions(std::map<QString, QString>& restrictionMap) { restrictions = restrictionMap; }

QString CONTACT::GetColumnText(int column)
{
    // The separator is added even when a part is empty: last name "Smith" without a first name
    // gives "Smith, ". Any other column number gets INVALID_COLUMN_TEXT.
    if (column == 0)
        return name + QStringLiteral(", ") + firstName;
    return INVALID_COLUMN_TEXT;
}

ht::SqlFragment CONTACT::GetSelectString() { return ht::sql("? ORDER BY lastName", CDBItem::GetSelectString()); }
