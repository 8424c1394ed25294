#pragma once
// A zip archive held in memory: open from bytes, read its comment and
// members (with their comments, sizes and encrypted marks), remove and add
// members, and take the rewritten archive's bytes.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <stdexcept>
#include <string>

struct zip;
struct zip_source;

namespace ht {

struct ZipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A package or member larger than its limit: refused before it is read.
struct ZipLimitError : ZipError {
    using ZipError::ZipError;
};

// How much one package may hold. Packages come from files and rows anyone can
// craft, and a small archive may claim members of any size: these are far
// above real letters, pictures and reports and far below what would exhaust
// the client's memory.
struct ZipLimits {
    // The package's own bytes, and every member it yields, together.
    qint64 archive = qint64(256) << 20;
    // One member, as it is unpacked.
    qint64 member = qint64(64) << 20;
};

// One member as the archive lists it.
struct ZipEntry {
    QByteArray name;     // as stored, safe or not
    QByteArray comment;  // as stored
    qint64 size = 0;     // unpacked
    // Packed; -1 for a member added since the package was opened, which is
    // packed only when the package is written.
    qint64 compressedSize = -1;
    bool encrypted = false;
};

class ZipPackage {
public:
    // Throws ZipError when `bytes` is no zip archive, ZipLimitError when they
    // are more than `limits.archive`.
    explicit ZipPackage(const QByteArray& bytes, ZipLimits limits = {});
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // A name a member may have: a relative path that stays inside the
    // package's folder (no "..", no root, no drive, no backslash).
    static bool isSafeName(const QByteArray& name);

    // Names and the comment as stored, byte for byte.
    QByteArray comment() const;
    bool contains(const QByteArray& name) const;
    // Every member's name, in the archive's order, safe or not.
    QList<QByteArray> names() const;
    // Throws ZipError when the member is missing, has no safe name or cannot
    // be read, ZipLimitError when it is larger than `limits.member` or would
    // take what this package yields past `limits.archive`.
    QByteArray read(const QByteArray& name) const;
    void remove(const QByteArray& name);
    void setComment(const QByteArray& comment);
    // Adds or replaces the member, deflated at level 9. Throws ZipError when
    // the name is not safe.
    void add(const QByteArray& name, const QByteArray& data, const QByteArray& comment = QByteArray());

    // Members by their place in the archive as it was opened, from 0; the
    // places of members added or removed since count once it is written.
    // Each throws ZipError for a place that holds no member.
    int entryCount() const;
    ZipEntry entry(int at) const;
    // The member's bytes under the limits of read(), whatever its name: the
    // caller names the file it makes.
    QByteArray readAt(int at) const;
    void removeAt(int at);
    void setEntryComment(int at, const QByteArray& comment);
    // The archive with every change; the package cannot be used afterwards.
    QByteArray close();

private:
    long long index(const QByteArray& name) const;
    QByteArray readIndex(long long at, const std::string& label) const;
    void checkPlace(int at) const;

    zip_source* m_source = nullptr;
    zip* m_archive = nullptr;
    ZipLimits m_limits;
    // Places of the members added since opening: not packed yet.
    QSet<long long> m_added;
    // What the package has yielded so far, its own bytes included.
    mutable qint64 m_yielded = 0;
};

}  // namespace ht
