/*
 * Patches the raw headers of finished zip packages in memory. Both public functions find the
 * central directory through the end record, walk its entries in member order and follow each
 * entry's stored offset to its local header. The edits keep every length, so offsets stay valid
 * while bytes change.
 */
#include "tests/support/any_name_zip.h"

#include "platform/zip_package.h"

#include <stdexcept>

namespace ht::test {

namespace {

// Reads a little-endian number by starting at its highest byte: the bytes 34 12 (hex) give 0x1234.
quint32 zipField(const QByteArray& bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Where the central directory starts; throws when `bytes` end in no plain
// end-of-central-directory record.
qsizetype zipCentralStart(const QByteArray& bytes, const QByteArray& comment)
{
    const qsizetype end = bytes.size() - 22 - comment.size();
    if (end < 0 || !bytes.mid(end).startsWith(QByteArray("PK\x05\x06", 4)))
        throw std::runtime_error("no end of central directory");
    return zipField(bytes, end + 16, 4);
}

// An entry is 46 fixed bytes, then name, extra field and comment, whose lengths sit at 28, 30 and
// 32; a 5-byte name alone puts the next entry 51 bytes on.
qsizetype zipNextCentral(const QByteArray& bytes, qsizetype central)
{
    return central + 46 + zipField(bytes, central + 28, 2) + zipField(bytes, central + 30, 2)
        + zipField(bytes, central + 32, 2);
}

void zipCheckCentral(const QByteArray& bytes, qsizetype central)
{
    if (!bytes.mid(central).startsWith(QByteArray("PK\x01\x02", 4)))
        throw std::runtime_error("no central directory entry");
}

}  // namespace

// Written under safe stand-in names of the same length, then renamed in both
// headers that name each member (names lie outside the compressed data and
// outside every checksum).
QByteArray zipWithAnyNames(const ZipMembers& members, const QByteArray& comment)
{
    ZipPackage package{QByteArray()};
    for (size_t i = 0; i < members.size(); ++i)
        package.add(QByteArray(members[i].first.size(), char('a' + i % 26)), members[i].second);
    package.setComment(comment);
    QByteArray bytes = package.close();

    qsizetype central = zipCentralStart(bytes, comment);
    for (const auto& [name, data] : members) {
        zipCheckCentral(bytes, central);
        const qsizetype local = zipField(bytes, central + 42, 4);
        bytes.replace(central + 46, name.size(), name);
        bytes.replace(local + 30, name.size(), name);
        central = zipNextCentral(bytes, central);
    }
    return bytes;
}

QByteArray zipMarkedEncrypted(QByteArray bytes, int member)
{
    qsizetype central = zipCentralStart(bytes, QByteArray());
    for (int i = 0; i < member; ++i) {
        zipCheckCentral(bytes, central);
        central = zipNextCentral(bytes, central);
    }
    // With `member` equal to the number of entries, the walk stops on the end record, whose
    // signature differs, so this throws.
    zipCheckCentral(bytes, central);
    const qsizetype local = zipField(bytes, central + 42, 4);
    bytes[central + 8] = char(bytes.at(central + 8) | 1);
    bytes[local + 6] = char(bytes.at(local + 6) | 1);
    return bytes;
}

}  // namespace ht::test
