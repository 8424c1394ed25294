/*
 * Hands out serials and stores a record's key on a tree row, as two user roles of column 0.
 */
#include "controls/held_key.h"

#include <atomic>

namespace ht {

namespace {

constexpr int kHeldIdRole = Qt::UserRole;
constexpr int kHeldSerialRole = Qt::UserRole + 1;

}  // namespace

int newHeldSerial()
{
    // Counting starts at 1, as 0 means no serial; the atomic keeps concurrent calls from sharing a
    // number.
    static std::atomic<int> last{0};
    return ++last;
}

void setRowKey(QTreeWidgetItem* row, const HeldKey& key)
{
    row->setData(0, kHeldIdRole, key.id);
    row->setData(0, kHeldSerialRole, key.serial);
}

HeldKey rowKey(const QTreeWidgetItem* row)
{
    if (!row)
        return HeldKey();
    return HeldKey{row->data(0, kHeldIdRole).toInt(), row->data(0, kHeldSerialRole).toInt()};
}

}  // namespace ht
