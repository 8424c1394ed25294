#pragma once
// What the update suites share: an update service on the loopback whose
// downloads are signed with the test's own key, and an installer that is a
// script recording the arguments it was started with.

#include "platform/settings_store.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_update_signer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace update::test {

using Reply = ht::test::LocalHttpServer::Reply;
using Replies = std::map<QByteArray, Reply>;

// A script standing in for an installer: started, it writes its arguments,
// one a line, to `record` (made whole at once, so a reader never sees half).
class ScriptInstaller {
public:
    ScriptInstaller() : m_record(m_folder.filePath(QStringLiteral("started.txt"))) {}

    QByteArray bytes() const
    {
        const QByteArray record = QFile::encodeName(m_record);
        return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part' && mv '" + record + ".part' '" + record
            + "'\n";
    }
    // Waits for the installer to have run; false when it did not within `ms`.
    bool waitForRun(int ms = 60000) const
    {
        return QTest::qWaitFor([this] { return QFileInfo::exists(m_record); }, ms);
    }
    bool ran() const { return QFileInfo::exists(m_record); }
    // Forgets a run, so that the next one shows.
    void forget() const { QFile::remove(m_record); }
    QStringList arguments() const
    {
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
    QString m_record;
};

// The service's replies signed with `signer`: `path` and `path` + ".sig".
inline void addSigned(Replies& replies, const QByteArray& path, const QByteArray& bytes,
                      const ht::test::TestUpdateSigner& signer)
{
    replies[path] = Reply{200, bytes, {}, -1};
    replies[path + ".sig"] = Reply{200, signer.sign(bytes), {}, -1};
}

// Serves `replies` and makes it the update service.
inline std::unique_ptr<ht::test::LocalHttpServer> serveUpdates(Replies replies)
{
    auto server = std::make_unique<ht::test::LocalHttpServer>(std::move(replies));
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("UpdateServiceUrl"), server->url());
    return server;
}

// The installers this run's temporary folder holds.
inline QStringList installersWritten(const QString& tempFolder)
{
    return QDir(tempFolder).entryList({QStringLiteral("habitrack-installer-*")}, QDir::Files);
}

}  // namespace update::test
