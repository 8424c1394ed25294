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
    Province = ht::restrictionInt(restrictions, QStringLiteral("province"));
    buildingid = ht::restrictionInt(restrictions, QStringLiteral("buildingid"));
    withPdf = ht::restrictionInt(restrictions, QStringLiteral("withpdf")) == 1;
}

void LEGALFORM::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    if (restrictionMap.empty())
        return;
    Province = ht::restrictionInt(restrictionMap, QStringLiteral("province"));
    buildingid = ht::restrictionInt(restrictionMap, QStringLiteral("buildingid"));
    withPdf = ht::restrictionInt(restrictionMap, QStringLiteral("withpdf")) == 1;
    restrictions = restrictionMap;
}

void LEGALFORM::Copy(const CDBItem* other)
{
    if (const auto* form = dynamic_cast<const CLegalFormItem*>(other)) {
        text1 = form->text1;
        text2 = form->text2;
        buildingid = form->buildingid;
        withPdf = form->withPdf;
    }
    CDBItem::Copy(other);
}

bool LEGALFORM::GetPDF() { return false; }

QString LEGALFORM::GetWriteData() { return QString(); }

QString LEGALFORM::GetSelectString()
{
    QString select = QStringLiteral("SELECT LegalForms.ID, PDFName, LegalForms.Province FROM LegalForms");
    QStringList conditions;
    if (Province > 0)
        conditions << QStringLiteral("Province = ") + ht::sqlNumber(Province).toString();
    else if (buildingid > 0) {
        select += QStringLiteral(" INNER JOIN Buildings ON Buildings.Province = LegalForms.Province");
        conditions << QStringLiteral("Buildings.ID = ") + ht::sqlNumber(buildingid).toString();
    }
    if (withPdf)
        conditions << QStringLiteral("LENGTH(LegalForms.PDFFile) > 0");
    if (!conditions.isEmpty())
        select += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // A letter and a number in number order: "N4" before "N12".
    return select + QStringLiteral(" ORDER BY PDFName + 0, SUBSTR(PDFName, 1, 1), SUBSTR(PDFName, 2) + 0, PDFName");
}
