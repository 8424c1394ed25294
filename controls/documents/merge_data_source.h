#pragma once
// A window that supplies merge fields to the letters it owns (a record
// editor). The document asks the first window up its owner's parents that
// is one of these.

#include <QMap>
#include <QString>

class QMenu;

namespace ht {

using FieldMap = QMap<QString, QString>;

class MergeDataSource {
public:
    virtual ~MergeDataSource() = default;
    // Adds its field names and values to `fields` and may append items for them to
    // `menu` (each item's text to insert under the key "MENU_" + its command id).
    // Nonzero when it filled the map.
    virtual int OnGetData(FieldMap& fields, QMenu* menu) = 0;
};

}  // namespace ht
