#include "controls/documents/merge_fields.h"

#include "controls/documents/html_document.h"
#include "core/image/picture_file.h"
#include "core/text/number.h"
#include "core/util/evaluator.h"
#include "core/util/month_arithmetic.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>

namespace ht {

namespace {

const QString kMergeOpen = QStringLiteral("<<[");
const QString kMergeClose = QStringLiteral("]>>");
const QString kMergeCallClose = QStringLiteral(")]>>");
const QString kMergeSignature = QStringLiteral("Picture Signature");

// Finds `text` at or after `from`, ignoring letter case; a null cursor when there is none.
QTextCursor mergeFind(const QTextDocument& document, const QString& text, int from)
{
    return document.find(text, from);
}

// The field that starts with `opening` and ends with the first `closing` after it.
QTextCursor mergeExtend(const QTextDocument& document, const QTextCursor& opening, const QString& closing)
{
    const QTextCursor end = mergeFind(document, closing, opening.selectionEnd());
    if (end.isNull())
        return end;
    QTextCursor field(opening);
    field.setPosition(opening.selectionStart());
    field.setPosition(end.selectionEnd(), QTextCursor::KeepAnchor);
    return field;
}

// The text between the field's opening and closing marks; false when it lacks either. The field was found
// whatever its letter case; `opening` is checked with `openingCase`.
bool mergeInner(const QTextCursor& field, const QString& opening, const QString& closing,
                Qt::CaseSensitivity openingCase, QString& inner)
{
    const QString text = field.selectedText();
    if (!text.startsWith(opening, openingCase) || !text.endsWith(closing)
        || text.size() < opening.size() + closing.size())
        return false;
    inner = text.mid(opening.size(), text.size() - opening.size() - closing.size());
    return true;
}

// Replaces the field by `value` in the field's own character format.
void mergeReplace(QTextCursor& field, const QString& value)
{
    const QTextCharFormat format = field.charFormat();
    field.insertText(value, format);
}

// The bytes of the signature picture: a local file only, never fetched from elsewhere.
QByteArray mergeReadPicture(const QString& source, QString& suffix)
{
    QString path = source;
    const QUrl url(source);
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        path = url.toLocalFile();
    else if (url.scheme().size() > 1)  // a web address; a one-letter scheme is a drive
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    if (QImage::fromData(bytes).isNull())
        return QByteArray();
    suffix = QFileInfo(path).suffix();
    return bytes;
}

QDate mergeParseDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t, Qt::ISODate);
    const QLocale locale;
    const QString formats[] = {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
                               ht::shortDatePattern(u'/'), QStringLiteral("yyyy/M/d")};
    for (const QString& format : formats) {
        if (date.isValid())
            break;
        date = locale.toDate(t, format);
    }
    return date;
}

bool mergePicturePass(HtmlDocument& document, const FieldMap& fields)
{
    const QString field = kMergeOpen + kMergeSignature + kMergeClose;
    QTextCursor match = mergeFind(document, field, 0);
    if (match.isNull())
        return false;
    QString suffix;
    const QByteArray bytes = mergeReadPicture(fields.value(kMergeSignature), suffix);
    if (bytes.isEmpty())
        return false;
    const QString name = document.addPicture(bytes, suffix);
    bool replaced = false;
    for (; !match.isNull(); match = mergeFind(document, field, match.position())) {
        QTextImageFormat image;
        image.setName(name);
        image.setWidth(120);
        match.insertImage(image);
        replaced = true;
    }
    return replaced;
}

bool mergeKeyPass(HtmlDocument& document, const FieldMap& fields)
{
    bool replaced = false;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // A picture's source is never text of the letter; an empty one clears its field like any empty value.
        if (it.key() == kMergeSignature && !it.value().isEmpty())
            continue;
        const QString field = kMergeOpen + it.key() + kMergeClose;
        for (QTextCursor match = mergeFind(document, field, 0); !match.isNull();
             match = mergeFind(document, field, match.position())) {
            mergeReplace(match, it.value());
            replaced = true;
        }
    }
    return replaced;
}

// Runs `replace` on every field that begins with `opening` (in `openingCase`) and ends with `closing`;
// a field it declines stays and the search goes on after its opening mark.
template <class Replace>
bool mergeCallPass(HtmlDocument& document, const QString& opening, const QString& closing,
                   Qt::CaseSensitivity openingCase, Replace replace)
{
    bool replaced = false;
    QTextCursor match = mergeFind(document, opening, 0);
    while (!match.isNull()) {
        QTextCursor field = mergeExtend(document, match, closing);
        if (field.isNull())
            break;
        QString inner;
        QString value;
        if (mergeInner(field, opening, closing, openingCase, inner) && replace(inner, value)) {
            mergeReplace(field, value);
            replaced = true;
            match = mergeFind(document, opening, field.position());
        } else {
            match = mergeFind(document, opening, match.selectionEnd());
        }
    }
    return replaced;
}

}  // namespace

QStringList MergeFields::datePictures()
{
    const QLocale locale;
    QStringList pictures;
    for (const auto form : {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat})
        pictures << locale.dateFormat(form);
    return pictures;
}

void MergeFields::addDateKeys(FieldMap& fields, const QDateTime& now)
{
    const QLocale locale;
    for (const QString& picture : datePictures()) {
        const QString key = QStringLiteral("Date(") + picture + u')';
        if (!fields.contains(key))
            fields.insert(key, locale.toString(now.date(), picture));
    }
}

bool MergeFields::replace(HtmlDocument& document, const FieldMap& fields, const QDateTime& now)
{
    const QLocale locale;
    bool replaced = mergePicturePass(document, fields);
    replaced |= mergeKeyPass(document, fields);

    // A date field whose text is a date, whatever the case of its name; others are pictures for the pass after
    // the month names. Month names and pictures are taken only where their names are written as here.
    replaced |= mergeCallPass(document, kMergeOpen + QStringLiteral("Date("), kMergeCallClose, Qt::CaseInsensitive,
                              [](const QString& inner, QString& value) {
                                  const QDate date = mergeParseDate(inner);
                                  if (!date.isValid())
                                      return false;
                                  value = date.toString(ht::shortDatePattern(u'/'));
                                  return true;
                              });
    replaced |= mergeCallPass(document, kMergeOpen + QStringLiteral("MonthName("), kMergeCallClose, Qt::CaseSensitive,
                              [](const QString& inner, QString& value) {
                                  // Read as the number it starts with, as a key's value may write it ("3.00").
                                  const int n = CNumber::parseInt(inner);
                                  if (n < 1)
                                      return false;
                                  value = MonthName((n - 1) % 12 + 1);
                                  return true;
                              });
    replaced |= mergeCallPass(document, kMergeOpen + QStringLiteral("Date("), kMergeCallClose, Qt::CaseSensitive,
                              [&](const QString& inner, QString& value) {
                                  if (inner.isEmpty())
                                      return false;
                                  value = locale.toString(now.date(), inner);
                                  return true;
                              });
    replaced |=
        mergeCallPass(document, kMergeOpen, kMergeClose, Qt::CaseSensitive, [&](const QString& inner, QString& value) {
            QString expression = inner;
            int decimals = 2;
            if (expression.startsWith(u'D') && expression.size() > 1 && expression.at(1).isDigit()) {
                decimals = expression.at(1).digitValue();
                expression = expression.mid(2);
            }
            expression.remove(u',');
            double result = 0;
            if (expression.trimmed().isEmpty() || evaluate(expression, &result) != 0)
                return false;
            const double rounded = QString::number(result, 'f', decimals).toDouble();
            // The user's number format with its usual two fractional digits.
            value = locale.toString(rounded, 'f', 2);
            return true;
        });
    return replaced;
}

void AddMenuItem(FieldMap& fields, QMenu* menu, int id, const QString& key, const QString& text, const QString& value)
{
    fields.insert(key, value);
    fields.insert(QStringLiteral("MENU_%1").arg(id), value);
    if (menu)
        menu->addAction(text)->setData(id);
}

QString regroupPostal(const QString& postal)
{
    return postal.size() == 6 ? postal.left(3) + QLatin1Char(' ') + postal.right(3) : postal;
}

QString SignaturePictureFile(const QByteArray& bytes)
{
    // Both files stay in the run's private folder, which goes when the program ends.
    return convertedPictureFile(bytes, QStringLiteral("img"), QString(), QStringLiteral("jpg"), ConversionFiles::Kept);
}

QString customFieldOwner(int recordType)
{
    switch (recordType) {
    case 2:
        return QStringLiteral("Tenant");
    case 3:
        return QStringLiteral("Occupant");
    case 4:
        return QStringLiteral("Unit");
    case 7:
        return QStringLiteral("Building");
    default:
        return QString();
    }
}

}  // namespace ht
