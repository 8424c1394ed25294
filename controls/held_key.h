#pragma once
// How a list that holds records, and the editors it opens on them, name one
// record: by its id once stored, and by a serial while it is new. A record
// keeps its serial after it is stored, so an editor opened before the save
// still finds it; serials are never given twice in a run, so a record that
// was reloaded away, dropped or belongs to another list is never found by one.
// Rows and editors keep the key, never an index into the list's records.

#include <QTreeWidgetItem>

namespace ht {

struct HeldKey {
    int id = 0;      // the stored record's id; 0 or below while new
    int serial = 0;  // 0 for a record loaded with its id

    bool isNull() const { return id <= 0 && serial == 0; }
    // `other` names the same record.
    bool names(const HeldKey& other) const
    {
        return (id > 0 && id == other.id) || (serial != 0 && serial == other.serial);
    }
};

// A serial not given before in this run.
int newHeldSerial();

// The first of `records` whose key (`keyOf(record)`) names the record of `key`; null when none does.
template <class Records, class KeyOf>
auto findHeld(Records& records, const HeldKey& key, KeyOf keyOf) -> decltype(&*records.begin())
{
    for (auto& record : records)
        if (keyOf(record).names(key))
            return &record;
    return nullptr;
}

// A row of a list keeps the key of the record it shows.
void setRowKey(QTreeWidgetItem* row, const HeldKey& key);
HeldKey rowKey(const QTreeWidgetItem* row);

}  // namespace ht
