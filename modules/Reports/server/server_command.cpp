/*
 * Recognises a viewer command by its opening words, runs it and sends one reply. answerCommand()
 * tests the prefixes in order: SQL statements go through freshResult() and are answered with their
 * rows, while the other known commands end in parameters(), which may first change the report
 * variables. Database work is done within a ConnectionTurn, so that statements which belong
 * together stay together. afterReply() is called with the same text once the reply is out and does
 * the slow part of "send".
 */
#include "modules/Reports/server/server_command.h"

#include "core/db/connection_turn.h"
#include "core/db/dbperm.h"
#include "core/db/dbperm_query_log.h"
#include "core/records/sql_statement.h"
#include "core/text/string_printf.h"
#include "modules/Reports/mail/report_mail.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_connection.h"
#include "modules/Reports/server/report_dataset.h"

namespace ht::reports {

namespace {

// The text is cut to 20 characters before it is trimmed, so leading blanks use up part of the
// window. "select 'fake_data'" has 18 characters and is still recognised after two blanks; after
// three it matches only as a plain "select".
QString commandWord(const QString& text)
{
    QString word = text.left(20).toLower();
    qsizetype from = 0;
    qsizetype to = word.size();
    auto blank = [&](qsizetype i) { return word[i] == QLatin1Char(' ') || word[i] == QLatin1Char('\t'); };
    while (from < to && blank(from))
        ++from;
    while (to > from && blank(to - 1))
        --to;
    return word.mid(from, to - from);
}

// Runs `text` for its result. The viewer must see the rows as they are now,
// never the session's copy of an identical earlier statement.
CResultSet freshResult(DBPERM& session, const QString& text)
{
    session.ForgetLastQuery();
    // A failed statement gives an empty result, which tests false in fillAllMyAccounts() and
    // becomes an empty dataset in answerCommand().
    if (!session.PerformQuickQuery(text))
        return CResultSet();
    return session.GetResult(text);
}

// The parameter dataset after `change`, both under the variables' one lock, so
// that no other connection's change comes between.
bool parameters(const CommandContext& context, const std::function<void(std::map<QString, QString>&)>& change = {})
{
    // The socket and the variables must be set here, while the session may still be null. The
    // result is true so that callers can return it as "command known".
    SendParameterDataset(*context.socket, context.session, *context.variables, change);
    return true;
}

// Reads "name=value" pieces, split at the first "=", so "a=b=c" sets a to "b=c". A piece without
// "=" serves as both name and value, and a later piece overrides an earlier one of the same name.
void setVariables(const QString& rest, std::map<QString, QString>& values)
{
    for (const QString& piece : SplitText(rest)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? piece : piece.left(equals);
        const QString value = equals < 0 ? piece : piece.mid(equals + 1);
        if (piece.startsWith(QLatin1String("HT_Date"))) {
            // A date is taken only with a year in 19xx or 20xx and its first hyphen at index 4:
            // "2024-03-15" passes, "15/03/2024" does not. A refused date leaves the variable's
            // former value in place.
            const bool dated = (value.startsWith(QLatin1String("20")) || value.startsWith(QLatin1String("19"))) &&
                               value.indexOf(QLatin1Char('-')) == 4;
            if (!dated)
                continue;
        } else if (piece.contains(QLatin1String("HT_Date"))) {
            // Pieces that mention HT_Date anywhere but at their start are dropped, for instance
            // one with a blank before the name.
            continue;
        }
        values[name.trimmed()] = value.trimmed();
    }
    // Erased after the loop, so that neither an earlier value nor one from this command remains.
    values.erase(QStringLiteral("HT_DirectPrint"));
}

// Runs the statement that sets the connection's @account variables and the
// query that reads them in one turn, so no other statement comes between.
// A failed query leaves "allmyaccounts" as it was.
void fillAllMyAccounts(DBPERM* session, const QString& text, std::map<QString, QString>& values)
{
    if (!session)
        return;
    // The turn spans both statements because @account and its companions live in the database
    // connection, where another statement could overwrite them.
    const ht::ConnectionTurn turn;
    session->ForgetLastQuery();
    session->PerformQuickQuery(text);
    CResultSet result =
        freshResult(*session,
                    ht::sql("SELECT id FROM chartofaccounts where accountnumber BETWEEN (SELECT accountnumber FROM "
                            "chartofaccounts where id=@account) and (SELECT accountnumber from chartofaccounts "
                            "where id=@accountend) AND companyid IN (0,@accountcompanyid) AND @account is not "
                            "null and @accountend is not null"));
    if (!result)
        return;
    QString accounts;
    // Each id gets a comma in front: 50 and 60 give ",50,60". A query without rows, as when
    // @account is null, still stores an empty text.
    while (const CRow row = result.GetNextRow())
        accounts += QLatin1Char(',') + row(0).str();
    values[QStringLiteral("allmyaccounts")] = accounts;
}

}  // namespace

QStringList SplitText(const QString& rest)
{
    // Splitting an empty text would give one empty piece rather than none.
    if (rest.isEmpty())
        return {};
    QStringList pieces = rest.split(QLatin1Char(';'));
    // Only one final separator is dropped: "a;;b;" gives "a", "" and "b".
    if (!pieces.isEmpty() && rest.endsWith(QLatin1Char(';')))
        pieces.removeLast();
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces[i].size() >= 500)
            return pieces.mid(0, i);
    return pieces;
}

bool answerCommand(const QString& text, const CommandContext& context)
{
    const QString word = commandWord(text);
    if (word.startsWith(QLatin1String("break")))
        return parameters(context);
    if (word.startsWith(QLatin1String("habitrack"))) {
        if (context.openLink)
            context.openLink(text);
        return parameters(context);
    }
    // Must be tested before the general "select" below, which would match it too and answer with
    // rows instead of the parameter dataset.
    if (word.startsWith(QLatin1String("select 'fake_data'"))) {
        return parameters(context, [&](std::map<QString, QString>& values) {
            fillAllMyAccounts(context.session, text, values);
        });
    }
    // "set ht variables" has 16 characters, and 17 also skips the separator after it. The
    // arguments come from the original text, so their case is kept.
    if (word.startsWith(QLatin1String("set ht variables")))
        return parameters(context, [&](std::map<QString, QString>& values) { setVariables(text.mid(17), values); });
    if (word.startsWith(QLatin1String("send")))
        return parameters(context);
    if (word.startsWith(QLatin1String("select")) || word.startsWith(QLatin1String("create"))
        || word.startsWith(QLatin1String("call"))) {
        StringPrintfCout(QStringLiteral("select query: %s\n"), text);
        if (ht::QueryLog::enabled())
            ht::QueryLog::append(QStringLiteral("select query: ") + text);
        QByteArray dataset;
        // Without a session the viewer still gets a reply, the dataset of an empty result.
        if (!context.session) {
            dataset = BuildResultDatasetUtf8(CResultSet());
        } else {
            // The turn ends before the reply goes out: nothing waits on the viewer while the connection is held.
            const ht::ConnectionTurn turn;
            dataset = BuildResultDatasetUtf8(freshResult(*context.session, text));
        }
        SendInChunks(*context.socket, dataset, ReplyKind::Result);
        return true;
    }
    return false;
}

void afterReply(const QString& text, const CommandContext& context)
{
    // The mail works from a snapshot, so other connections can go on changing the variables while
    // it is sent.
    if (context.variables && commandWord(text).startsWith(QLatin1String("send")))
        mailReport(context.session, context.variables->snapshot(), text);
}

}  // namespace ht::reports
