#pragma once
// The database account of a program user: made, renamed, given its password
// and its privileges on the session's database before the user's rows are
// written. Each statement is checked; the first the server refuses stops the
// change, and its text is what the user is told.

#include "core/records/sql_fragment.h"

#include <QString>
#include <QStringList>

class DBPERM;

namespace ht::permissions {

// The hosts under which the program finds a user's accounts: '%' for the
// accounts it makes, the local ones for the first login user.
QStringList candidateHosts();

// The accounts of `name` at `hosts`, joined by commas for one statement.
SqlFragment accountList(const QString& name, const QStringList& hosts);

// The hosts of `candidateHosts` where `name` has an account. Asked account by
// account: the login may make accounts but not read the server's list of them.
QStringList accountHosts(DBPERM& session, const QString& name);

struct AccountChange {
    QString oldName;  // the account's name as loaded; empty for a new user
    QString newName;
    QString password;                 // empty keeps the account's password
    bool editPermissions = false;     // the user may edit permissions (and accounts)
    bool hadEditPermissions = false;  // ... and could before this change
};

class UserAccount {
public:
    explicit UserAccount(DBPERM& session) : m_session(session) {}

    // Brings the account to `change`; false, with the server's text in
    // refusal(), at the first statement it refuses (an account made by this
    // call is dropped again, a rename undone).
    bool apply(const AccountChange& change);
    // Undoes what apply did that a failed save must not leave behind: the
    // account it made is dropped, its rename taken back.
    void undo();

    const QString& refusal() const { return m_refusal; }
    // The hosts the account has after apply.
    const QStringList& hosts() const { return m_hosts; }
    bool created() const { return m_created; }

private:
    bool run(const SqlFragment& statement, int tolerated = 0);
    bool grantPrivileges(const AccountChange& change, bool existing);

    DBPERM& m_session;
    QString m_refusal;
    QStringList m_hosts;
    QString m_name;
    QString m_renamedFrom;
    bool m_created = false;
};

}  // namespace ht::permissions
