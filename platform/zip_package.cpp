/*
 * Wraps a libzip archive whose source is a private copy of the package's bytes. Reading by name
 * and by place meets in readIndex, which charges each unpacked member to one running total.
 * Removals, additions and comments are only recorded in the archive handle; close() writes them
 * into the same source and reads the finished bytes back from it. A successful close() gives the
 * handle up, so nothing but the destructor may follow it.
 */
#include "platform/zip_package.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <zip.h>

namespace ht {
namespace {

[[noreturn]] void fail(const char* what, zip_error_t* error)
{
    // The text belongs to the error object, so it is copied into the message before the throw.
    const std::string message = std::string(what) + ": " + (error ? zip_error_strerror(error) : "zip error");
    throw ZipError(message);
}

}  // namespace

ZipPackage::ZipPackage(const QByteArray& bytes, ZipLimits limits) : m_limits(limits), m_yielded(bytes.size())
{
    // The package's own bytes are the first charge on the total: a package of 10 MiB under a limit
    // of 256 MiB leaves 246 MiB for its members.
    if (m_yielded > m_limits.archive)
        throw ZipLimitError("the package is larger than " + std::to_string(m_limits.archive) + " bytes");
    zip_error_t error;
    zip_error_init(&error);
    // The source owns a copy: when the archive is rewritten, libzip may keep
    // parts of the first buffer in the new one and free them with it.
    // A new, empty package has no buffer (libzip takes no ownership of a
    // zero-length one).
    void* copy = nullptr;
    if (!bytes.isEmpty()) {
        copy = std::malloc(size_t(bytes.size()));
        if (!copy)
            throw ZipError("out of memory");
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    }
    m_source = zip_source_buffer_create(copy, zip_uint64_t(bytes.size()), copy ? 1 : 0, &error);
    if (!m_source) {
        // A source that was not created has not taken the copy over.
        std::free(copy);
        zip_error_fini(&error);
        throw ZipError("cannot read the package");
    }
    m_archive = zip_open_from_source(m_source, 0, &error);
    if (!m_archive) {
        // The destructor does not run when the constructor throws, and libzip takes the source
        // over only when opening succeeds, so it is released here.
        zip_source_free(m_source);
        m_source = nullptr;
        // Copied before zip_error_fini, which frees the text.
        const std::string message = std::string("not a zip package: ") + zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipError(message);
    }
    zip_error_fini(&error);
    // Kept past zip_close, which writes the new archive into it.
    zip_source_keep(m_source);
}

ZipPackage::~ZipPackage()
{
    // Discarding drops unwritten changes and the archive's hold on the source; the call below
    // drops the hold taken by zip_source_keep. After close() only the second is left.
    if (m_archive)
        zip_discard(m_archive);
    if (m_source)
        zip_source_free(m_source);
}

QByteArray ZipPackage::comment() const
{
    int length = 0;
    const char* text = zip_get_archive_comment(m_archive, &length, ZIP_FL_ENC_RAW);
    return text ? QByteArray(text, length) : QByteArray();
}

// Answers -1 for an empty name as well as for one the archive does not have, so callers test for a
// negative place.
long long ZipPackage::index(const QByteArray& name) const
{
    if (name.isEmpty())
        return -1;
    return zip_name_locate(m_archive, name.constData(), ZIP_FL_ENC_RAW);
}

bool ZipPackage::contains(const QByteArray& name) const { return index(name) >= 0; }

bool ZipPackage::isSafeName(const QByteArray& name)
{
    // Windows takes a backslash for a separator, which the split at '/' below would not see.
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\'))
        return false;
    // "C:" and "C:file" name a drive of the computer that unpacks them.
    if (name.size() >= 2 && name.at(1) == ':' && std::isalpha(static_cast<unsigned char>(name.at(0))))
        return false;
    // Only a whole part counts: "a/../b" splits into "a", ".." and "b" and is refused, while
    // "a..b" is a single part and passes.
    for (const QByteArray& part : name.split('/'))
        if (part == "..")
            return false;
    return true;
}

void ZipPackage::setComment(const QByteArray& comment)
{
    if (zip_set_archive_comment(m_archive, comment.constData(), zip_uint16_t(comment.size())) != 0)
        fail("cannot set the comment", zip_get_error(m_archive));
}

QList<QByteArray> ZipPackage::names() const
{
    QList<QByteArray> list;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    // A removed member keeps its place until the package is written, but libzip gives no name for
    // it, so it is left out here.
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_RAW))
            list.append(QByteArray(name));
    return list;
}

QByteArray ZipPackage::read(const QByteArray& name) const
{
    // A member whose stored name is refused here can still be read by its place, through readAt.
    if (!isSafeName(name))
        throw ZipError("unsafe member name " + name.toStdString());
    const long long at = index(name);
    if (at < 0)
        throw ZipError("no member " + name.toStdString());
    return readIndex(at, "member " + name.toStdString());
}

QByteArray ZipPackage::readIndex(long long at, const std::string& label) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A member without a recorded size is refused too, since the limits below would have nothing
    // to check.
    if (zip_stat_index(m_archive, zip_uint64_t(at), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        fail("cannot read a member", zip_get_error(m_archive));
    // The claimed size bounds what is read below, so a claim within the limits
    // is all the memory the member can take.
    if (stat.size > zip_uint64_t(m_limits.member))
        throw ZipLimitError(label + " is larger than " + std::to_string(m_limits.member) + " bytes");
    // The check above has bounded the size, so the cast cannot turn a huge claim negative.
    // Subtracting avoids an overflowing sum: with 200 MiB of 256 yielded, a member of 56 MiB still
    // passes and one byte more is refused.
    if (qint64(stat.size) > m_limits.archive - m_yielded)
        throw ZipLimitError("the package yields more than " + std::to_string(m_limits.archive) + " bytes");
    // Closes the member on every way out, the throws below included.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(m_archive, zip_uint64_t(at), 0),
                                                                 &zip_fclose);
    if (!file)
        fail("cannot open a member", zip_get_error(m_archive));
    // The recorded size is only the package's claim: the buffer grows with
    // what the member really yields, and a member that yields another size is damaged.
    QByteArray data;
    char chunk[16384];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
        // Tested before the chunk is appended, so the buffer stays within the claim: for 20000
        // bytes, a first chunk of 16384 leaves room for 3616 more.
        if (got < 0 || zip_uint64_t(data.size()) + zip_uint64_t(got) > stat.size)
            throw ZipError("cannot read " + label);
        if (got == 0)
            break;
        data.append(chunk, qsizetype(got));
    }
    // The member ended before its claimed size.
    if (zip_uint64_t(data.size()) != stat.size)
        throw ZipError("cannot read " + label);
    // Charged once the member is complete, and again on each further read: the same 10 MiB member
    // read twice costs 20 MiB.
    m_yielded += data.size();
    return data;
}

int ZipPackage::entryCount() const { return int(zip_get_num_entries(m_archive, 0)); }

void ZipPackage::checkPlace(int at) const
{
    // The count includes places of removed members, and the missing name tells them apart. With
    // three members, removeAt(1) leaves the count at 3, place 1 is refused and place 2 still means
    // the same member.
    if (at < 0 || at >= entryCount() || !zip_get_name(m_archive, zip_uint64_t(at), ZIP_FL_ENC_RAW))
        throw ZipError("no member at " + std::to_string(at));
}

ZipEntry ZipPackage::entry(int at) const
{
    checkPlace(at);
    ZipEntry entry;
    entry.name = QByteArray(zip_get_name(m_archive, zip_uint64_t(at), ZIP_FL_ENC_RAW));
    zip_uint32_t length = 0;
    if (const char* text = zip_file_get_comment(m_archive, zip_uint64_t(at), &length, ZIP_FL_ENC_RAW))
        entry.comment = QByteArray(text, qsizetype(length));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, zip_uint64_t(at), 0, &stat) != 0)
        fail("cannot read a member", zip_get_error(m_archive));
    // A size the archive does not give keeps the default of ZipEntry: 0 unpacked, -1 packed.
    if (stat.valid & ZIP_STAT_SIZE)
        entry.size = qint64(stat.size);
    // A member added since opening reports its unpacked source as packed.
    if ((stat.valid & ZIP_STAT_COMP_SIZE) && !m_added.contains(at))
        entry.compressedSize = qint64(stat.comp_size);
    entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    return entry;
}

QByteArray ZipPackage::readAt(int at) const
{
    checkPlace(at);
    return readIndex(at, "member " + std::to_string(at));
}

void ZipPackage::removeAt(int at)
{
    checkPlace(at);
    if (zip_delete(m_archive, zip_uint64_t(at)) != 0)
        fail("cannot remove a member", zip_get_error(m_archive));
}

void ZipPackage::setEntryComment(int at, const QByteArray& comment)
{
    checkPlace(at);
    // The length is passed on as 16 bits: 65535 bytes fit, while 65536 would become 0 in the cast
    // below.
    if (comment.size() > 0xFFFF)
        throw ZipError("the comment is too long");
    if (zip_file_set_comment(m_archive, zip_uint64_t(at), comment.constData(), zip_uint16_t(comment.size()), 0)
        != 0)
        fail("cannot set a member's comment", zip_get_error(m_archive));
}

// A name that is not there is no error, unlike an empty place in removeAt. The name is not
// checked, so a member that read() refuses can still be removed.
void ZipPackage::remove(const QByteArray& name)
{
    const long long at = index(name);
    if (at >= 0 && zip_delete(m_archive, zip_uint64_t(at)) != 0)
        fail("cannot remove a member", zip_get_error(m_archive));
}

void ZipPackage::add(const QByteArray& name, const QByteArray& data, const QByteArray& comment)
{
    if (!isSafeName(name))
        throw ZipError("unsafe member name " + name.toStdString());
    // An empty member has no buffer: libzip takes no ownership of a
    // zero-length one, so a copy would leak.
    void* copy = nullptr;
    if (!data.isEmpty()) {
        copy = std::malloc(size_t(data.size()));
        if (!copy)
            throw ZipError("out of memory");
        std::memcpy(copy, data.constData(), size_t(data.size()));
    }
    // libzip reads the data only when the package is written, so it needs a copy that outlives
    // `data`. Ownership moves in two steps, the copy to the source here and the source to the
    // archive below; each failure frees what has not moved yet.
    zip_source_t* source = zip_source_buffer(m_archive, copy, zip_uint64_t(data.size()), copy ? 1 : 0);
    if (!source) {
        std::free(copy);
        fail("cannot add a member", zip_get_error(m_archive));
    }
    // With the overwrite flag, a name already in the archive keeps its place and that place is
    // returned; a new name gets a place at the end.
    const zip_int64_t at = zip_file_add(m_archive, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW);
    if (at < 0) {
        zip_source_free(source);
        fail("cannot add a member", zip_get_error(m_archive));
    }
    if (zip_set_file_compression(m_archive, zip_uint64_t(at), ZIP_CM_DEFLATE, 9) != 0)
        fail("cannot compress a member", zip_get_error(m_archive));
    m_added.insert(at);
    if (!comment.isEmpty())
        setEntryComment(int(at), comment);
}

QByteArray ZipPackage::close()
{
    if (zip_close(m_archive) != 0)
        fail("cannot write the package", zip_get_error(m_archive));
    // A successful zip_close has freed the handle, so the destructor must not discard it again.
    // After a failure it stays set and the destructor discards it.
    m_archive = nullptr;
    QByteArray out;
    if (zip_source_open(m_source) != 0)
        fail("cannot read the written package", zip_source_error(m_source));
    if (zip_source_seek(m_source, 0, SEEK_END) == 0) {
        const zip_int64_t size = zip_source_tell(m_source);
        zip_source_seek(m_source, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            if (zip_source_read(m_source, out.data(), zip_uint64_t(size)) != size)
                out.clear();
        }
    }
    // A failed seek or a short read leaves `out` empty, so the source is closed on one path before
    // the single check below.
    zip_source_close(m_source);
    if (out.isEmpty())
        throw ZipError("cannot read the written package");
    return out;
}

}  // namespace ht
