// Stands in for the modules that links, report packages and the options call
// by name (the buildings, tenant, reports, transactions, update and
// receipt-printer modules); each export records what it was given.

#include "core/accounting/transaction.h"
#include "core/modules/module_export.h"
#include "shell/module_protocol.h"
#include "core/update/update_exports.h"
#include "shell/outside_exports.h"
#include "shell/tests/dispatch_plugins/dispatch_log.h"

#include <QFile>

#include <type_traits>

namespace {
DispatchLog g_linksLog;
}

HT_MODULE_EXPORT DispatchLog* ht_links_log() { return &g_linksLog; }

HT_MODULE_EXPORT void VacancyList(DBPERM* session, QWidget* frame, int buildingId, int recordId)
{
    g_linksLog.calls.push_back({QStringLiteral("VacancyList"), session, frame, buildingId, recordId, 0, QString()});
}

HT_MODULE_EXPORT void ViewTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId)
{
    g_linksLog.calls.push_back({QStringLiteral("ViewTenant"), session, frame, buildingId, recordId, 0, QString()});
}

HT_MODULE_EXPORT void PrintReport(DBPERM* session, QWidget* frame, QString text)
{
    g_linksLog.calls.push_back({QStringLiteral("PrintReport"), session, frame, 0, 0, 0, text});
}

HT_MODULE_EXPORT int ViewTransaction(DBPERM* session, QWidget* mainWindow, TRANSACTION* transaction)
{
    g_linksLog.calls.push_back(
        {QStringLiteral("ViewTransaction"), session, mainWindow, transaction->ID, transaction->action, 0, QString()});
    return 1;
}

// The file's name and its content, read through the handle it was given.
HT_MODULE_EXPORT int ProcessUpdateFile(QFile* file, DBPERM* session)
{
    const QString name = file->fileName();
    const QByteArray content = file->readAll();
    g_linksLog.calls.push_back({QStringLiteral("ProcessUpdateFile"), session, nullptr, int(file->isOpen()),
                                QFile::exists(name) ? 1 : 0, 0, name + u'\n' + QString::fromLatin1(content.toHex())});
    return 1;
}

HT_MODULE_EXPORT int NVDefine(QString path)
{
    g_linksLog.calls.push_back({QStringLiteral("NVDefine"), nullptr, nullptr, 0, 0, 0, path});
    return 1;
}

namespace {
static_assert(std::is_same_v<decltype(&VacancyList), ht::shell::CallForm0Fn>);
static_assert(std::is_same_v<decltype(&PrintReport), ht::shell::CallForm4Fn>);
static_assert(std::is_same_v<decltype(&ViewTransaction), ht::shell::ViewTransactionFn>);
static_assert(std::is_same_v<decltype(&NVDefine), ht::shell::NVDefineFn>);
}  // namespace

HT_CHECK_EXPORT(ht::update::kProcessUpdateFile, ProcessUpdateFile);
