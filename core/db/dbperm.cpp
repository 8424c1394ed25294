#include "core/db/dbperm.h"

#include "core/db/connection_turn.h"
#include "core/db/host_list.h"
#include "core/db/hosted_service.h"
#include "core/records/sql_statement.h"
#include "platform/settings_store.h"

#include <optional>

namespace {

constexpr int kDefaultPort = 3306;
// CR_UNKNOWN_HOST of the client library: the server text names no server it can reach.
constexpr int kUnknownHost = 2005;
constexpr qsizetype kMaxRegistryText = 254;

// A string value of the Options key; one that is missing or too long counts as absent.
std::optional<QString> optionText(const QString& name)
{
    auto value = ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), name);
    if (value && value->size() > kMaxRegistryText)
        return std::nullopt;
    return value;
}

std::optional<quint32> optionDword(const QString& name)
{
    return ht::SettingsStore::readDword(ht::SettingsStore::optionsKey(), name);
}

// The client library's own errors (CR_MIN_ERROR..CR_MAX_ERROR): the node was
// not reached, or not as this login asks (no encryption). An error of the
// server means the node answered: another node would say the same.
bool nodeDidNotAnswer(int error) { return error >= 2000 && error <= 2999; }

}  // namespace

DBPERM::DBPERM() : rights(kRightsCount, 0) {}

DBPERM::~DBPERM() = default;

DBPERM& DBPERM::operator=(const DBPERM& other)
{
    Copy(other);
    return *this;
}

void DBPERM::Copy(const DBPERM& other)
{
    if (this == &other)
        return;
    host = other.host;
    m_node = other.m_node;
    user = other.user;
    version = other.version;
    lastQuery = other.lastQuery;
    for (int i = 0; i < kListTables; ++i)
        listPerms[i] = other.listPerms[i];
    inQuery = other.inQuery;
    rights = other.rights;
    // Settings that only this session has stay.
    for (auto it = other.options.cbegin(); it != other.options.cend(); ++it)
        options.insert(it.key(), it.value());
}

QString DBPERM::GetUser() const { return user; }

QString DBPERM::GetHost() const { return host; }

QString DBPERM::GetHTVersion() const { return version; }

unsigned long DBPERM::GetAffectedRows() { return connection ? connection->GetAffectedRows() : 0; }

QString DBPERM::GetPassword() { return connection ? connection->GetPassword() : QString(); }

bool DBPERM::ConnectError() { return connection ? connection->ConnectError() : false; }

bool DBPERM::IsConnected() { return connection ? connection->IsConnected() : true; }

QString DBPERM::GetDatabase() { return connection ? connection->GetDatabase() : QString(); }

QString DBPERM::GetServerVersion() { return connection ? connection->GetServerVersion() : QString(); }

bool DBPERM::SetSSL(QString key, QString certificate, QString authority)
{
    if (!connection)
        return false;
    connection->PrepareSSL();
    connection->SetSSL(key, certificate, authority);
    return true;
}

bool DBPERM::EndSession()
{
    if (!connection)
        return false;
    connection->Close();
    return true;
}

bool DBPERM::ssl_enabled() { return connection ? connection->ssl_enabled() : false; }

bool DBPERM::DoConnect(QString hostName, QString userName, QString password, QString database, int port)
{
    if (!connection)
        return false;
    return connection->Connect(hostName, userName, password, database, port);
}

// The hosted service's database hosts are settings; none is built in, and an
// empty setting matches no host.
bool DBPERM::IsHostedServiceHost(const QString& name) const { return ht::isHostedHost(name); }

int DBPERM::Connect(QString hostName, QString userName, QString password, QString database)
{
    return ConnectToNodes(hostName, userName, password, database, false);
}

int DBPERM::ConnectToNodes(QString hostName, QString userName, QString password, QString database, bool nextNode)
{
    if (!connection)
        return 0;
    StartSession();
    if (connection->IsConnected())
        return 0;

    const ht::HostList nodes = ht::parseHostList(hostName);
    const bool sameNodes = hostName == this->host;
    this->host = hostName;
    this->user = userName;
    if (!nodes.error.isEmpty()) {
        GiveUpStatement(kUnknownHost, nodes.error);
        return kUnknownHost;
    }

    if (const auto fakeDatabase = optionText(QStringLiteral("FakeDB")))
        database = *fakeDatabase;
    // The overrides belong to the login they were set up for, when one is
    // named; they stand for the host and for the port of a node naming none.
    std::optional<QString> fakeHost;
    std::optional<int> fakePort;
    if (optionDword(QStringLiteral("FakeUse")) == 1u) {
        const auto login = optionText(QStringLiteral("FakeUserNamePassword"));
        if (!login || *login == userName + password) {
            fakePort = int(optionDword(QStringLiteral("FakePort")).value_or(kDefaultPort));
            fakeHost = optionText(QStringLiteral("FakeHost"));
        }
    }

    bool connected = false;
    bool hosted = false;
    int error = 0;
    // Counted once Connect is done, so the new connection's own statements
    // still run inside a transaction begun on the old one.
    struct CountConnection {
        DBPERM& session;
        const bool& connected;
        ~CountConnection()
        {
            if (connected)
                ++session.m_connectionGeneration;
        }
    } countConnection{*this, connected};
    {
        // A reconnect replaces the connection that other threads' statements
        // use: only in turn, like a statement.
        ht::ConnectionTurn turn;
        // From the node in use (the next one after a lost connection), each
        // node once, until one answers.
        const int count = int(nodes.nodes.size());
        const int first = sameNodes ? (m_node + (nextNode ? 1 : 0)) % count : 0;
        for (int tried = 0; tried < count; ++tried) {
            m_node = (first + tried) % count;
            const ht::DatabaseNode& node = nodes.nodes[size_t(m_node)];
            hosted = IsHostedServiceHost(node.host);
            const QString connectHost = fakeHost.value_or(node.host);
            const int port = node.port != 0 ? node.port : fakePort.value_or(kDefaultPort);
            connected = DoConnect(connectHost, userName, password,
                                  hosted ? QStringLiteral("global_settings") : database, port);
            error = connection->LastError();
            if (connected || !nodeDidNotAnswer(error))
                break;
        }
    }
    if (error)
        return error;
    if (!connected)
        return -1;

    // MariaDB's "utf8" is a three-byte subset: ask for the full character set.
    if (connection->GetConnectorName().contains(QLatin1String("MySQL")))
        PerformQuickQuery(ht::sql("SET NAMES 'utf8mb4'"));

    if (hosted) {
        database = userName;
        const ht::SqlFragment lookup = ht::sql("SELECT name, value FROM options WHERE name IN ('database','api_key')");
        PerformQuickQuery(lookup);
        CResultSet result = GetResult(lookup);
        if (!result)
            return LastError();
        if (result.GetRowCount() == 0)
            return 501;
        while (CRow row = result.GetNextRow()) {
            const QString name = row(QStringLiteral("name")).str();
            if (name == QLatin1String("database"))
                database = row(QStringLiteral("value")).str();
            else if (name == QLatin1String("api_key"))
                options.insert(QStringLiteral("api_key"), row(QStringLiteral("value")).str());
        }
    }

    {
        ht::ConnectionTurn turn;
        connection->SelectDatabase(database);
    }

    RecreateListperms();
    LoadRights();
    LoadSettings();
    LoadCompany();
    return 0;
}
