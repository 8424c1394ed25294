/*
 * Splits an expression into terms joined by "+", and evaluates it by joining their texts in the
 * same order. parseExpression accepts quoted texts, $P{}, $F{} and $V{} references and plain
 * numbers, and refuses everything else with a reason. evaluateExpression asks its caller's
 * `resolve` for each reference, so the parsed terms hold names and no values.
 */
#include "modules/Reports/viewer/report_expression.h"

namespace ht::reports {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

std::optional<Expression> parseExpression(const QString& text, QString* error)
{
    const auto refuse = [&](const QString& why) -> std::optional<Expression> {
        if (error)
            *error = QStringLiteral("the expression %1 is not one the viewer knows: %2").arg(text.trimmed(), why);
        return std::nullopt;
    };
    Expression terms;
    qsizetype at = 0;
    const qsizetype size = text.size();
    const auto skipBlanks = [&] {
        while (at < size && isBlank(text.at(at)))
            ++at;
    };
    skipBlanks();
    if (at == size)
        return refuse(QStringLiteral("it is empty"));
    // Each pass reads one term and then needs either the end or a "+" with more behind it. `at` is
    // below `size` at the top of every pass, which makes the first read valid.
    for (;;) {
        ExpressionTerm term;
        const QChar first = text.at(at);
        if (first == u'"') {
            ++at;
            bool closed = false;
            while (at < size) {
                const QChar c = text.at(at++);
                if (c == u'"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character with it, so \" does not close the text;
                // besides \n and \t the character stands for itself.
                if (c == u'\\' && at < size) {
                    const QChar escaped = text.at(at++);
                    term.text += escaped == u'n' ? QChar(u'\n') : escaped == u't' ? QChar(u'\t') : escaped;
                    continue;
                }
                term.text += c;
            }
            if (!closed)
                return refuse(QStringLiteral("a text is not closed"));
        } else if (first == u'$' && at + 2 < size && text.at(at + 2) == u'{') {
            const QChar kind = text.at(at + 1);
            if (kind == u'P')
                term.kind = ExpressionTerm::Kind::Parameter;
            else if (kind == u'F')
                term.kind = ExpressionTerm::Kind::Field;
            else if (kind == u'V')
                term.kind = ExpressionTerm::Kind::Variable;
            else
                return refuse(QStringLiteral("$%1 is no reference").arg(kind));
            // In $V{SUM} the kind is at at + 1 and the name starts at at + 3; it runs to the first
            // closing brace, giving "SUM".
            const qsizetype close = text.indexOf(u'}', at + 3);
            if (close < 0)
                return refuse(QStringLiteral("a reference is not closed"));
            term.text = text.mid(at + 3, close - at - 3);
            at = close + 1;
        } else if (first.isDigit() || (first == u'-' && at + 1 < size && text.at(at + 1).isDigit())) {
            // Steps over the first digit or the minus sign, which counts only with a digit right
            // behind it. The number stays text as written, so 1.50 keeps its zero.
            const qsizetype start = at++;
            while (at < size && (text.at(at).isDigit() || text.at(at) == u'.'))
                ++at;
            term.text = text.mid(start, at - start);
        } else {
            return refuse(QStringLiteral("it holds %1").arg(text.mid(at, 20)));
        }
        terms.push_back(std::move(term));
        skipBlanks();
        if (at == size)
            return terms;
        if (text.at(at) != u'+')
            return refuse(QStringLiteral("it holds %1").arg(text.mid(at, 20)));
        ++at;
        skipBlanks();
        if (at == size)
            return refuse(QStringLiteral("it ends with +"));
    }
}

QString evaluateExpression(const Expression& expression,
                           const std::function<QString(ExpressionTerm::Kind, const QString&)>& resolve)
{
    // An expression without terms gives an empty string.
    QString value;
    for (const ExpressionTerm& term : expression)
        value += term.kind == ExpressionTerm::Kind::Text ? term.text : resolve(term.kind, term.text);
    return value;
}

}  // namespace ht::reports
