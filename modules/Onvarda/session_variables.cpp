/*
 * Carries MySQL user variables from one connection to a later one. capture() reads their values
 * from the session with one SELECT, toText() and fromText() turn them into lines for the upgrade
 * log and back, and restoreStatement() builds the SET that gives them back. Each value is kept
 * with its kind, so that an integer, a decimal, a double and a text return as what they were.
 * Values from the server and from saved text both pass valid() before they enter the map.
 */
#include "modules/Onvarda/session_variables.h"

#include "core/db/dbperm.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <QRegularExpression>

namespace ht::onvarda {
namespace {

// A text value is saved as hex, so a tab or line break inside it cannot break up the saved lines.
const QLatin1Char kField('\t');
const QLatin1Char kLine('\n');

bool matches(const char* pattern, const QString& text)
{
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

QString variable(const QString& name) { return QString::fromLatin1("@`") + name + QLatin1Char('`'); }

// MySQL protocol field types of a user variable's value.
QString kindOfType(int type)
{
    // The type comes from the result's column information, because the value's text alone cannot
    // tell the number 5 from the text '5'.
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 8:
    case 9:  // tiny, short, long, longlong, int24
        return QString::fromLatin1("int");
    case 0:
    case 246:  // decimal, new decimal
        return QString::fromLatin1("decimal");
    case 4:
    case 5:  // float, double
        return QString::fromLatin1("real");
    default: return QString::fromLatin1("string");
    }
}

}  // namespace

// restoreStatement() writes names, numbers, character sets and collations into its SQL text as
// they are, so their form is checked here. A kind other than the five listed is refused.
bool SessionVariables::valid(const QString& name, const Value& value)
{
    if (!matches("^[A-Za-z0-9_$.]+$", name))
        return false;
    if (value.kind == QLatin1String("null"))
        return true;
    if (value.kind == QLatin1String("int"))
        return matches("^-?[0-9]+$", value.text);
    if (value.kind == QLatin1String("decimal"))
        return matches("^-?[0-9]+(\\.[0-9]+)?$", value.text);
    if (value.kind == QLatin1String("real"))
        return matches("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$", value.text);
    // Hex digits must come in pairs, one pair for each byte; no digits at all is the empty text.
    if (value.kind == QLatin1String("string"))
        return matches("^([0-9A-Fa-f]{2})*$", value.text) && matches("^[A-Za-z0-9_]+$", value.charset)
            && matches("^[A-Za-z0-9_]+$", value.collation);
    return false;
}

SessionVariables SessionVariables::fromText(const QString& text)
{
    SessionVariables variables;
    for (const QString& line : text.split(kLine, Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(kField);
        // value() gives an empty text for a field that is not there, so a short line can be read
        // before its field count is checked. A saved integer 5 has five fields, the last two of
        // them empty.
        const Value value{fields.value(1), fields.value(2), fields.value(3), fields.value(4)};
        if (fields.size() == 5 && valid(fields.at(0), value))
            variables.m_values.insert(fields.at(0).toLower(), value);
        else
            qWarning("schema upgrade: a saved user variable cannot be restored and is left out");
    }
    return variables;
}

QString SessionVariables::toText() const
{
    QString text;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        text += QStringList{it.key(), it->kind, it->text, it->charset, it->collation}.join(kField) + kLine;
    return text;
}

// Adds to the map or overwrites in it; variables not named here keep the values they had. Names
// differing only in case count once, as MySQL treats them as one variable, and names with other
// characters are passed over. On false, some of the new values may already be in the map.
bool SessionVariables::capture(DBPERM& session, const QStringList& names)
{
    QStringList wanted;
    for (const QString& name : names)
        if (matches("^[A-Za-z0-9_$.]+$", name) && !wanted.contains(name.toLower()))
            wanted << name.toLower();
    if (wanted.isEmpty())
        return true;
    // Each variable's value, and for a text its bytes, character set and collation.
    std::vector<ht::SqlFragment> columns;
    for (const QString& name : wanted) {
        const ht::SqlFragment v = ht::sql("@?", ht::sqlIdentifier(name));
        columns.push_back(ht::sql("?,HEX(?),CHARSET(?),COLLATION(?)", v, v, v, v));
    }
    const ht::SqlFragment sql = ht::sql("SELECT ?", ht::joined(columns, ","));
    session.PerformQuickQuery(sql);
    if (session.LastError() != 0)
        return false;
    CResultSet result = session.GetResult(sql);
    const CRow row = result.GetNextRow();
    if (row.IsEmpty() || row.GetCount() != 4 * wanted.size())
        return false;
    const CColumnList& fields = result.GetColumnList();
    for (int i = 0; i < wanted.size(); ++i) {
        // Four columns belong to each variable: value, hex bytes, character set and collation. The
        // second variable (i = 1) therefore starts at column 4 and has its collation in column 7.
        const int at = 4 * i;
        Value value;
        if (row.IsNull(at)) {
            value.kind = QString::fromLatin1("null");
        } else {
            value.kind = kindOfType(fields.GetColumnInformation(at).type);
            if (value.kind == QLatin1String("string")) {
                value.text = row(at + 1).str();
                value.charset = row(at + 2).str();
                value.collation = row(at + 3).str();
            } else {
                value.text = row(at).str();
            }
        }
        // A value that could not be written back refuses the whole capture, so it is not silently
        // missing when the step resumes.
        if (!valid(wanted.at(i), value))
            return false;
        m_values.insert(wanted.at(i), value);
    }
    return true;
}

QString SessionVariables::restoreStatement() const
{
    QStringList assignments;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        QString literal;
        if (it->kind == QLatin1String("null")) {
            literal = QString::fromLatin1("NULL");
        } else if (it->kind == QLatin1String("string")) {
            // The character set introducer says how to read the bytes without converting them, and
            // COLLATE brings back the collation, which later comparisons of the variable depend
            // on.
            literal = QLatin1Char('_') + it->charset + QLatin1Char(' ');
            literal += ht::sqlBinary(QByteArray::fromHex(it->text.toLatin1()));
            // A real such as 1.5 becomes 1.5e0 below, while 1.5e10 already has its exponent and is
            // used unchanged.
            literal += QString::fromLatin1(" COLLATE `") + it->collation + QLatin1Char('`');
        } else if (it->kind == QLatin1String("real") && !it->text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
            literal = it->text + QString::fromLatin1("e0");  // a double literal, not a decimal
        } else {
            literal = it->text;
        }
        assignments << variable(it.key()) + QString::fromLatin1(" = ") + literal;
    }
    if (assignments.isEmpty())
        return {};
    return QString::fromLatin1("SET ") + assignments.join(QString::fromLatin1(", "));
}

}  // namespace ht::onvarda
