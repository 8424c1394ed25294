#pragma once
// The connector as the program gets it: connector_mariadb.so from the program
// folder and its ConnectionObject export.

#include "core/db/connection_db.h"

#include <QCoreApplication>
#include <QFile>
#include <dlfcn.h>
#include <memory>

namespace ht::test {

// Null when the plug-in or its export is missing (dlerror() says why).
inline std::unique_ptr<ConnectionDB> newPluginConnection()
{
    static const ConnectionObjectFn connectionObject = [] {
        const QByteArray path =
            QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/connector_mariadb.so"));
        void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<ConnectionObjectFn>(dlsym(library, "ConnectionObject")) : nullptr;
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
