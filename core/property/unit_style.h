#pragma once
// One unit style (table unit_style): the kind of a rental unit, such as its
// bedroom layout, with a full name, a short name and a numeric type.

#include "core/records/db_item.h"

class CUnitStyleItem : public CDBItem {
public:
    QString short_name;
    int type = 0;
};

class UNIT_STYLE : public CUnitStyleItem {
    HT_RECORD_PLAIN_COPIES(UNIT_STYLE, "unit_style")
public:
    const ht::RecordColumns& Columns() const override;

protected:
    void initDefaults() { allow_empty_name = false; }
    // Every style by name; only the one of the restriction "id" when that is
    // a number above 0. The record's own ID does not narrow it.
    ht::SqlFragment GetSelectString() override;
};
