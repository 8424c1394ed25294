#pragma once
// What Finish of the upgrade wizard does to the database: the accounting
// scripts and the companies of the user's choices, the schema brought back up
// to the client's version, each company's default accounts and the company
// and property account links, then the Update module. Stops at the first
// statement that fails, or at a company whose accounts could not be made, and
// tells the user which one and why. The scripts' statements are logged as they
// run: a Finish after a stop goes on with the statement that stopped it, and
// never runs a finished one again (a ledger code is shifted once).

#include "core/accounting/company_accounts.h"
#include "modules/Onvarda/startup_upgrade.h"
#include "modules/Onvarda/wizard/upgrade_choices.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class DBPERM;
class QWidget;

namespace ht::onvarda {

class SchemaUpgradeLog;

class UpgradeFinish {
public:
    explicit UpgradeFinish(DBPERM& session, QString scriptsFolder = defaultScriptsFolder());

    // The tables whose rows Finish throws away (dropped and made anew, empty), in
    // the order the scripts drop them; none when a script cannot be read.
    std::optional<QStringList> replacedTables(const UPGRADE_CHOICES& choices) const;
    // The question that names them; Yes goes on.
    bool confirm(const UPGRADE_CHOICES& choices, QWidget* parent) const;

    struct Script {
        QString name;  // "#102"
        QStringList statements;
    };
    // The statements of the scripts, each script's run as a whole that resumes
    // where it stopped, then those of the choices, in the order they run.
    struct Plan {
        std::vector<Script> scripts;
        QStringList after;
        // The definitions below as the log is to keep them, when it keeps none yet.
        std::optional<QString> definitionsToKeep;
        // The tables the scripts make anew in their own form, not from a kept definition.
        QStringList remadeTables;
    };

    // Runs everything; false once the user has been told where it stopped.
    bool run(const UPGRADE_CHOICES& choices, QWidget* parent);

private:
    struct Definition {
        QString createTable;
        QStringList triggers;
    };
    // On a database that the start-up upgrade has been through, a table the
    // scripts make anew gets the definition and triggers it had when the first
    // Finish began (kept in the log), not the older release's that no start-up
    // step could bring back up to date.
    std::optional<Plan> plan(const UPGRADE_CHOICES& choices, const SchemaUpgradeLog& log, QWidget* parent);
    std::optional<std::vector<Script>> scripts(const UPGRADE_CHOICES& choices, QWidget* parent) const;
    bool runScripts(const std::vector<Script>& scripts, SchemaUpgradeLog& log, QWidget* parent);
    static QString definitionsText(const QHash<QString, Definition>& definitions);
    // Those the log keeps; none when no Finish kept them.
    static std::optional<QHash<QString, Definition>> keptDefinitions(const SchemaUpgradeLog& log);
    // The definitions of those of `tables` that the database has, by lower-case name.
    std::optional<QHash<QString, Definition>> currentDefinitions(const QStringList& tables, QWidget* parent);
    std::optional<QStringList> rows(const QString& sql, int column, QWidget* parent);
    bool runStatement(const QString& statement, QWidget* parent);
    bool bringSchemaUpToDate(const QStringList& remadeTables, QWidget* parent);
    bool learnIntegrationStart(QWidget* parent);
    std::optional<std::vector<int>> companies(QWidget* parent);
    // False once the user has been told that a company's accounts are missing.
    bool createDefaultAccounts(const std::vector<int>& companies, ht::DefaultAccountMatch match, QWidget* window);
    bool hasLinkedAccounts(int companyId, ht::DefaultAccountMatch match, QWidget* parent);
    void callUpdateModule();

    DBPERM& m_session;
    QString m_scriptsFolder;
};

}  // namespace ht::onvarda
