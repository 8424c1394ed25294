/*
 * Keeps a document's pictures as bytes in a map and serves them to Qt's layout by entry name.
 * addPicture and setPicture fill the map, pictureName turns an image source into one of its keys,
 * and loadResource decodes the bytes held there.
 */
#include "controls/documents/html_document.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>

namespace ht {

HtmlDocument::HtmlDocument(QObject* parent) : QTextDocument(parent) {}

QString HtmlDocument::addPicture(const QByteArray& bytes, const QString& suffix)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString ext = plain.match(suffix).hasMatch() ? suffix.toLower() : QStringLiteral("img");
    QString name;
    // setPicture may already have stored an "img_1.png"; the counter then moves on, so that
    // picture is not overwritten.
    do {
        name = QStringLiteral("img_%1.%2").arg(m_nextPicture++).arg(ext);
    } while (m_pictures.count(name));
    m_pictures[name] = bytes;
    return name;
}

bool HtmlDocument::setPicture(const QString& name, const QByteArray& bytes)
{
    if (!isBareName(name))
        return false;
    m_pictures[name] = bytes;
    return true;
}

void HtmlDocument::clearPictures()
{
    m_pictures.clear();
    m_nextPicture = 1;
}

bool HtmlDocument::isBareName(const QString& name)
{
    if (name.isEmpty() || name.size() > 255 || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString HtmlDocument::pictureName(const QString& source) const
{
    static const QString filePrefix = QStringLiteral("file:///");
    QString name = source;
    if (name.startsWith(filePrefix, Qt::CaseInsensitive))
        name = name.mid(filePrefix.size());
    if (!isBareName(name) || !m_pictures.count(name))
        return QString();
    return name;
}

HtmlDocument* HtmlDocument::copy(QObject* parent) const
{
    auto* other = new HtmlDocument(parent);
    // The pictures go in before setHtml, so image requests for the new content find them. Without
    // a parent the caller owns the copy.
    other->m_pictures = m_pictures;
    other->m_nextPicture = m_nextPicture;
    other->setDefaultFont(defaultFont());
    other->setDefaultStyleSheet(defaultStyleSheet());
    other->setHtml(toHtml());
    return other;
}

QVariant HtmlDocument::loadResource(int type, const QUrl& name)
{
    // Never the base: it would read any local file the source names.
    if (type != QTextDocument::ImageResource)
        return QVariant();
    const QString entry = pictureName(name.toString());
    if (entry.isEmpty())
        return QVariant();
    QImage image;
    if (!image.loadFromData(m_pictures.at(entry)))
        return QVariant();
    return image;
}

}  // namespace ht
