/*
 * Points the update service setting at a loopback server and fills that server's replies with a
 * version, an installer script and its signature for a module. The script writes its own path and
 * arguments to the file named by recordOf. startedWith later polls that file for up to a minute,
 * so a test learns whether and how an installer ran.
 */
#include "modules/Update/tests/module_service_test.h"

#include "core/util/temp_directory.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

void ModuleUpdates::useService(const ht::test::LocalHttpServer& server) { useService(server.url()); }

void ModuleUpdates::useService(const QString& url)
{
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("UpdateServiceUrl"), url);
}

QString ModuleUpdates::recordOf(const QString& module) const
{
    // Inside the test's folder whatever the name ("../x" included).
    return m_records.filePath(QString(module).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".args"));
}

QByteArray ModuleUpdates::installer(const QString& module) const
{
    // Written aside, then renamed: the record is whole once it shows.
    const QByteArray record = recordOf(module).toUtf8();
    return "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + ".part' && mv '" + record + ".part' '" + record
        + "'\n";
}

void ModuleUpdates::offer(Replies& replies, const QString& module, const QByteArray& version) const
{
    const QByteArray base = "/modules/" + QUrl::toPercentEncoding(module) + "/";
    replies[base + "version.txt"] = {200, version, {}, -1};
    replies[base + "install.exe"] = {200, installer(module), {}, -1};
    // The script depends on nothing but its record's path, so this second copy has the same bytes
    // as the body served above and the signature fits it.
    replies[base + "install.exe.sig"] = {200, signer.sign(installer(module)), {}, -1};
}

QStringList ModuleUpdates::startedWith(const QString& module) const
{
    QFile record(recordOf(module));
    if (!QTest::qWaitFor([&] { return record.exists(); }, 60000) || !record.open(QIODevice::ReadOnly))
        return {};
    // A start with /S gives two entries, the path and /S; the line feed after the last one adds no
    // third.
    return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList ModuleUpdates::installersKept()
{
    return QDir(GetTempDirectory()).entryList({QStringLiteral("habitrack-installer-*")}, QDir::Files);
}
