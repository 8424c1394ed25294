/*
 * Lists legal forms by province, given directly or through a building, and never stores them.
 * SetRestrictions and reset fill Province and buildingid from the restriction map, and
 * GetSelectString chooses its filter from these two.
 */
#include "core/people/legal_form.h"

#include "core/records/restriction_value.h"

#include <QStringList>

HT_IMPLEMENT_RECORD(LEGALFORM, CDBItem)

const ht::RecordColumns& LEGALFORM::Columns() const
{
    static const ht::RecordColumns columns = ht::ColumnsOf<LEGALFORM>()
                                                 .text("PDFName", &LEGALFORM::name)
                                                 .readOnly()
                                                 .number("Province", &LEGALFORM::Province)
                                                 .readOnly();
    return columns;
}

void LEGALFORM::reset()
{
    CDBItem::reset();
    text1.clear();
    text2.clear();
    // Taken again from the kept restrictions, so a reset record still lists the same province or
    // building.
    Province = ht::restrictionInt(restrictions, QStringLiteral("province"));
    buildingid = ht::restrictionInt(restrictions, QStringLiteral("buildingid"));
}

void LEGALFORM::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    // An empty map changes nothing: the earlier filter and restrictions stay.
    if (restrictionMap.empty())
        return;
    Province = ht::restrictionInt(restrictionMap, QStringLiteral("province"));
    buildingid = ht::restrictionInt(restrictionMap, QStringLiteral("buildingid"));
    restrictions = restrictionMap;
}

// The form itself: no session, table, marks or restrictions of the other.
void LEGALFORM::Copy(const CDBItem* other)
{
    if (!other || other == this)
        return;
    ID = other->ID;
    name = other->name;
    // Any other kind of record gives its ID and name only.
    if (const auto* form = dynamic_cast<const CLegalFormItem*>(other)) {
        text1 = form->text1;
        Province = form->Province;
        text2 = form->text2;
        buildingid = form->buildingid;
    }
}

bool LEGALFORM::GetPDF() { return false; }

ht::SqlFragment LEGALFORM::GetWriteData() { return {}; }

// "N4" + 0 is 0, so names starting with a letter sort before "12A", which gives 12. Then the
// letter decides, then the number after it, 4 before 12; the full name settles ties.
ht::SqlFragment LEGALFORM::GetSelectString()
{
    ht::SqlFragment join;  // the building's province, when the forms are the building's
    ht::SqlConditions conditions;
    if (Province > 0)
        conditions.add(ht::sql("Province = ?", Province));
    else if (buildingid > 0) {
        // Filtering on one building keeps the join from repeating a form for each building in the
        // province.
        join = ht::trustedSql(" INNER JOIN Buildings ON Buildings.Province = LegalForms.Province");
        conditions.add(ht::sql("Buildings.ID = ?", buildingid));
    }
    // A letter and a number in number order: "N4" before "N12".
    return ht::sql("SELECT LegalForms.ID, PDFName, LegalForms.Province FROM LegalForms?? "
                   "ORDER BY PDFName + 0, SUBSTR(PDFName, 1, 1), SUBSTR(PDFName, 2) + 0, PDFName",
                   join, conditions.where());
}
