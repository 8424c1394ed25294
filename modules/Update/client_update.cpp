#include "modules/Update/client_update.h"

#include "core/db/dbperm.h"
#include "core/db/server_packet_limit.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_statement.h"
#include "core/update/update_exports.h"
#include "core/update/update_signature.h"
#include "core/util/temp_file.h"
#include "modules/Update/installer_start.h"
#include "modules/Update/update_service.h"
#include "modules/Update/version_check.h"
#include "platform/prompt_service.h"

#include <QFile>
#include <QUrl>
#include <QWidget>

namespace update {

namespace {

const QString kCaption = QStringLiteral("Update Habitrack");

void tell(const QString& text, QWidget* window)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, window, kCaption);
}

// Asks the main window to close, as the program's Exit does; from any thread.
void closeMainWindow(QWidget* mainWindow)
{
    if (mainWindow)
        QMetaObject::invokeMethod(mainWindow, &QWidget::close, Qt::QueuedConnection);
}

// The service's SQL update from the database's version, applied; empty when
// every statement ran, else why not. `unreachable` is set when the service
// gave no answer at all.
QString applyServerUpdate(DBPERM& session, const ApplyUpdateFile& apply, bool& unreachable)
{
    const QString path = QStringLiteral("/sql.php?version=")
        + QString::fromLatin1(QUrl::toPercentEncoding(session.GetHTVersion()));
    const ht::HttpClient::Fetched fetched = fetchFromService(path);
    unreachable = fetched.unreachable();
    if (!fetched.ok())
        return QStringLiteral("Habitrack could not download the database update: %1").arg(fetched.error);
    // Checked here too, before it is handed on.
    const ht::update::SignatureCheck check = ht::update::verifySqlFile(fetched.body, nullptr);
    if (!check.ok())
        return check.userText(QStringLiteral("the database update"));
    const ht::NewFile file = ht::makeTempFile(QStringLiteral("updater-"), QString(), fetched.body);
    if (!file.ok())
        return file.error;
    QFile reader(file.path);
    const bool applied = reader.open(QIODevice::ReadOnly) && apply && apply(reader, session) != 0;
    reader.close();
    QFile::remove(file.path);
    if (!applied)
        return QStringLiteral("The database update did not run cleanly, so the database keeps its version and "
                              "the new version was not installed.");
    return QString();
}

// The statement that keeps the new installer for the other clients; empty,
// with `failure` set, when the server would not take it.
ht::SqlFragment installerStatement(DBPERM& session, const QString& version, const QByteArray& installer,
                                   QString& failure)
{
    const ht::SqlFragment insert = ht::sql("INSERT INTO options (name, value) VALUES (?, ?)",
                                           version + QStringLiteral(" exe"), installer);
    const qint64 limit = ht::serverPacketLimit(session);
    const qint64 size = ht::statementPacketSize(insert);
    if (limit > 0 && size >= limit) {
        failure = QStringLiteral("The new version's installer is too large to keep in the database: the database "
                                 "server takes statements shorter than %1 bytes (its max_allowed_packet), and the "
                                 "installer needs %2. Ask the server's administrator to raise max_allowed_packet.")
                      .arg(limit)
                      .arg(size);
        return {};
    }
    return insert;
}

// The installer and its signature replace any kept before, and the
// database's versions rise, together.
QString storeInstaller(DBPERM& session, const QString& version, const ht::SqlFragment& insert,
                       const QByteArray& signature)
{
    ht::TransactionScope scope(session);
    const bool stored =
        scope.run(ht::sql("DELETE FROM options WHERE name LIKE '% exe' OR name LIKE '% exe.sig'")) && scope.run(insert)
        && scope.run(ht::sql("INSERT INTO options (name, value) VALUES (?, ?)", version + QStringLiteral(" exe.sig"),
                             signature))
        && scope.run(ht::sql("UPDATE options SET value = ? WHERE name = 'version'", version))
        && scope.run(ht::sql("UPDATE options SET value = ? WHERE name = 'version3'", version)) && scope.commit();
    if (!stored)
        return QStringLiteral("Habitrack could not keep the new version in the database: %1")
            .arg(session.LastErrorMessage());
    return QString();
}

}  // namespace

ApplyUpdateFile moduleUpdateFile()
{
    return [](QFile& file, DBPERM& session) {
        // This module's own export, found as the program finds it.
        const HMODULE self = ht::moduleHandleAt(reinterpret_cast<const void*>(&moduleUpdateFile));
        const auto process = ht::resolveExport(self, ht::update::kProcessUpdateFile);
        return process ? process(&file, &session) : 0;
    };
}

// A service that cannot be reached ends an update or a beta update without a
// word; what the service answered and Habitrack refused is told.
void updateVersion(DBPERM& session, QWidget* mainWindow, const ApplyUpdateFile& apply)
{
    CVersionCheck check(&session);
    check.Check();
    if (check.latest_version.isEmpty()) {
        if (check.answered)
            tell(QStringLiteral("Habitrack could not learn the latest version from the update service."), mainWindow);
        return;
    }
    const SignedDownload installer = fetchSigned(QStringLiteral("/getfile3.php"), QStringLiteral("the new version"));
    if (!installer.ok()) {
        if (!installer.unreachable)
            tell(installer.failure, mainWindow);
        return;
    }
    if (!session.IsConnected())
        return;
    // The installer must fit the server before the database is touched.
    QString failure;
    bool unreachable = false;
    const ht::SqlFragment insert = installerStatement(session, check.latest_version, installer.bytes, failure);
    if (failure.isEmpty())
        failure = applyServerUpdate(session, apply, unreachable);
    if (failure.isEmpty())
        failure = storeInstaller(session, check.latest_version, insert, installer.signature);
    if (failure.isEmpty())
        failure = startInstaller(installer.bytes, {QStringLiteral("/S")});
    if (!failure.isEmpty()) {
        if (!unreachable)
            tell(failure, mainWindow);
        return;
    }
    closeMainWindow(mainWindow);
}

void updateBeta(DBPERM& session, QWidget* mainWindow)
{
    // The service is asked for its latest version as for an update; the beta takes what getbeta3 gives.
    CVersionCheck(&session).Check();
    const SignedDownload installer = fetchSigned(QStringLiteral("/getbeta3.php"), QStringLiteral("the beta version"));
    if (!installer.ok()) {
        if (!installer.unreachable)
            tell(installer.failure, mainWindow);
        return;
    }
    if (!session.IsConnected())
        return;
    // The beta installer shows its own dialogs.
    const QString failure = startInstaller(installer.bytes, {});
    if (!failure.isEmpty()) {
        tell(failure, mainWindow);
        return;
    }
    closeMainWindow(mainWindow);
}

}  // namespace update
