#pragma once
// The files of an attachment note: a zip archive of files, each with a
// comment, held as bytes while the attachments dialog edits it. Every change
// is written at once, so the sizes shown are the archive's own and a change
// that fails leaves the archive as it was. Each file holds a key
// (held_key.h): its place in the stored archive as its id, or, for a file
// added since it was opened, only a serial.

#include "controls/held_key.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace notes {

struct AttachmentFile {
    ht::HeldKey key;
    QString name;  // as stored, with any folder
    QString comment;
    qint64 size = 0;
    qint64 compressedSize = 0;
    bool encrypted = false;
};

class AttachmentArchive {
public:
    // An empty archive.
    AttachmentArchive();

    // The note's stored archive; false, the archive left empty, when the
    // bytes are no archive that can be read.
    bool open(const QByteArray& bytes);

    const std::vector<AttachmentFile>& files() const { return m_files; }
    const AttachmentFile* file(const ht::HeldKey& key) const;

    // Adds `data` under `name`'s last part with `comment`; a name the archive
    // holds already gets " (2)", " (3)"... before its extension, so no file
    // is replaced. False when the archive refused it.
    bool add(const QString& name, const QByteArray& data, const QString& comment);
    // False when one of them is gone or the archive refused; nothing is removed then.
    bool remove(const std::vector<ht::HeldKey>& keys);
    bool setComment(const ht::HeldKey& key, const QString& comment);
    // The file's bytes; nothing when it is gone, encrypted or cannot be read.
    std::optional<QByteArray> read(const ht::HeldKey& key) const;

    // The archive as it is now.
    QByteArray bytes() const { return m_bytes; }

    // The part of a stored name after its last folder, "" when that part
    // names no file of its own ("", "." or "..").
    static QString bareName(const QString& storedName);

private:
    int placeOf(const ht::HeldKey& key) const;
    QString freeName(const QString& name) const;
    // Lists the files of `bytes`, keyed by `keys` in order.
    bool take(const QByteArray& bytes, const std::vector<ht::HeldKey>& keys);

    QByteArray m_bytes;
    std::vector<AttachmentFile> m_files;
};

}  // namespace notes
