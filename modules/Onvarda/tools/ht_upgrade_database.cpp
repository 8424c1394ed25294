// ht_upgrade_database: brings one database up to this client's schema the way
// the program does right after login: a session over the MariaDB connector,
// the client's version in its settings, then OnStartupBlock of the Onvarda
// module. Message boxes are answered Yes/OK and their texts printed.
//
//   ht_upgrade_database --options-file FILE --database NAME [--host HOST] [--port PORT]
//                       [--client-version VERSION]
//
// The client's version is this build's unless named. The login (user,
// password) comes from the [client] group of a client options file, so that no
// password appears on the command line. Exit status 0 when the database ends
// at the client's version.

#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "platform/app_folders.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include "ht_client_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

struct Login {
    QString user;
    QString password;
};

Login readOptionsFile(const QString& path)
{
    Login login;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return login;
    QTextStream in(&file);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            group = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || (group != QLatin1String("client") && group != QLatin1String("mariadb-client")))
            continue;
        const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("user"))
            login.user = value;
        else if (key == QLatin1String("password"))
            login.password = value;
    }
    return login;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "ht_upgrade_database: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brings a database up to this client's schema."));
    parser.addHelpOption();
    const QCommandLineOption optionsFile(QStringLiteral("options-file"),
                                         QStringLiteral("Client options file with user and password."),
                                         QStringLiteral("file"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database to upgrade."),
                                      QStringLiteral("name"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host."), QStringLiteral("host"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    const QCommandLineOption version(QStringLiteral("client-version"), QStringLiteral("Client version."),
                                     QStringLiteral("version"), QStringLiteral(HT_CLIENT_VERSION));
    parser.addOptions({optionsFile, database, host, port, version});
    parser.process(app);
    if (!parser.isSet(optionsFile) || !parser.isSet(database))
        return fail(QStringLiteral("--options-file and --database are required"));
    const QStringList versionParts = parser.value(version).split(QLatin1Char('.'));
    if (versionParts.size() != 3)
        return fail(QStringLiteral("the client version has three parts, as " HT_CLIENT_VERSION));
    const Login login = readOptionsFile(parser.value(optionsFile));
    if (login.user.isEmpty())
        return fail(QStringLiteral("no user in ") + parser.value(optionsFile));

    // The port reaches the session through its settings, which live in a
    // private folder here: the user's own settings stay untouched.
    QTemporaryDir settings;
    if (!settings.isValid())
        return fail(QStringLiteral("cannot make a temporary folder"));
    ht::SettingsStore::setLocation(settings.path());
    ht::setAppDataFolderOverride(settings.path());
    // OnStartupBlock registers the program with the desktop: this tool's is no user's desktop.
    qputenv("XDG_DATA_HOME", QFile::encodeName(settings.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakeUse"), 1);
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("FakePort"),
                                  parser.value(port).toUInt());
    ht::PromptService::setHandler([](const ht::PromptRequest& request) {
        std::fprintf(stderr, "ht_upgrade_database: message: %s\n", qPrintable(request.text));
        const bool yesNo = request.buttons == ht::PromptButtons::YesNo
            || request.buttons == ht::PromptButtons::YesNoCancel;
        return yesNo ? int(ht::IDYES) : int(ht::IDOK);
    });

    const ht::BoundExport makeConnection(QStringLiteral("connector_mariadb"), ht::kConnectionObject,
                                         ht::MissingExport::Quiet);
    if (!makeConnection)
        return fail(QStringLiteral("the connector connector_mariadb.so cannot be loaded"));
    std::unique_ptr<ConnectionDB> connection(makeConnection());

    int status = 1;
    {
        DBPERM session;
        session.connection = connection.get();
        if (const int error = session.Connect(parser.value(host), login.user, login.password, parser.value(database)))
            return fail(QStringLiteral("cannot connect (%1): %2").arg(error).arg(session.LastErrorMessage()));
        session.options.insert(QStringLiteral("client_version_major"), versionParts.at(0));
        session.options.insert(QStringLiteral("client_version_minor"), versionParts.at(1));
        session.options.insert(QStringLiteral("client_version_revision"), versionParts.at(2));

        if (!ht::BoundExport(QStringLiteral("Onvarda"), ht::onvarda::kOnStartupBlock, ht::MissingExport::Quiet)
                 .callIfBound(&session, nullptr))
            return fail(QStringLiteral("the module Onvarda.so cannot be loaded"));

        const QString reached = session.options.value(QStringLiteral("db_version"));
        if (reached == parser.value(version)) {
            status = 0;
            std::printf("%s: schema %s\n", qPrintable(parser.value(database)), qPrintable(reached));
        } else {
            fail(QStringLiteral("the upgrade stopped; db_version is \"%1\"").arg(reached));
        }
        session.EndSession();
        session.connection = nullptr;
    }
    connection.reset();
    return status;
}
