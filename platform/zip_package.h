#pragma once
// A zip archive held in memory: open from bytes, read its comment and
// members, remove and add members, and take the rewritten archive's bytes.

#include <QByteArray>
#include <QList>
#include <stdexcept>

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
    void add(const QByteArray& name, const QByteArray& data);
    // The archive with every change; the package cannot be used afterwards.
    QByteArray close();

private:
    long long index(const QByteArray& name) const;

    zip_source* m_source = nullptr;
    zip* m_archive = nullptr;
    ZipLimits m_limits;
    // What the package has yielded so far, its own bytes included.
    mutable qint64 m_yielded = 0;
};

}  // namespace ht
