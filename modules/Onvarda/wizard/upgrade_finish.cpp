#include "modules/Onvarda/wizard/upgrade_finish.h"

#include "core/accounting/company_accounts.h"
#include "core/db/dbperm.h"
#include "core/db/sql_script.h"
#include "core/modules/module_call.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/update/update_exports.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "modules/Onvarda/schema_step_runner.h"
#include "modules/Onvarda/schema_upgrade_log.h"
#include "platform/prompt_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ht::onvarda {
namespace {

// Property column, and the company column it takes its account from.
struct BuildingAccount {
    ht::SqlFragment building;
    ht::SqlFragment company;
};
const BuildingAccount kBuildingAccounts[] = {
    {trustedSql("rentrecid"), trustedSql("rent_rec")},         {trustedSql("otherrecid"), trustedSql("other_rec")},
    {trustedSql("lmracctid"), trustedSql("lmr_holding")},      {trustedSql("rentincomeid"), trustedSql("rent_income")},
    {trustedSql("otherincomeid"), trustedSql("other_income")}, {trustedSql("bankid"), trustedSql("bankid")},
    {trustedSql("rentcreditid"), trustedSql("rent_credit")},   {trustedSql("lmrcreditid"), trustedSql("lmr_credit")},
};

QString latin1(const char* text) { return QString::fromLatin1(text); }

// The log's entry that keeps, from the first Finish on, the definitions of the tables the scripts make anew: a
// Finish after a stop past a DROP no longer finds the table, nor the triggers that went with it. Named like the
// wizard's scripts, so that bringing the schema up to date keeps it with theirs.
QString definitionsEntry() { return latin1("wizarddefs"); }

QString caption() { return latin1("Habitrack"); }

void tell(const QString& text, QWidget* parent)
{
    PromptService::show(text, PromptButtons::Ok, PromptIcon::Error, parent, caption());
}

void tellFailure(const QString& statement, int error, const QString& message, QWidget* parent)
{
    tell(latin1("The upgrade stopped at this statement, and nothing after it was done:\n\n%1\n\nThe database "
                "answered: %2 (error %3)")
             .arg(statement, message)
             .arg(error),
         parent);
}

// The companies Finish made are new to accounting: every default account is theirs, the NSF fee's and the
// paid and collected sales tax's too, as a company made with the default accounts gets them. A company that kept its accounting
// keeps the accounts its office chose for those.
ht::DefaultAccountMatch accountMatch(const UPGRADE_CHOICES& choices)
{
    return choices.no_current_accounting ? ht::DefaultAccountMatch::OwnOrShared : ht::DefaultAccountMatch::OwnOnly;
}

ht::SqlFragment companyAccountsStatement(const UPGRADE_CHOICES& choices)
{
    return ht::sql("UPDATE Companies SET Name=Name, ?", ht::companyDefaultAccountAssignments(accountMatch(choices)));
}

ht::SqlFragment buildingAccountsStatement(const UPGRADE_CHOICES& choices)
{
    std::vector<ht::SqlFragment> assignments;
    for (const BuildingAccount& link : kBuildingAccounts)
        assignments.push_back(ht::sql("Buildings.?=Companies.?", link.building, link.company));
    // A property's NSF fee and the tax of its taxed charges post to its own accounts, which the start-up steps
    // could not set before the company had them.
    if (choices.no_current_accounting) {
        assignments.push_back(ht::sql("Buildings.nsfid=Companies.nsf"));
        assignments.push_back(ht::sql("Buildings.prop_custom1=Companies.prop_custom1"));
        assignments.push_back(ht::sql("Buildings.prop_custom2=Companies.prop_custom2"));
    }
    return ht::sql("UPDATE Companies, Buildings SET ? WHERE companies.id = buildings.companyid",
                   ht::joined(assignments, ","));
}

}  // namespace

UpgradeFinish::UpgradeFinish(DBPERM& session, QString scriptsFolder)
    : m_session(session), m_scriptsFolder(std::move(scriptsFolder))
{
}

std::optional<std::vector<UpgradeFinish::Script>> UpgradeFinish::scripts(const UPGRADE_CHOICES& choices,
                                                                         QWidget* parent) const
{
    std::vector<Script> scripts;
    for (const char* script : {choices.no_current_accounting ? "#100" : "#101", "#102"}) {
        const auto text = loadScript(m_scriptsFolder, latin1(script));
        if (!text) {
            if (parent)
                tell(latin1("The upgrade script %1 cannot be read from %2. Nothing was changed.")
                         .arg(latin1(script), m_scriptsFolder),
                     parent);
            return std::nullopt;
        }
        // The scripts hold quoted semicolons and DELIMITER parts: split as the mariadb client does.
        scripts.push_back(Script{latin1(script), splitSqlScript(*text)});
    }
    return scripts;
}

static const QRegularExpression& dropTablePattern()
{
    static const QRegularExpression drop(latin1("^DROP\\s+TABLE\\s+(?:IF\\s+EXISTS\\s+)?`?(\\w+)`?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return drop;
}

std::optional<QStringList> UpgradeFinish::replacedTables(const UPGRADE_CHOICES& choices) const
{
    const auto scripts = this->scripts(choices, nullptr);
    if (!scripts)
        return std::nullopt;
    QStringList tables;
    for (const Script& script : *scripts)
        for (const QString& statement : script.statements) {
            const auto match = dropTablePattern().match(statement);
            if (match.hasMatch() && !tables.contains(match.captured(1), Qt::CaseInsensitive))
                tables << match.captured(1);
        }
    return tables;
}

bool UpgradeFinish::confirm(const UPGRADE_CHOICES& choices, QWidget* parent) const
{
    const auto tables = replacedTables(choices);
    if (!tables) {
        scripts(choices, parent);  // tells which script is missing
        return false;
    }
    const QString text =
        latin1("Finishing the upgrade deletes these tables with everything in them and makes them anew, empty:\n\n%1"
               "\n\nThe database is then brought up to this version of Habitrack again. Make a backup of the "
               "database first.\n\nDo you want to finish the upgrade now?")
            .arg(tables->join(latin1(", ")));
    return PromptService::show(text, PromptButtons::YesNo, PromptIcon::Warning, parent, caption()) == IDYES;
}

std::optional<QStringList> UpgradeFinish::rows(const QString& sql, int column, QWidget* parent)
{
    m_session.PerformQuickQuery(sql);
    if (const int error = m_session.LastError()) {
        tellFailure(sql, error, m_session.LastErrorMessage(), parent);
        return std::nullopt;
    }
    QStringList values;
    CResultSet result = m_session.GetResult(sql);
    while (CRow row = result.GetNextRow())
        values << row(column).str();
    return values;
}

std::optional<QHash<QString, UpgradeFinish::Definition>> UpgradeFinish::currentDefinitions(const QStringList& tables,
                                                                                           QWidget* parent)
{
    // A trigger is made again by the one who finishes the upgrade.
    static const QRegularExpression definer(
        latin1("^CREATE\\s+DEFINER\\s*=\\s*(?:`[^`]*`|'[^']*'|\\S+?)@(?:`[^`]*`|'[^']*'|\\S+)\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    QHash<QString, Definition> definitions;
    for (const QString& table : tables) {
        const auto found = rows(ht::sql("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                        "table_schema=DATABASE() AND table_name=?",
                                        table),
                                0, parent);
        if (!found)
            return std::nullopt;
        if (found->value(0) == latin1("0"))
            continue;
        // The name is a word of the script's own DROP statement.
        const auto create = rows(ht::sql("SHOW CREATE TABLE ?", ht::sqlIdentifier(table)), 1, parent);
        if (!create)
            return std::nullopt;
        Definition definition{create->value(0), {}};
        const auto triggers =
            rows(ht::sql("SELECT trigger_name FROM information_schema.triggers WHERE trigger_schema=DATABASE() "
                         "AND event_object_table=? ORDER BY action_timing, event_manipulation, action_order",
                         table),
                 0, parent);
        if (!triggers)
            return std::nullopt;
        for (const QString& trigger : *triggers) {
            // The name as the server gave it, between backticks (none of its own kept).
            const ht::SqlFragment name = ht::sqlIdentifier(QString(trigger).remove(QLatin1Char('`')));
            const auto text = rows(ht::sql("SHOW CREATE TRIGGER ?", name), 2, parent);
            if (!text)
                return std::nullopt;
            definition.triggers << ht::sql("DROP TRIGGER IF EXISTS ?", name).toString()
                                << QString(text->value(0)).replace(definer, latin1("CREATE "));
        }
        definitions.insert(table.toLower(), definition);
    }
    return definitions;
}

QString UpgradeFinish::definitionsText(const QHash<QString, Definition>& definitions)
{
    QJsonObject tables;
    for (auto table = definitions.cbegin(); table != definitions.cend(); ++table)
        tables.insert(table.key(),
                      QJsonObject{{latin1("create"), table->createTable},
                                  {latin1("triggers"), QJsonArray::fromStringList(table->triggers)}});
    return QString::fromUtf8(QJsonDocument(tables).toJson(QJsonDocument::Compact));
}

std::optional<QHash<QString, UpgradeFinish::Definition>> UpgradeFinish::keptDefinitions(const SchemaUpgradeLog& log)
{
    const auto entry = log.entry(definitionsEntry());
    if (!entry || !entry->variables)
        return std::nullopt;
    QHash<QString, Definition> definitions;
    const QJsonObject tables = QJsonDocument::fromJson(entry->variables->toUtf8()).object();
    for (auto table = tables.begin(); table != tables.end(); ++table) {
        const QJsonObject definition = table->toObject();
        QStringList triggers;
        for (const QJsonValue& trigger : definition.value(latin1("triggers")).toArray())
            triggers << trigger.toString();
        definitions.insert(table.key(), Definition{definition.value(latin1("create")).toString(), triggers});
    }
    return definitions;
}

std::optional<UpgradeFinish::Plan> UpgradeFinish::plan(const UPGRADE_CHOICES& choices, const SchemaUpgradeLog& log,
                                                       QWidget* parent)
{
    auto scripts = this->scripts(choices, parent);
    if (!scripts)
        return std::nullopt;
    const auto replaced = replacedTables(choices);
    if (!replaced)
        return std::nullopt;
    Plan plan{std::move(*scripts), {}, {}, *replaced};
    QStringList* const statements = &plan.after;
    if (!m_session.options.value(latin1("db_version")).isEmpty()) {
        auto definitions = keptDefinitions(log);
        if (!definitions) {
            definitions = currentDefinitions(*replaced, parent);
            if (!definitions)
                return std::nullopt;
            plan.definitionsToKeep = definitionsText(*definitions);
        }
        plan.remadeTables.removeIf([&](const QString& table) { return definitions->contains(table.toLower()); });
        static const QRegularExpression create(latin1("^CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?`?(\\w+)`?"),
                                               QRegularExpression::CaseInsensitiveOption);
        // Its columns are the client's: what the scripts drop of the older release is gone already, and
        // what is left (a property's vacancy-loss account) keeps its values.
        static const QRegularExpression dropColumn(
            latin1("^ALTER\\s+TABLE\\s+`?\\w+`?\\s+DROP\\s+(?:COLUMN\\s+)?(?:IF\\s+EXISTS\\s+)?`?\\w+`?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        // Both keep the number of a script's statements from one Finish to the next, which its log counts.
        for (Script& script : plan.scripts) {
            script.statements.removeIf([](const QString& statement) { return dropColumn.match(statement).hasMatch(); });
            for (QString& statement : script.statements) {
                const auto match = create.match(statement);
                if (match.hasMatch() && definitions->contains(match.captured(1).toLower()))
                    statement = definitions->value(match.captured(1).toLower()).createTable;
            }
        }
        // Triggers went with their tables.
        for (const Definition& definition : *definitions)
            statements->append(definition.triggers);
    }
    statements->append(ht::sql("DELETE FROM options where name='IntegratedAccounting'"));
    statements->append(
        ht::sql("INSERT INTO options set name='IntegratedAccounting', value=?", choices.no_integration ? 0 : 1));
    if (choices.no_current_accounting) {
        // A Finish again after a stop makes no second company: the office had none before.
        if (choices.one_company) {
            statements->append(
                ht::sql("INSERT companies (Name) SELECT ? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM companies)",
                        choices.company_name));
            statements->append(ht::sql("UPDATE Buildings SET companyid = (SELECT MIN(ID) FROM companies)"));
        } else {
            // One company per property, named after it and linked by the property's id: a company's
            // name is shorter than a property's and may be cut.
            statements->append(
                ht::sql("INSERT INTO companies (Name, BuildingID) SELECT Name, ID AS BuildingID FROM buildings WHERE "
                        "NOT EXISTS (SELECT 1 FROM companies WHERE companies.BuildingID = buildings.ID)"));
            statements->append(ht::sql("UPDATE buildings SET companyid=(SELECT companies.id FROM companies WHERE "
                                       "companies.BuildingID = buildings.ID)"));
        }
    }
    return plan;
}

bool UpgradeFinish::runStatement(const QString& statement, QWidget* parent)
{
    m_session.PerformQuickQuery(statement);
    const int error = m_session.LastError();
    const QString message = m_session.LastErrorMessage();
    m_session.GetResult(statement);
    if (error != 0)
        tellFailure(statement, error, message, parent);
    return error == 0;
}

bool UpgradeFinish::bringSchemaUpToDate(const QStringList& remadeTables, QWidget* parent)
{
    // The scripts made tables anew in an older release's form, while the stored version and the
    // log stay as they were: each step that is done defines those tables again and does nothing
    // else (its data statements did their work once; run again, they would count rows twice),
    // and the steps not yet done run as at any start.
    StartupUpgradeOptions options;
    options.remadeTables = remadeTables;
    const UpgradeOutcome outcome = runStartupUpgrade(m_session, options);
    if (outcome == UpgradeOutcome::Completed || outcome == UpgradeOutcome::UpToDate)
        return true;
    tell(latin1("The accounting tables are in place, but the database could not be brought up to this version of "
                "Habitrack. Start Habitrack again to finish bringing it up to date, then run the upgrade's last "
                "steps again."),
         parent);
    return false;
}

std::optional<std::vector<int>> UpgradeFinish::companies(QWidget* parent)
{
    const ht::SqlFragment sql = ht::sql("SELECT ID FROM Companies ORDER BY ID");
    m_session.PerformQuickQuery(sql);
    if (const int error = m_session.LastError()) {
        tellFailure(sql, error, m_session.LastErrorMessage(), parent);
        return std::nullopt;
    }
    std::vector<int> ids;
    CResultSet rows = m_session.GetResult(sql);
    while (CRow row = rows.GetNextRow())
        ids.push_back(row(0).intVal());
    return ids;
}

bool UpgradeFinish::createDefaultAccounts(const std::vector<int>& companies, ht::DefaultAccountMatch match,
                                          QWidget* window)
{
    // Bound by name like every caller of the export; a company that has some of
    // the accounts already keeps them and gets the others.
    const ht::BoundExport create(latin1("Onvarda"), kCreateDefaultAccounts);
    bool made = bool(create);
    // The export tells nothing of its outcome: the accounts the links need are
    // looked for, since a link to a missing account would point to account 0.
    for (auto id = companies.begin(); made && id != companies.end(); ++id) {
        create(&m_session, window, *id, 0);
        made = hasLinkedAccounts(*id, match, window);
    }
    return made;
}

bool UpgradeFinish::hasLinkedAccounts(int companyId, ht::DefaultAccountMatch match, QWidget* parent)
{
    std::vector<ht::SqlFragment> names;
    for (const QString& name : ht::companyDefaultAccountNames(match))
        names.push_back(ht::sqlText(name));
    // The links take the company's own accounts, or the shared ones where they may.
    const ht::SqlFragment ofCompany = match == ht::DefaultAccountMatch::OwnOrShared
        ? ht::sql("(CompanyID = ? OR CompanyID = 0)", companyId)
        : ht::sql("CompanyID = ?", companyId);
    const auto found = rows(ht::sql("SELECT COUNT(DISTINCT Name) FROM chartofaccounts WHERE ? AND Name IN (?)",
                                    ofCompany, ht::joined(names, ", ")),
                            0, parent);
    if (!found)
        return false;
    if (found->value(0).toInt() == qsizetype(names.size()))
        return true;
    tell(latin1("The upgrade stopped because the default accounts of company %1 could not be made, and nothing "
                "after it was done.")
             .arg(companyId),
         parent);
    return false;
}

void UpgradeFinish::callUpdateModule()
{
    // The schema is upgraded either way: a missing Update module is told, as
    // the loader tells any, before the congratulations.
    ht::BoundExport(latin1("Update"), ht::update::kUpdateAll).callIfBound(&m_session, nullptr);
}

bool UpgradeFinish::runScripts(const std::vector<Script>& scripts, SchemaUpgradeLog& log, QWidget* parent)
{
    SchemaStepRunner runner(m_session, log, m_scriptsFolder);
    for (const Script& script : scripts) {
        std::optional<FailedStatement> failure;
        // Named apart from the start-up steps' scripts in the same log.
        if (runner.runResumable(latin1("wizard") + script.name, latin1("2.1"), script.statements, failure)
            == SchemaStepRunner::Result::Done)
            continue;
        if (failure)
            tellFailure(failure->statement, failure->error, failure->message, parent);
        else
            tell(latin1("The upgrade stopped in its script %1: the database could not be reached or did not keep the "
                        "record of progress. Finish the upgrade again to go on where it stopped.")
                     .arg(script.name),
                 parent);
        return false;
    }
    return true;
}

bool UpgradeFinish::learnIntegrationStart(QWidget* parent)
{
    // The postings of this session from that day on carry their accounting lines, as they do after a new login.
    const auto since = rows(ht::sql("SELECT value FROM options WHERE name='2.1_upgrade_date' ORDER BY ID"), 0, parent);
    if (!since)
        return false;
    if (!since->isEmpty())
        m_session.options.insert(latin1("2.1_upgrade_date"), since->last());
    return true;
}

bool UpgradeFinish::run(const UPGRADE_CHOICES& choices, QWidget* parent)
{
    SchemaUpgradeLog log(m_session);
    const auto cannotKeepRecord = [&] {
        tell(latin1("The upgrade cannot keep its record of progress in the database, so nothing was changed.\n\n"
                    "The database answered: %1")
                 .arg(m_session.LastErrorMessage()),
             parent);
        return false;
    };
    if (!log.load())
        return cannotKeepRecord();
    const auto plan = this->plan(choices, log, parent);
    if (!plan)
        return false;
    // Kept before the first statement runs: what the scripts drop is gone at the next Finish.
    if (plan->definitionsToKeep && !log.recordFinished(definitionsEntry(), latin1("2.1"), 0, *plan->definitionsToKeep))
        return cannotKeepRecord();
    if (!runScripts(plan->scripts, log, parent))
        return false;
    for (const QString& statement : plan->after)
        if (!runStatement(statement, parent))
            return false;
    m_session.options.insert(latin1("IntegratedAccounting"), latin1(choices.no_integration ? "0" : "1"));
    if (!learnIntegrationStart(parent))
        return false;

    if (!bringSchemaUpToDate(plan->remadeTables, parent))
        return false;
    const auto ids = companies(parent);
    if (!ids)
        return false;
    if (!createDefaultAccounts(*ids, accountMatch(choices), parent))
        return false;
    if (!runStatement(companyAccountsStatement(choices), parent)
        || !runStatement(buildingAccountsStatement(choices), parent))
        return false;
    callUpdateModule();
    return true;
}

}  // namespace ht::onvarda
