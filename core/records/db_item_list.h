#pragma once
// Every record of one record type, loaded at once. The list knows nothing of
// the type's table: the prototype record gives the select and reads the rows.
// Narrow a load through the prototype before GetAll (its restrictions, filter
// fields):
//
//   CDBItemList<UNIT_STYLE> styles(db);
//   styles.m_Item.SetRestrictions(restrictions);
//   for (const UNIT_STYLE& style : styles.GetAll())
//       ...

#include "core/db/dbperm.h"
#include "core/records/db_item.h"

#include <algorithm>
#include <vector>

template <class T>
class CDBItemList {
public:
    explicit CDBItemList(DBPERM* db) : m_pDB(db) {}
    virtual ~CDBItemList() { Reset(); }

    // Replaces the records held with those of the prototype's select, in the
    // order of its rows; a row the record cannot read is left out. Without a
    // session, or when the select fails, the list is empty.
    std::vector<T> GetAll()
    {
        Reset();
        m_Item.SetDB(m_pDB);
        if (!m_pDB)
            return m_Items;
        // The prototype is never the scratch record: a row read into it would
        // narrow the next load to that row's ID. Each row gets a copy of the
        // prototype as the caller left it.
        const ht::SqlFragment select = prototype().GetSelectString();
        CResultSet result = m_pDB->MakeResultSet(select, nullptr);
        while (CRow row = result.GetNextRow()) {
            T item(m_Item);
            if (static_cast<CDBItem&>(item).MakeFromRow(row))
                m_Items.push_back(item);
        }
        result.Reset();
        return m_Items;
    }

    bool Reset()
    {
        m_Items.clear();
        return true;
    }

    // The records held (loading them first when none are), sorted by name
    // and, within a name, by ID, each ID and name once. The list keeps its
    // load order.
    std::vector<T> GetUnique()
    {
        if (m_Items.empty())
            GetAll();
        std::vector<T> sorted = m_Items;
        std::sort(sorted.begin(), sorted.end(),
                  [](const T& a, const T& b) { return a.name != b.name ? a.name < b.name : a.ID < b.ID; });
        std::vector<T> unique;
        for (const T& item : sorted)
            if (unique.empty() || unique.back().ID != item.ID || unique.back().name != item.name)
                unique.push_back(item);
        return unique;
    }

    DBPERM* m_pDB = nullptr;  // not owned
    T m_Item;                 // the prototype
    std::vector<T> m_Items;   // the last load

private:
    CDBItem& prototype() { return m_Item; }
};
