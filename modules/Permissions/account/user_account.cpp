#include "modules/Permissions/account/user_account.h"

#include "core/db/dbperm.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Permissions/account/native_password.h"

namespace ht::permissions {

namespace {

// The server's "there is no such grant": a revoke of what the account never held.
constexpr int kNoSuchGrant = 1141;

SqlFragment account(const QString& name, const QString& host) { return sql("?@?", name, host); }

}  // namespace

SqlFragment accountList(const QString& name, const QStringList& hosts)
{
    std::vector<SqlFragment> accounts;
    for (const QString& host : hosts)
        accounts.push_back(account(name, host));
    return joined(accounts, ", ");
}

namespace {

// "RENAME USER" of the accounts of `from` at `hosts` to the same hosts under `to`.
SqlFragment renameUsers(const QString& from, const QString& to, const QStringList& hosts)
{
    std::vector<SqlFragment> pairs;
    for (const QString& host : hosts)
        pairs.push_back(sql("? TO ?", account(from, host), account(to, host)));
    return sql("RENAME USER ?", joined(pairs, ", "));
}

}  // namespace

QStringList candidateHosts() { return {QStringLiteral("%"), QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}; }

QStringList accountHosts(DBPERM& session, const QString& name)
{
    QStringList hosts;
    for (const QString& host : candidateHosts()) {
        // Changes nothing; a missing account leaves a note.
        if (!session.PerformQuickQuery(sql("ALTER USER IF EXISTS ?", account(name, host))))
            continue;
        session.ForgetLastQuery();
        CResultSet notes = session.MakeResultSet(sql("SELECT @@warning_count"));
        if (const CRow row = notes.GetNextRow(); row && row(0).str() == QStringLiteral("0"))
            hosts << host;
    }
    session.ForgetLastQuery();
    return hosts;
}

bool UserAccount::run(const SqlFragment& statement, int tolerated)
{
    if (m_session.PerformQuickQuery(statement))
        return true;
    const int error = m_session.LastError();
    if (tolerated != 0 && error == tolerated)
        return true;
    m_refusal = m_session.LastErrorMessage();
    if (m_refusal.isEmpty())
        m_refusal = QStringLiteral("The server refused the change of the user's account (error %1).").arg(error);
    return false;
}

bool UserAccount::apply(const AccountChange& change)
{
    m_refusal.clear();
    m_created = false;
    m_renamedFrom.clear();
    m_name = change.newName;
    const bool existing = !change.oldName.isEmpty();
    m_hosts = existing ? accountHosts(m_session, change.oldName) : QStringList();
    const QString hash = change.password.isEmpty() ? QString() : nativePasswordHash(change.password);

    bool ok = true;
    if (m_hosts.isEmpty()) {
        // A new user, or one whose account is gone: made for any host.
        if (hash.isEmpty()) {
            m_refusal = QStringLiteral("The user has no database account yet: type in a password for it.");
            return false;
        }
        m_hosts = QStringList{QStringLiteral("%")};
        ok = run(sql("CREATE USER ? IDENTIFIED BY PASSWORD ?", account(m_name, m_hosts.first()), hash));
        m_created = ok;
    } else {
        if (change.oldName != change.newName) {
            ok = run(renameUsers(change.oldName, m_name, m_hosts));
            if (ok)
                m_renamedFrom = change.oldName;
        }
        for (const QString& host : m_hosts) {
            if (ok && !hash.isEmpty())
                ok = run(sql("ALTER USER ? IDENTIFIED BY PASSWORD ?", account(m_name, host), hash));
        }
    }
    ok = ok && grantPrivileges(change, !m_created);
    if (!ok)
        undo();
    return ok;
}

// The privileges of the user on the session's database: a user who edits
// permissions holds what the first login holds (every privilege there with
// the grant option, and making accounts), any other user works with rows.
bool UserAccount::grantPrivileges(const AccountChange& change, bool existing)
{
    const SqlFragment database = sqlIdentifier(m_session.GetDatabase());
    for (const QString& host : m_hosts) {
        const SqlFragment who = account(m_name, host);
        // What it held on the database goes first, so a lost right takes its privileges along.
        if (existing
            && (!run(sql("REVOKE ALL PRIVILEGES ON ?.* FROM ?", database, who), kNoSuchGrant)
                || !run(sql("REVOKE GRANT OPTION ON ?.* FROM ?", database, who), kNoSuchGrant)))
            return false;
        if (change.editPermissions) {
            if (!run(sql("GRANT ALL PRIVILEGES ON ?.* TO ? WITH GRANT OPTION", database, who))
                || !run(sql("GRANT CREATE USER ON *.* TO ? WITH GRANT OPTION", who)))
                return false;
            continue;
        }
        if (!run(sql("GRANT INSERT, DELETE, SELECT, UPDATE, CREATE TEMPORARY TABLES ON ?.* TO ?", database, who)))
            return false;
        if (existing && change.hadEditPermissions
            && (!run(sql("REVOKE CREATE USER ON *.* FROM ?", who), kNoSuchGrant)
                || !run(sql("REVOKE GRANT OPTION ON *.* FROM ?", who), kNoSuchGrant)))
            return false;
    }
    return true;
}

void UserAccount::undo()
{
    if (m_created) {
        m_session.PerformQuickQuery(sql("DROP USER IF EXISTS ?", accountList(m_name, m_hosts)));
        m_created = false;
    } else if (!m_renamedFrom.isEmpty()) {
        m_session.PerformQuickQuery(renameUsers(m_name, m_renamedFrom, m_hosts));
        m_renamedFrom.clear();
    }
    m_session.ForgetLastQuery();
}

}  // namespace ht::permissions
