/*
 * Builds the drawing instructions of a filled text field. textAppearance looks for the font
 * operator in the default appearance, settles a size where none is given, then writes the clip,
 * the font, the start position and the text in that order. The value passes through pdfLiteral and
 * computed numbers through number, so both reach the stream in PDF syntax.
 */
#include "modules/Pelmira/view/text_appearance.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace pelmira {
namespace {

constexpr double kPadding = 2.0;
constexpr double kLeading = 1.15;  // line height in font sizes
constexpr double kAutoMultiLineSize = 10.0;
constexpr double kLargestAutoSize = 12.0;

// Fixed notation, because PDF numbers have no exponent form.
QByteArray number(double value) { return QByteArray::number(value, 'f', 2); }

}  // namespace

QByteArray pdfLiteral(const QString& text)
{
    QByteArray bytes = "(";
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == '(' || code == ')' || code == '\\') {
            bytes += '\\';
            bytes += char(code);
        } else if (code == '\r' || code == '\n') {
            bytes += ' ';
        } else {
            // Goes by UTF-16 units, so a character stored as a surrogate pair gives two question
            // marks.
            bytes += code <= 0xFF ? char(code) : '?';
        }
    }
    return bytes + ')';
}

QByteArray textAppearance(const QString& value, const QByteArray& defaultAppearance, double width, double height,
                          bool multiLine)
{
    static const QRegularExpression fontOperator(QStringLiteral("(/\\S+)\\s+([0-9.]+)\\s+Tf"));
    QByteArray appearance = defaultAppearance;
    double size = 0;
    const QRegularExpressionMatch match = fontOperator.match(QString::fromLatin1(defaultAppearance));
    if (match.hasMatch())
        size = match.captured(2).toDouble();
    if (size <= 0) {
        // For a single line, height 14 gives 10, height 30 is held to 12 and height 6 is raised to
        // 4.
        size = multiLine ? kAutoMultiLineSize : std::clamp(height - 2 * kPadding, 4.0, kLargestAutoSize);
        if (match.hasMatch())
            appearance.replace(match.captured(0).toLatin1(), match.captured(1).toLatin1() + ' ' + number(size) + " Tf");
    }

    QByteArray content = "/Tx BMC\nq\n";
    // Text past the field's edges is cut off, as a reader cuts it.
    content += "1 1 " + number(width - 2) + ' ' + number(height - 2) + " re W n\nBT\n" + appearance + '\n';
    if (multiLine) {
        // Pairs are folded first; otherwise the "\r" left on each line would be drawn as a space.
        const QStringList lines = QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
        content += number(size * kLeading) + " TL\n";
        // With height 50 and size 10 the first base line is at 38.00, and each T* then goes down
        // by the TL of 11.50.
        content += number(kPadding) + ' ' + number(height - kPadding - size) + " Td\n";
        for (qsizetype i = 0; i < lines.size(); ++i)
            content += (i > 0 ? "T* " : "") + pdfLiteral(lines[i]) + " Tj\n";
    } else {
        // Centred on the field's height, as the base line of capitals.
        content += number(kPadding) + ' ' + number((height - size * 0.7) / 2) + " Td\n";
        content += pdfLiteral(value) + " Tj\n";
    }
    content += "ET\nQ\nEMC\n";
    return content;
}

}  // namespace pelmira
