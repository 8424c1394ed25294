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

class ZipPackage {
public:
    // Throws ZipError when `bytes` is no zip archive.
    explicit ZipPackage(const QByteArray& bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Names and the comment as stored, byte for byte.
    QByteArray comment() const;
    bool contains(const QByteArray& name) const;
    // Every member's name, in the archive's order.
    QList<QByteArray> names() const;
    // Throws ZipError when the member is missing or cannot be read.
    QByteArray read(const QByteArray& name) const;
    void remove(const QByteArray& name);
    void setComment(const QByteArray& comment);
    // Adds or replaces the member, deflated at level 9.
    void add(const QByteArray& name, const QByteArray& data);
    // The archive with every change; the package cannot be used afterwards.
    QByteArray close();

private:
    long long index(const QByteArray& name) const;

    zip_source* m_source = nullptr;
    zip* m_archive = nullptr;
};

}  // namespace ht
