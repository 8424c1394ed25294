#pragma once
// The text document of letters and notes. Its pictures are its own: each one is
// held as bytes under a bare entry name ("img_1.png") and shown from there.
// Resource requests are answered from these pictures only; a picture source
// that names a local file, a folder or a web address shows nothing, so stored
// or pasted HTML can never make the program read or fetch anything.

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <map>

namespace ht {

class HtmlDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit HtmlDocument(QObject* parent = nullptr);

    // Takes the picture in under a new entry name ("img_" + number + "." + suffix) and
    // returns that name; a suffix that is not plain letters and digits becomes "img".
    QString addPicture(const QByteArray& bytes, const QString& suffix);
    // Takes the picture in under `name`, which must be a bare name (no folder, no
    // drive, no scheme, not "." or ".."); false when it is not, nothing is kept then.
    bool setPicture(const QString& name, const QByteArray& bytes);
    const std::map<QString, QByteArray>& pictures() const { return m_pictures; }
    // Forgets every picture; new names count from 1 again, as in a new document.
    void clearPictures();

    // The entry name an image source refers to ("img_1.png" or "file:///img_1.png"),
    // or an empty text when the source is not one of this document's pictures.
    QString pictureName(const QString& source) const;
    static bool isBareName(const QString& name);

    // A copy with the same content and pictures, for printing without
    // disturbing the layout of the document on screen.
    HtmlDocument* copy(QObject* parent = nullptr) const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::map<QString, QByteArray> m_pictures;
    int m_nextPicture = 1;
};

}  // namespace ht
