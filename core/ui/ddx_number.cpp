/*
 * Moves one value between an edit field and a variable, in the direction m_bSaveAndValidate gives:
 * false shows the value, true reads the field back. The number overloads differ in type and range
 * and share two templates, which call PrepareEditCtrl() and then either format the value or hand
 * the text to readInteger() or readFloating(). These readers return no value for a text they
 * refuse, and the templates turn that into Fail(). Fail() must not return, since the code behind
 * it uses the result unchecked.
 */
#include "core/ui/ddx_number.h"

#include "core/text/number.h"
#include "platform/data_exchange.h"
#include "platform/ole_date_time.h"

#include <QLineEdit>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Only the first 31 characters of a field are read.
constexpr qsizetype kMaxFieldText = 31;
constexpr qint64 kBeyondAnyRange = 100'000'000'000;

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }
// ASCII digits only, so that subtracting '0' in readInteger() gives 0 to 9; digits of other
// scripts end the number.
bool isDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype skipSpaces(const QString& text, qsizetype i)
{
    while (i < text.size() && isSpaceOrTab(text[i]))
        ++i;
    return i;
}

// A decimal integer filling the field apart from blanks around it. Values
// outside [low, high] fail instead of being clamped, so that a long number is
// never stored as some other number.
std::optional<qint64> readInteger(const QString& field, bool isSigned, qint64 low, qint64 high)
{
    const QString text = field.left(kMaxFieldText);
    qsizetype i = skipSpaces(text, 0);
    // Position of the sign or first digit. The zero check below needs it: "0" and "007" pass,
    // while "", "abc", "-0" and "+0" fail.
    const qsizetype first = i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        if (negative && !isSigned)
            return std::nullopt;
        ++i;
    }
    qint64 value = 0;
    // Growth stops at twelve digits at most, so 31 digits cannot overflow qint64. 4294967296 is
    // still read exactly and then fails the unsigned range.
    for (; i < text.size() && isDecimalDigit(text[i]); ++i) {
        // Past every 32-bit value the range check fails anyway; stop growing.
        if (value < kBeyondAnyRange)
            value = value * 10 + (text[i].unicode() - u'0');
    }
    // Zero read from a text that does not begin with '0' means no number (or "-0").
    if (value == 0 && !(first < text.size() && text[first] == u'0'))
        return std::nullopt;
    // Blanks may follow the digits, nothing else: "12 " passes, "12a" and "1 2" fail.
    if (skipSpaces(text, i) != text.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// A decimal floating-point number filling the field apart from blanks.
std::optional<double> readFloating(const QString& field)
{
    const QString text = field.left(kMaxFieldText);
    const qsizetype first = skipSpaces(text, 0);
    qsizetype i = first;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Counts digits on both sides of the point, so that "5." and ".5" have the form of a number
    // and "." or "-" do not.
    int digits = 0;
    for (; i < text.size() && isDecimalDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.')
        for (++i; i < text.size() && isDecimalDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        i = first;
    else if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        // The exponent is taken only when a digit follows it. In "1e+" i stays at the 'e', and the
        // check for trailing text then refuses the field.
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < text.size() && isDecimalDigit(text[j])) {
            while (j < text.size() && isDecimalDigit(text[j]))
                ++j;
            i = j;
        }
    }
    const double value = digits == 0 ? 0.0 : CNumber::parseDouble(text.mid(first, i - first));
    // As in readInteger(), a zero has to begin with '0': "0.00" passes, "-0" and ".0" fail.
    if (value == 0.0 && !(first < text.size() && text[first] == u'0'))
        return std::nullopt;
    if (skipSpaces(text, i) != text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template <typename T>
void exchangeInteger(CDataExchange* pDX, QLineEdit* edit, T& value, bool isSigned, qint64 low, qint64 high)
{
    pDX->PrepareEditCtrl(edit);
    if (!pDX->m_bSaveAndValidate) {
        // A quint8 is promoted to int here, so 65 shows as "65" and not as a letter.
        edit->setText(QString::number(value));
        return;
    }
    const std::optional<qint64> read = readInteger(edit->text(), isSigned, low, high);
    if (!read)
        pDX->Fail();
    // Reached only with a value inside the caller's range, so the cast loses nothing; a refused
    // field leaves the variable as it was.
    value = T(*read);
}

template <typename T>
void exchangeFloating(CDataExchange* pDX, QLineEdit* edit, T& value, double highest)
{
    pDX->PrepareEditCtrl(edit);
    if (!pDX->m_bSaveAndValidate) {
        // Showing and then saving rounds the variable: 3.14159 shows as 3.14 and is read back as
        // 3.14.
        edit->setText(CNumber::toString(double(value), 2));
        return;
    }
    const std::optional<double> read = readFloating(edit->text());
    // Compared as double before the cast: 1e39 fails for a float instead of being converted out of
    // range.
    if (!read || std::fabs(*read) > highest)
        pDX->Fail();
    value = T(*read);
}

}  // namespace

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, quint8& value)
{
    exchangeInteger(pDX, edit, value, false, 0, 255);
}

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, short& value)
{
    exchangeInteger(pDX, edit, value, true, std::numeric_limits<short>::min(), std::numeric_limits<short>::max());
}

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, int& value)
{
    exchangeInteger(pDX, edit, value, true, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, unsigned int& value)
{
    exchangeInteger(pDX, edit, value, false, 0, std::numeric_limits<unsigned int>::max());
}

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, float& value)
{
    exchangeFloating(pDX, edit, value, std::numeric_limits<float>::max());
}

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, double& value)
{
    exchangeFloating(pDX, edit, value, std::numeric_limits<double>::max());
}

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, QString& value)
{
    pDX->PrepareEditCtrl(edit);
    if (pDX->m_bSaveAndValidate)
        value = edit->text();
    else
        edit->setText(value);
}

void DDX_TextNMB(CDataExchange* pDX, QLineEdit* edit, COleDateTime& value)
{
    pDX->PrepareEditCtrl(edit);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(value.Format());
        return;
    }
    // Parses straight into the variable, so unlike the numbers a refused text changes it.
    if (!value.ParseDateTime(edit->text())) {
        // The zero date reads as null from the server; typed here it is no date at all.
        if (value.GetStatus() == COleDateTime::null)
            value.SetStatus(COleDateTime::invalid);
        pDX->Fail();
    }
}
