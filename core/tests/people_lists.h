#pragma once
// What a record list loads for a prototype, one text per record, for the
// tests of the people records.

#include "core/records/db_item_list.h"

#include <QStringList>

namespace ht::test {

// Each record of the prototype's list, described by `describe`, in load order.
template <class T, class Describe>
QStringList listed(DBPERM& db, const T& prototype, Describe describe)
{
    CDBItemList<T> list(&db);
    list.m_Item = prototype;
    QStringList texts;
    for (T& item : list.GetAll())
        texts << describe(item);
    return texts;
}

// The names of the prototype's list, in load order.
template <class T>
QStringList listedNames(DBPERM& db, const T& prototype)
{
    return listed(db, prototype, [](T& item) { return item.GetName(); });
}

}  // namespace ht::test
