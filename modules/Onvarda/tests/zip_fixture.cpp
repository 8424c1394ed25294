/*
 * Builds and reads zip archives in memory, so the tests need no files on disk. Packages with a
 * valid structure go through libzip: the FDF text is encoded first, then packed with an optional
 * PDF, and the archive's bytes are read back out of libzip's buffer. The package with a false size
 * is instead written field by field, with its own CRC and little-endian helpers. Failures to open,
 * add or write are thrown as std::runtime_error.
 */
#include "modules/Onvarda/tests/zip_fixture.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <zip.h>

namespace ht::onvarda::test {

// Members are added in the vector's order. The finished archive is read back from the same buffer
// source that libzip wrote it to, which is why the source has to outlive the archive.
QByteArray buildZip(const QByteArray& comment, const std::vector<std::pair<QByteArray, QByteArray>>& members)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create a zip");
    // zip_close gives up the archive's reference to the source. This extra one keeps the written
    // bytes alive until they are copied out, and the zip_source_free at the end drops it.
    zip_source_keep(source);
    for (const auto& [name, bytes] : members) {
        // The last argument of zip_source_buffer hands the copy to libzip, which releases it with
        // free, so it must come from malloc. The extra byte keeps the request above zero for an
        // empty member.
        void* copy = std::malloc(size_t(bytes.size()) + 1);
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* member = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        // Without an overwrite flag libzip refuses a name that is already in the archive, so a
        // duplicate member ends in the exception.
        if (zip_file_add(archive, name.constData(), member, ZIP_FL_ENC_RAW) < 0)
            throw std::runtime_error("cannot add to a zip");
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size()));
    // libzip compresses and writes the members here, so the source has nothing to read before this
    // succeeds.
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write a zip");
    zip_source_open(source);
    // The position at the end is the archive's size. The seek back to the start is needed before
    // reading.
    zip_source_seek(source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source);
    zip_source_seek(source, 0, SEEK_SET);
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    zip_source_read(source, out.data(), zip_uint64_t(size));
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    return out;
}

ZipContent readZip(const QByteArray& archiveBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The bytes are borrowed, not copied (the 0 leaves them with the caller), so archiveBytes must
    // stay unchanged until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(archiveBytes.constData(), zip_uint64_t(archiveBytes.size()), 0,
                                                    &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        // A failed open leaves the source with the caller. After a successful one it belongs to
        // the archive, and zip_discard releases it.
        zip_source_free(source);
        throw std::runtime_error("not a zip");
    }
    ZipContent content;
    int length = 0;
    if (const char* comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW))
        content.comment = QByteArray(comment, length);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat);
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        // The name is copied because stat.name points into the archive. The map sorts by name
        // rather than archive order, and of two members with one name the later wins.
        content.members.insert(QByteArray(stat.name), data);
    }
    zip_discard(archive);
    zip_error_fini(&error);
    return content;
}

QByteArray fdfNaming(const QString& pdfPath)
{
    const QString text = QStringLiteral("%FDF-1.2\r\n1 0 obj<</FDF<</Fields[<< /T (name)/V (Jane Roe)>>\r\n"
                                        "<< /T (button1)/APRef << /N << /F (stamp.pdf)/Name (face1)>> >> >>\r\n]/F (")
        + pdfPath + QStringLiteral(")>>\r\n>>\r\nendobj\r\ntrailer\r\n<</Root 1 0 R>>\r\n%%EOF\r\n");
    QByteArray bytes;
    // Each UTF-16 unit goes out low byte first, with no byte order mark: "%" (0x0025) becomes 25
    // 00. A character beyond the basic plane is two units and so four bytes.
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray savedFormPackage(const QString& pdfPath, const QByteArray& pdfMember, const QByteArray& pdf)
{
    std::vector<std::pair<QByteArray, QByteArray>> members{{"form.fdf", fdfNaming(pdfPath)}};
    if (!pdfMember.isEmpty())
        members.emplace_back(pdfMember, pdf);
    return buildZip("form.fdf", members);
}

namespace {

// The width written is that of T, so callers with plain literals name the type. Shifting makes the
// order little-endian on any host: 0x04034b50 comes out as 50 4b 03 04.
template <typename T>
void put(QByteArray& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out.append(char((quint64(value) >> (8 * i)) & 0xff));
}

// The CRC-32 that zip uses, worked out bit by bit without a table. Empty data gives 0.
quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xffffffff;
    for (const char byte : data) {
        // Through quint8 a byte of 0x80 or more changes just the low eight bits; a signed char
        // would be sign-extended over the upper ones.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// The zip64 extra field: id 1, a length of 16 for the two 8-byte values, then the uncompressed
// size before the compressed one, 20 bytes in all.
QByteArray zip64Sizes(quint64 size, quint64 compressed)
{
    QByteArray extra;
    put<quint16>(extra, 1);
    put<quint16>(extra, 16);
    put<quint64>(extra, size);
    put<quint64>(extra, compressed);
    return extra;
}

}  // namespace

// The CRC and the compressed size describe the real data; just the uncompressed size is the
// caller's claim. With 10 bytes of data the local part is 30 + 8 + 20 + 10 = 68 bytes, the central
// one 46 + 8 + 20 = 74 and the end record 22 + 8 = 30.
QByteArray packageDeclaringSize(const QByteArray& data, quint64 declaredSize)
{
    const QByteArray name("form.fdf");
    const quint32 crc = crc32Of(data);
    const QByteArray extra = zip64Sizes(declaredSize, quint64(data.size()));

    QByteArray local;
    put<quint32>(local, 0x04034b50);
    for (quint16 field : {quint16(45), quint16(0), quint16(0), quint16(0), quint16(0)})
        put(local, field);
    put<quint32>(local, crc);
    // All ones in both 32-bit size fields sends the reader to the zip64 extra field for the sizes.
    put<quint32>(local, 0xffffffff);
    put<quint32>(local, 0xffffffff);
    put<quint16>(local, quint16(name.size()));
    put<quint16>(local, quint16(extra.size()));
    local += name + extra + data;

    QByteArray central;
    put<quint32>(central, 0x02014b50);
    for (quint16 field : {quint16(45), quint16(45), quint16(0), quint16(0), quint16(0), quint16(0)})
        put(central, field);
    put<quint32>(central, crc);
    put<quint32>(central, 0xffffffff);
    put<quint32>(central, 0xffffffff);
    put<quint16>(central, quint16(name.size()));
    put<quint16>(central, quint16(extra.size()));
    for (quint16 field : {quint16(0), quint16(0), quint16(0)})
        put(central, field);
    // External attributes, then the offset of the local header, which is 0 because the archive
    // starts with it.
    put<quint32>(central, 0);
    put<quint32>(central, 0);
    central += name + extra;

    QByteArray end;
    put<quint32>(end, 0x06054b50);
    for (quint16 field : {quint16(0), quint16(0), quint16(1), quint16(1)})
        put(end, field);
    put<quint32>(end, quint32(central.size()));
    // The central directory's offset equals the local part's length, so the three parts must be
    // joined in this order.
    put<quint32>(end, quint32(local.size()));
    put<quint16>(end, quint16(name.size()));
    end += name;
    return local + central + end;
}

}  // namespace ht::onvarda::test
