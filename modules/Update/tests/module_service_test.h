#pragma once
// A loopback update service for the module updates, whose installers are
// shell scripts that record how they were started, signed with a key pair
// made for the test.

#include "tests/support/local_http_server.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_update_signer.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using Replies = std::map<QByteArray, ht::test::LocalHttpServer::Reply>;

class ModuleUpdates : public ::testing::Test {
protected:
    // Makes `server` the update service.
    static void useService(const ht::test::LocalHttpServer& server);
    static void useService(const QString& url);

    // The module's version file, its installer and the installer's signature.
    void offer(Replies& replies, const QString& module, const QByteArray& version) const;
    QByteArray installer(const QString& module) const;
    QString recordOf(const QString& module) const;
    // What the installer of `module` was started with (its own path first), once it ran.
    QStringList startedWith(const QString& module) const;
    // The installers kept in the run's temporary folder.
    static QStringList installersKept();

    ht::test::TempSettings settings;
    ht::test::TestUpdateSigner signer;
    ht::test::ScriptedPrompts prompts;
    QTemporaryDir m_records;
};
