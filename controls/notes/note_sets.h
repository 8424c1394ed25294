#pragma once
// The notes of one record kept per kind of note (one set per note tab, in the
// order the tabs were added), loaded and written for the record in one call.
// No windows: the notes tab control shows these sets through its list, and
// the contacts and occupants lists use one set to read and write a record's
// notes. A write keeps what it changed (new ids, cleared marks), so writing
// twice never inserts a note twice.

#include "core/people/notes_info.h"

#include <QString>

#include <vector>

class DBPERM;

namespace ht {

class NoteSets {
public:
    struct Tab {
        QString caption;
        int tableId = -1;  // -1: a page of the host's
    };

    // Notes tabs of these table ids (the templates') are listed by description, descending.
    static int orderOf(int tableId);

    // Inserts a tab at `index` (-1 at the end) and returns its place. A note
    // tab (table id above 0) gets a new, empty set after the existing ones.
    int addTab(int index, const QString& caption, int tableId);
    const std::vector<Tab>& tabs() const { return m_tabs; }
    // The set or host page index of tab `tab`: its place among the tabs of its kind.
    int indexOfTab(int tab) const;
    bool isNoteTab(int tab) const;

    int setCount() const { return int(m_sets.size()); }
    std::vector<NOTESINFO>& set(int index) { return m_sets.at(size_t(index)); }

    DBPERM* db() const { return m_db; }
    void setDb(DBPERM* db) { m_db = db; }
    int recordId() const { return m_recordId; }
    void setRecordId(int recordId) { m_recordId = recordId; }

    // Loads every note set for the record.
    void load(int recordId, DBPERM* db);
    // A record not stored yet: record id -1, every set empty.
    void forget(DBPERM* db);
    // Writes every note set under its tab's table id and the record id; true
    // when every statement succeeded.
    bool write();

private:
    std::vector<Tab> m_tabs;
    std::vector<std::vector<NOTESINFO>> m_sets;
    DBPERM* m_db = nullptr;
    int m_recordId = 0;
};

}  // namespace ht
