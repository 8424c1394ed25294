#pragma once
// One provincial legal form (table LegalForms), the pick list of the forms of
// a province or of a property's province, in the order people number them
// ("N4" before "N12"). The record neither loads nor stores the form's PDF.

#include "core/records/db_item.h"

class CLegalFormItem : public CDBItem {
public:
    QString text1;  // only emptied and copied here
    int Province = 0;
    QString text2;       // only emptied and copied here
    int buildingid = 0;  // the forms of this property's province
};

class LEGALFORM : public CLegalFormItem {
    HT_RECORD(LEGALFORM, "LegalForms")
public:
    const ht::RecordColumns& Columns() const override;
    // Emptied; the province and property of the "province" and "buildingid"
    // restrictions.
    void reset() override;
    // A map that is not empty gives the province ("province") and the
    // property ("buildingid"), and is kept: a box loaded for a property lists
    // that property's province only.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    // ID, name, the texts, the province and the property only.
    void Copy(const CDBItem* other) override;
    virtual bool GetPDF();

protected:
    // Never written through the record: no SET part.
    ht::SqlFragment GetWriteData() override;
    // The forms of the province when one is set, else of the property's
    // province when one is set, else every form.
    ht::SqlFragment GetSelectString() override;
};
