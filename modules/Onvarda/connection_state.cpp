/*
 * Recognises SQL statements by their opening words, using case-insensitive regular expressions
 * instead of a parser, and tells how they affect a connection, a transaction or a table.
 * connectionStateStatements walks the finished statements in order and keeps a set of the
 * temporary tables that exist at that point, which decides whether a later write or drop is
 * replayed. statementGroup sorts a statement by how it commits, and definedTable relies on that
 * answer before it looks for a name. Statements should begin with their keyword, since the
 * anchored patterns skip no leading blanks.
 */
#include "modules/Onvarda/connection_state.h"

#include <QRegularExpression>
#include <QSet>

namespace ht::onvarda {
namespace {

// Adds exactly one capture group to a pattern, with the backquotes still inside the capture. A
// pattern that uses it twice therefore has the second name in captured(2).
const QString kName = QStringLiteral(R"((`[^`]+`|[\w$]+))");

// Lower-cases so that names compare equal however the script spells them: both `Rents` in
// backquotes and RENTS become rents.
QString bareName(QString name)
{
    if (name.startsWith(QLatin1Char('`')))
        name = name.mid(1, name.size() - 2);
    return name.toLower();
}

QRegularExpression pattern(const QString& text)
{
    // The anchor binds only to the first alternative of an ungrouped "A|B", so alternatives in
    // `text` must stand inside (?:...). Nothing anchors the end; a pattern that has to reach it
    // adds its own $.
    return QRegularExpression(QStringLiteral("^") + text, QRegularExpression::CaseInsensitiveOption);
}

// The temporary table a statement creates; empty for any other statement.
QString createdTemporaryTable(const QString& statement)
{
    static const QRegularExpression create =
        pattern(QStringLiteral(R"(CREATE\s+TEMPORARY\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?)") + kName);
    const auto match = create.match(statement);
    return match.hasMatch() ? bareName(match.captured(1)) : QString();
}

// The tables named by "DROP [TEMPORARY] TABLE [IF EXISTS] a, b"; empty for any other statement.
QStringList droppedTables(const QString& statement, bool& temporaryOnly)
{
    // Group 1 is the optional TEMPORARY and group 2 the whole name list, split at commas below.
    static const QRegularExpression drop =
        pattern(QStringLiteral(R"(DROP\s+(TEMPORARY\s+)?TABLES?\s+(?:IF\s+EXISTS\s+)?(.*)$)"));
    const auto match = drop.match(statement.trimmed());
    if (!match.hasMatch())
        return {};
    // Written only after a match, so the caller has to initialise the flag. An optional group that
    // took no part in the match gives an empty string.
    temporaryOnly = !match.captured(1).isEmpty();
    QStringList names;
    for (const QString& part : match.captured(2).split(QLatin1Char(',')))
        names << bareName(part.trimmed());
    return names;
}

// The one table that a single-table INSERT, REPLACE, UPDATE, DELETE, TRUNCATE
// or ALTER writes to; empty when the statement is none of those or names several tables.
QString writtenTable(const QString& statement)
{
    // Any run of modifiers may stand before the name; without listing them, "INSERT IGNORE INTO t"
    // would yield ignore as the table.
    static const QRegularExpression insert =
        pattern(QStringLiteral(R"((?:INSERT|REPLACE)\s+(?:(?:LOW_PRIORITY|DELAYED|HIGH_PRIORITY|IGNORE)\s+)*)"
                               R"((?:INTO\s+)?)")
                + kName);
    // Demanding SET after one name and an optional alias keeps multi-table updates out: "UPDATE a
    // x SET" gives a, while "UPDATE a, b SET" and "UPDATE a JOIN b ... SET" do not match.
    static const QRegularExpression update = pattern(QStringLiteral(R"(UPDATE\s+(?:(?:LOW_PRIORITY|IGNORE)\s+)*)")
                                                     + kName + QStringLiteral(R"(\s+(?:(?:AS\s+)?\w+\s+)?SET\b)"));
    // After the table only a closing clause or the end may follow, so "DELETE FROM a USING ..." is
    // not taken for a single-table delete. The dot must match line breaks too, or a WHERE clause
    // spread over lines would not reach the $.
    static const QRegularExpression remove(QStringLiteral(R"(^DELETE\s+(?:(?:LOW_PRIORITY|QUICK|IGNORE)\s+)*FROM\s+)")
                                               + kName
                                               + QStringLiteral(R"((?:\s+(?:WHERE|ORDER|LIMIT|RETURNING)\b.*|\s*)$)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression truncate = pattern(QStringLiteral(R"(TRUNCATE\s+(?:TABLE\s+)?)") + kName);
    static const QRegularExpression alter = pattern(QStringLiteral(R"(ALTER\s+TABLE\s+)") + kName);
    // The table name is group 1 in each of these patterns, and their leading keywords differ, so
    // at most one can match and their order is free.
    for (const QRegularExpression* re : {&insert, &update, &remove, &truncate, &alter}) {
        const auto match = re->match(statement);
        if (match.hasMatch())
            return bareName(match.captured(1));
    }
    return {};
}

// The parts of `text` between commas outside brackets and quotes.
QStringList topLevelParts(const QString& text)
{
    // Yields at least one part, an empty string for empty text. For example "@a = 1, @b := f(2,
    // 3)" gives "@a = 1" and "@b := f(2, 3)", because the second comma is met at depth 1.
    QStringList parts;
    QString current;
    QChar quote;
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            current += c;
            // An escaped character is copied together with its backslash, so \' does not end the
            // string; inside backquotes a backslash is an ordinary character. A doubled quote
            // needs no case of its own: it closes the string and reopens it at the next character.
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < text.size())
                current += text.at(++i);
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current.trimmed();
    return parts;
}

// "SET @a = 1, @b := 2": every target a user variable.
bool setsOnlyUserVariables(const QString& statement)
{
    static const QRegularExpression set = pattern(QStringLiteral(R"(SET\s+([\s\S]*)$)"));
    // The character after the first @ must belong to a name, so a system variable such as
    // @@sql_mode is not a user variable here.
    static const QRegularExpression target(QStringLiteral(R"(^@[\w$.]+\s*:?=)"));
    const auto match = set.match(statement.trimmed());
    if (!match.hasMatch())
        return false;
    // One other target is enough to fail: "SET @a = 1, sql_mode = ''" also changes a session
    // setting, so it must not be treated as variables alone.
    for (const QString& part : topLevelParts(match.captured(1)))
        if (!target.match(part).hasMatch())
            return false;
    return true;
}

// SELECT counts because it may assign user variables; connectionStateStatements separates that
// case from real settings. SET GLOBAL is excluded because it changes the server and not the
// connection.
bool setsSessionState(const QString& statement)
{
    static const QRegularExpression set =
        pattern(QStringLiteral(R"(SET\s+(?!GLOBAL\b|PASSWORD\b|ROLE\b|DEFAULT\s+ROLE\b))"));
    static const QRegularExpression select = pattern(QStringLiteral(R"(SELECT\b)"));
    return set.match(statement).hasMatch() || select.match(statement).hasMatch();
}

}  // namespace

StatementGroup statementGroup(const QString& statement)
{
    // Statements that never commit: rows of ordinary and temporary tables, and
    // user variables. A file written by SELECT ... INTO OUTFILE is not undone
    // by a rollback.
    static const QRegularExpression data =
        pattern(QStringLiteral(R"((?:INSERT|REPLACE|UPDATE|DELETE|SELECT|CREATE\s+TEMPORARY\s+TABLE|)"
                               R"(DROP\s+TEMPORARY\s+TABLES?)\b)"));
    static const QRegularExpression outfile(QStringLiteral(R"(\bINTO\s+(?:OUTFILE|DUMPFILE)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Statements that commit implicitly and change the definition of tables
    // and stored objects only; TRUNCATE empties a table that no data statement
    // of the same run can have filled again.
    static const QRegularExpression schema = pattern(QStringLiteral(
        R"((?:ALTER\s+TABLE|RENAME\s+TABLES?|TRUNCATE|DROP\s+(?:TABLES?|INDEX|VIEW|TRIGGER|PROCEDURE|FUNCTION)|)"
        R"(CREATE\s+(?:OR\s+REPLACE\s+)?(?:(?:UNIQUE|FULLTEXT|SPATIAL)\s+)?(?:TABLE|INDEX)|)"
        R"((?:CREATE\s+(?:OR\s+REPLACE\s+)?|ALTER\s+)(?:(?:ALGORITHM\s*=\s*\w+|DEFINER\s*=\s*\S+|)"
        R"(SQL\s+SECURITY\s+\w+)\s+)*(?:VIEW|TRIGGER|PROCEDURE|FUNCTION))\b)"));
    // The outfile pattern searches the whole text, quoted strings included. A chance hit there
    // only moves the statement to Alone, which costs a record of its own.
    if (data.match(statement).hasMatch())
        return outfile.match(statement).hasMatch() ? StatementGroup::Alone : StatementGroup::Data;
    if (setsOnlyUserVariables(statement))
        return StatementGroup::Data;
    // The schema pattern wants TABLE directly after CREATE or DROP, apart from the listed
    // modifiers, so the TEMPORARY forms belong to Data alone. A SET that mixes variables and
    // settings matches none of the tests and ends up as Alone.
    if (schema.match(statement).hasMatch())
        return StatementGroup::Schema;
    return StatementGroup::Alone;
}

QString definedTable(const QString& statement)
{
    // Keeps out DROP TEMPORARY TABLE, which is in the Data group but which droppedTables below
    // would accept.
    if (statementGroup(statement) != StatementGroup::Schema)
        return {};
    static const QRegularExpression create =
        pattern(QStringLiteral(R"(CREATE\s+(?:OR\s+REPLACE\s+)?TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?)") + kName);
    // The index name is group 1 and the table group 2: "CREATE UNIQUE INDEX ix ON Rents (a)"
    // captures ix and Rents, and the result is rents. The trigger pattern numbers its groups the
    // same way, so one loop serves both.
    static const QRegularExpression index =
        pattern(QStringLiteral(R"(CREATE\s+(?:OR\s+REPLACE\s+)?(?:(?:UNIQUE|FULLTEXT|SPATIAL)\s+)?INDEX\s+)"
                               R"((?:IF\s+NOT\s+EXISTS\s+)?)")
                + kName + QStringLiteral(R"(\s+(?:USING\s+\w+\s+)?ON\s+)") + kName);
    static const QRegularExpression trigger =
        pattern(QStringLiteral(R"(CREATE\s+(?:OR\s+REPLACE\s+)?(?:DEFINER\s*=\s*\S+\s+)?TRIGGER\s+)"
                               R"((?:IF\s+NOT\s+EXISTS\s+)?)")
                + kName + QStringLiteral(R"(\s+(?:BEFORE|AFTER)\s+(?:INSERT|UPDATE|DELETE)\s+ON\s+)") + kName);
    if (const auto match = create.match(statement); match.hasMatch())
        return bareName(match.captured(1));
    for (const QRegularExpression* re : {&index, &trigger})
        if (const auto match = re->match(statement); match.hasMatch())
            return bareName(match.captured(2));
    bool temporaryOnly = false;
    // A drop of several tables has no single answer; it falls through to the ALTER test, fails
    // that as well and returns empty.
    if (const QStringList dropped = droppedTables(statement, temporaryOnly); dropped.size() == 1)
        return dropped.first();
    static const QRegularExpression alter = pattern(QStringLiteral(R"(ALTER\s+TABLE\s+)") + kName);
    if (const auto match = alter.match(statement); match.hasMatch())
        return bareName(match.captured(1));
    return {};
}

QStringList assignedVariables(const QString& statement)
{
    // The lookbehind rejects a second @ and an @ in the middle of a word, so neither "@@x :=" nor
    // "a@b :=" counts.
    static const QRegularExpression assignment(QStringLiteral(R"((?<![@\w$.])@([\w$.]+)\s*:=)"));
    // A comma is accepted anywhere, not only within SET, so the comparison in "SELECT a, @x = 2"
    // also reports x. That errs on the side of naming too many.
    static const QRegularExpression setTarget(QStringLiteral(R"((?:^\s*SET\s+|,)\s*@([\w$.]+)\s*=)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Captures the whole list after INTO as one text, from which `listed` then takes the single
    // names: "INTO @x, @Y" gives x and y.
    static const QRegularExpression into(QStringLiteral(R"(\bINTO\s+(@[\w$.]+(?:\s*,\s*@[\w$.]+)*))"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listed(QStringLiteral(R"(@([\w$.]+))"));
    QStringList names;
    const auto add = [&](const QString& name) {
        if (!names.contains(name.toLower()))
            names << name.toLower();
    };
    for (const QRegularExpression* re : {&assignment, &setTarget})
        for (auto it = re->globalMatch(statement); it.hasNext();)
            add(it.next().captured(1));
    for (auto it = into.globalMatch(statement); it.hasNext();)
        for (auto name = listed.globalMatch(it.next().captured(1)); name.hasNext();)
            add(name.next().captured(1));
    return names;
}

QStringList connectionStateStatements(const QStringList& finished, UserVariables variables)
{
    QStringList replay;
    // The temporary tables that exist after the statements seen so far, in lower case. It must
    // follow the script's order, since one name can mean a temporary table first and a stored one
    // after the drop.
    QSet<QString> temporary;
    for (const QString& statement : finished) {
        if (const QString created = createdTemporaryTable(statement); !created.isEmpty()) {
            temporary.insert(created);
            replay << statement;
            continue;
        }
        bool temporaryOnly = false;
        if (const QStringList dropped = droppedTables(statement, temporaryOnly); !dropped.isEmpty()) {
            bool allTemporary = true;
            for (const QString& name : dropped)
                allTemporary = allTemporary && temporary.contains(name);
            // A plain DROP TABLE is replayed only when all its names are in the set; otherwise
            // running it again could drop a stored table. Forgetting the names makes later writes
            // to them count as writes to stored tables.
            if (temporaryOnly || allTemporary) {
                for (const QString& name : dropped)
                    temporary.remove(name);
                replay << statement;
            }
            continue;
        }
        if (setsSessionState(statement)) {
            // A SELECT leaves nothing on the connection but the variables it sets.
            static const QRegularExpression select = pattern(QStringLiteral(R"(SELECT\b)"));
            const bool onlyVariables = setsOnlyUserVariables(statement) || select.match(statement).hasMatch();
            // With Restored, "SET @a = 1" is left out but "SET sql_mode = ''" still runs again, as
            // saved variable values do not bring back a setting.
            if (variables == UserVariables::Replayed || !onlyVariables)
                replay << statement;
            continue;
        }
        // Of CREATE TEMPORARY TABLE t, INSERT INTO t and INSERT INTO rents, the first two are
        // replayed; the third changed stored rows and would add them twice.
        if (const QString written = writtenTable(statement); !written.isEmpty() && temporary.contains(written))
            replay << statement;
    }
    return replay;
}

}  // namespace ht::onvarda
