#pragma once
// Helpers of the Onvarda tests: new-installation databases, the module's
// exports through the module loader, schema snapshots and scratch scripts.

#include "tests/support/qt_printers.h"
#include "tests/support/admin_connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class DBPERM;

namespace ht::onvarda::test {

// Loads into `database` what a new installation has before the first start:
// base tables, routines and scripts 100 and 102 from the program folder.
// Throws std::runtime_error with the failing statement.
void loadNewInstallation(const QString& database);

// Loads into `database` the base tables and routines alone: a database of the
// release before integrated accounting. Throws as loadNewInstallation does.
void loadBeforeIntegratedAccounting(const QString& database);

// Puts the running client's version into the session's settings, as the main program does at login.
void setClientVersion(DBPERM& session, const QString& version);

// Calls the exported OnStartupBlock of Onvarda.so, bound by name like the main program does.
int callOnStartupBlock(DBPERM& session);

// The schema of `database` as the checked-in description writes it (data/schema_description.sql).
QString schemaDescription(ht::test::AdminConnection& admin, const QString& database);
QString checkedInSchemaDescription();

// The default chart of accounts of `company` as the checked-in list has it
// (data/default_accounts.txt, "number|name|description|type" in the order of
// writing), each line followed by what every default account has: the
// company, active, no flags and no starting balance.
QStringList expectedDefaultAccounts(int company);
// The accounts of `company` in the order they were written, in that form.
QStringList storedAccounts(ht::test::AdminConnection& admin, int company);

// Everything that must not change when an upgraded database is upgraded again:
// the schema description, every table's row count and the `options` rows
// (their names, values and users).
struct DatabaseSnapshot {
    QString schema;
    QMap<QString, QString> rowCounts;
    QStringList options;
    bool operator==(const DatabaseSnapshot&) const = default;
};
DatabaseSnapshot snapshot(ht::test::AdminConnection& admin, const QString& database);
// Expects equal snapshots, naming the first difference of each part.
void expectSameDatabase(const DatabaseSnapshot& before, const DatabaseSnapshot& after);

// A folder of scratch scripts: write("#901", text) makes 901.sql.
class ScratchScripts {
public:
    QString folder() const { return m_dir.path(); }
    void write(const QString& script, const QString& text);

private:
    QTemporaryDir m_dir;
};

}  // namespace ht::onvarda::test
