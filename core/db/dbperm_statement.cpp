/*
 * Classifies SQL text by its leading words and a few patterns, without parsing it. The session
 * asks before sending whether the previous answer may serve, after running whether to queue the
 * result, and after a reconnect whether the statement can be repeated. The functions depend on the
 * text alone, so they can be called in any order.
 */
#include "core/db/dbperm_statement.h"

#include "core/text/number.h"

#include <QRegularExpression>

namespace ht {

ResultKind pendingResultKind(const QString& text)
{
    // "SET STATEMENT var=value FOR <statement>" answers as the statement does.
    static const QRegularExpression setStatement(QStringLiteral("^\\s*SET\\s+STATEMENT\\s.*?\\sFOR\\s"),
                                                 QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::DotMatchesEverythingOption);
    // The lazy match stops at the first FOR with white space on both sides, and the rest is
    // classified afresh. "SET STATEMENT max_statement_time=5 FOR SELECT 1" leaves "SELECT 1" and
    // gives Select.
    if (const QRegularExpressionMatch prefix = setStatement.match(text); prefix.hasMatch())
        return pendingResultKind(text.mid(prefix.capturedEnd()));
    // The cut comes before the trim, so leading blanks use up the ten characters: four spaces and
    // SELECT still match, while five leave "selec" and give None.
    const QString head = trim(text.left(10), QStringLiteral(" \t")).toLower();
    if (head.startsWith(QLatin1String("select")))
        return ResultKind::Select;
    if (head.startsWith(QLatin1String("show")) || head.startsWith(QLatin1String("call")))
        return ResultKind::Always;
    // A change that hands back the rows it made or removed.
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The word is searched for in the whole text, quoted values included. Select rather than
    // Always keeps a plain INSERT that merely mentions it from queuing an empty result.
    if ((head.startsWith(QLatin1String("insert")) || head.startsWith(QLatin1String("replace"))
         || head.startsWith(QLatin1String("delete")))
        && text.contains(returning))
        return ResultKind::Select;
    return ResultKind::None;
}

bool isReusableStatement(const QString& text)
{
    // Unlike pendingResultKind, this skips any amount of white space, line breaks included. An
    // empty text, or one opening with a parenthesis, yields an empty word and is not reusable.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    qsizetype end = i;
    while (end < text.size() && text.at(end).isLetter())
        ++end;
    const QStringView word = QStringView(text).mid(i, end - i);
    if (word.compare(QLatin1String("show"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return false;
    // Quoted text is searched too; a false match only costs running the statement again.
    static const QRegularExpression locks(
        QStringLiteral("\\bFOR\\s+UPDATE\\b|\\bLOCK\\s+IN\\s+SHARE\\s+MODE\\b|"
                       "\\b(GET|RELEASE|RELEASE_ALL)_LOCK\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    return !text.contains(locks);
}

bool usesSessionVariable(const QString& text)
{
    // One pass over the text, tracking the open quote so that an @ in a string, such as an e-mail
    // address, does not count.
    QChar quote;  // the open quote, null outside quoted text
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            // A backslash hides the next character, so the quote in 'it\'s' does not close the
            // string; inside backticks it is an ordinary character. A doubled quote closes and
            // reopens at once, which leaves the state right.
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            continue;
        }
        if (c != QLatin1Char('@') || i + 1 >= text.size())
            continue;
        const QChar next = text.at(i + 1);
        // Steps over the second @ and the dotted name, so "@@session.sql_mode, @n" passes the
        // first and returns true at @n.
        if (next == QLatin1Char('@')) {
            // A system variable (@@sql_mode): the connection sets those again itself.
            ++i;
            while (i + 1 < text.size()
                   && (text.at(i + 1).isLetterOrNumber() || text.at(i + 1) == QLatin1Char('_')
                       || text.at(i + 1) == QLatin1Char('.')))
                ++i;
            continue;
        }
        if (next.isLetterOrNumber() || next == QLatin1Char('_') || next == QLatin1Char('$') || next == QLatin1Char('`')
            || next == QLatin1Char('\'') || next == QLatin1Char('"'))
            return true;
    }
    return false;
}

}  // namespace ht
