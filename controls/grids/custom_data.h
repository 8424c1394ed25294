#pragma once
// One custom field of a record as the custom fields grid reads it: the field's
// definition from labels and the record's value from custom_fields.

#include <QString>

struct CUSTOM_DATA {
    int fieldNumber = 0;  // labels.recordid
    QString value;
    QString label;
    int fieldType = 0;
    QString extraData;
};
