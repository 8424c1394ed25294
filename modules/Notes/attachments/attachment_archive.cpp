/*
 * Keeps a zip archive as bytes beside a list of its files, and changes both only together. A
 * change builds new bytes in a temporary package and hands them, with one key per file in archive
 * order, to take(), which reads them back and stores them only if all of it succeeds. Callers name
 * files by key; placeOf() turns a key into the index that serves both the list and the package.
 * Zip errors are caught here and come back as false or nothing.
 */
#include "modules/Notes/attachments/attachment_archive.h"

#include "platform/zip_package.h"

#include <QFileInfo>

#include <algorithm>

namespace notes {

namespace {

// An archive without files: its end record alone.
QByteArray emptyArchive() { return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'); }

}  // namespace

AttachmentArchive::AttachmentArchive() : m_bytes(emptyArchive()) {}

// Reads the package once to count its entries and number them from 1 with serial 0, then lets
// take() list them. On failure the earlier content is dropped as well, unlike the other changes,
// which leave it in place.
bool AttachmentArchive::open(const QByteArray& bytes)
{
    std::vector<ht::HeldKey> keys;
    try {
        const ht::ZipPackage package(bytes);
        for (int place = 0; place < package.entryCount(); ++place)
            keys.push_back(ht::HeldKey{place + 1, 0});
    } catch (const ht::ZipError&) {
        take(emptyArchive(), {});
        return false;
    }
    if (take(bytes, keys))
        return true;
    take(emptyArchive(), {});
    return false;
}

// Fills a local list first and assigns the members last, so a false return leaves bytes and files
// as they were.
bool AttachmentArchive::take(const QByteArray& bytes, const std::vector<ht::HeldKey>& keys)
{
    std::vector<AttachmentFile> files;
    try {
        const ht::ZipPackage package(bytes);
        // Keys are matched to entries by position alone, so a differing count would give files the
        // wrong keys.
        if (package.entryCount() != int(keys.size()))
            return false;
        for (int place = 0; place < package.entryCount(); ++place) {
            const ht::ZipEntry entry = package.entry(place);
            AttachmentFile file;
            file.key = keys[size_t(place)];
            file.name = QString::fromUtf8(entry.name);
            file.comment = QString::fromUtf8(entry.comment);
            file.size = entry.size;
            file.compressedSize = entry.compressedSize;
            file.encrypted = entry.encrypted;
            files.push_back(file);
        }
    } catch (const ht::ZipError&) {
        return false;
    }
    m_bytes = bytes;
    m_files = std::move(files);
    return true;
}

// The pointer goes into the list, so the next successful change makes it invalid.
const AttachmentFile* AttachmentArchive::file(const ht::HeldKey& key) const
{
    const int place = placeOf(key);
    return place < 0 ? nullptr : &m_files[size_t(place)];
}

// Searches by key rather than computing from the id, since ids are not renumbered: with the first
// of three files removed, ids 2 and 3 sit at places 0 and 1.
int AttachmentArchive::placeOf(const ht::HeldKey& key) const
{
    for (size_t place = 0; place < m_files.size(); ++place)
        if (m_files[place].key.names(key))
            return int(place);
    return -1;
}

QString AttachmentArchive::bareName(const QString& storedName)
{
    // Either slash counts as a separator, whichever comes last. Without one the index is -1, and
    // mid(0) keeps the whole name.
    const qsizetype slash = std::max(storedName.lastIndexOf(QLatin1Char('/')), storedName.lastIndexOf(QLatin1Char('\\')));
    const QString bare = storedName.mid(slash + 1);
    return bare == QLatin1String(".") || bare == QLatin1String("..") ? QString() : bare;
}

// Compares whole stored names, case included, so "docs/plan.txt" does not clash with "plan.txt".
QString AttachmentArchive::freeName(const QString& name) const
{
    const auto taken = [this](const QString& candidate) {
        return std::any_of(m_files.begin(), m_files.end(),
                           [&candidate](const AttachmentFile& f) { return f.name == candidate; });
    };
    if (!taken(name))
        return name;
    // Only the last dot starts the extension: "a.tar.gz" becomes "a.tar (2).gz". A leading dot
    // does not count, so ".profile" becomes ".profile (2)".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + extension;
        if (!taken(candidate))
            return candidate;
    }
}

bool AttachmentArchive::add(const QString& name, const QByteArray& data, const QString& comment)
{
    const QString stored = freeName(bareName(name));
    std::vector<ht::HeldKey> keys;
    for (const AttachmentFile& f : m_files)
        keys.push_back(f.key);
    // The new key goes last, which relies on the package placing an added entry after the existing
    // ones.
    keys.push_back(ht::HeldKey{0, ht::newHeldSerial()});
    try {
        ht::ZipPackage package(m_bytes);
        package.add(stored.toUtf8(), data, comment.toUtf8());
        return take(package.close(), keys);
    } catch (const ht::ZipError&) {
        return false;
    }
}

bool AttachmentArchive::remove(const std::vector<ht::HeldKey>& removed)
{
    // All keys are looked up before anything is changed, so a single missing one refuses the whole
    // removal.
    std::vector<int> places;
    for (const ht::HeldKey& key : removed) {
        const int place = placeOf(key);
        if (place < 0)
            return false;
        places.push_back(place);
    }
    // Collected in archive order, as take() pairs them with the remaining entries by position.
    std::vector<ht::HeldKey> kept;
    for (size_t place = 0; place < m_files.size(); ++place)
        if (std::find(places.begin(), places.end(), int(place)) == places.end())
            kept.push_back(m_files[place].key);
    // An archive left without files is written as one: its end record alone.
    if (kept.empty())
        return take(emptyArchive(), kept);
    try {
        ht::ZipPackage package(m_bytes);
        // From the highest place down, as the places of the rest stay put until the archive is written.
        std::sort(places.rbegin(), places.rend());
        // Sorting through reverse iterators left the places descending: {0, 2} is removed as 2,
        // then 0.
        for (const int place : places)
            package.removeAt(place);
        return take(package.close(), kept);
    } catch (const ht::ZipError&) {
        return false;
    }
}

bool AttachmentArchive::setComment(const ht::HeldKey& key, const QString& comment)
{
    const int place = placeOf(key);
    if (place < 0)
        return false;
    // A comment changes neither the number nor the order of files, so the same keys are passed on.
    std::vector<ht::HeldKey> keys;
    for (const AttachmentFile& f : m_files)
        keys.push_back(f.key);
    try {
        ht::ZipPackage package(m_bytes);
        package.setEntryComment(place, comment.toUtf8());
        return take(package.close(), keys);
    } catch (const ht::ZipError&) {
        return false;
    }
}

std::optional<QByteArray> AttachmentArchive::read(const ht::HeldKey& key) const
{
    const int place = placeOf(key);
    // Encrypted files are turned away before the package is opened.
    if (place < 0 || m_files[size_t(place)].encrypted)
        return std::nullopt;
    try {
        const ht::ZipPackage package(m_bytes);
        return package.readAt(place);
    } catch (const ht::ZipError&) {
        return std::nullopt;
    }
}

}  // namespace notes
