#pragma once
// The connector as the program gets it: connector_mariadb.so from the program
// folder and its ConnectionObject export.

#include "core/db/connection_db.h"
#include "core/modules/module_loader.h"

#include <dlfcn.h>
#include <memory>

namespace ht::test {

// Null when the plug-in or its export is missing (dlerror() says why it
// could not be loaded). The plug-in stays loaded.
inline std::unique_ptr<ConnectionDB> newPluginConnection()
{
    static const ConnectionObjectFn connectionObject = [] {
        HMODULE library = nullptr;
        LoadDll(library, QStringLiteral("connector_mariadb"));
        return ht::resolveExport(library, ht::kConnectionObject);
    }();
    return std::unique_ptr<ConnectionDB>(connectionObject ? connectionObject() : nullptr);
}

// The first value of a statement's first row; a null QString when there is none.
inline QString queryScalar(ConnectionDB& connection, const QByteArray& sql)
{
    if (connection.Query(sql, 0) == 0)
        return QString();
    ResultHandle handle = connection.StoreResult();
    QString value;
    std::vector<unsigned long> lengths;
    if (char** row = handle ? connection.FetchRow(handle, lengths) : nullptr)
        if (!lengths.empty() && row[0])
            value = QString::fromUtf8(row[0], qsizetype(lengths[0]));
    connection.FreeResult(handle);
    return value;
}

}  // namespace ht::test
