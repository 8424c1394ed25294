#pragma once
// The look of a filled text field: the content of its normal appearance
// stream, drawn in the field's default appearance (font and colour), one line
// or, for a multi-line field, one line of the value after another from the top.

#include <QByteArray>
#include <QString>

namespace pelmira {

// `defaultAppearance` is the field's /DA ("/Helv 0 Tf 0 g"); a font size of
// 0 is chosen to fit. Characters beyond Latin-1 are drawn as "?": the forms'
// fonts are simple fonts with a Latin encoding.
QByteArray textAppearance(const QString& value, const QByteArray& defaultAppearance, double width, double height,
                          bool multiLine);

// The value as the bytes of a PDF literal string, "(", ")" and "\" escaped.
QByteArray pdfLiteral(const QString& text);

}  // namespace pelmira
