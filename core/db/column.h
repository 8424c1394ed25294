#pragma once

#include <QString>

// One column of a result, as the connector reports it.
struct COLUMN {
    QString name;
    int type = 0;         // MySQL protocol field type (3 long, 5 double, 10 date, 252 blob, 253 varchar...)
    int secondValue = 0;  // the connector's field flags; nothing relies on them
};
