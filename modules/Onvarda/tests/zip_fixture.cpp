#include "modules/Onvarda/tests/zip_fixture.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <zip.h>

namespace ht::onvarda::test {

QByteArray buildZip(const QByteArray& comment, const std::vector<std::pair<QByteArray, QByteArray>>& members)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create a zip");
    zip_source_keep(source);
    for (const auto& [name, bytes] : members) {
        void* copy = std::malloc(size_t(bytes.size()) + 1);
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* member = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        if (zip_file_add(archive, name.constData(), member, ZIP_FL_ENC_RAW) < 0)
            throw std::runtime_error("cannot add to a zip");
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size()));
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write a zip");
    zip_source_open(source);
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
    zip_source_t* source =
        zip_source_buffer_create(archiveBytes.constData(), zip_uint64_t(archiveBytes.size()), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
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
        content.members.insert(QByteArray(stat.name), data);
    }
    zip_discard(archive);
    zip_error_fini(&error);
    return content;
}

QByteArray fdfNaming(const QString& pdfPath)
{
    const QString text = QStringLiteral(
                             "%FDF-1.2\r\n1 0 obj<</FDF<</Fields[<< /T (name)/V (Jane Roe)>>\r\n"
                             "<< /T (button1)/APRef << /N << /F (stamp.pdf)/Name (face1)>> >> >>\r\n]/F (") +
                         pdfPath + QStringLiteral(")>>\r\n>>\r\nendobj\r\ntrailer\r\n<</Root 1 0 R>>\r\n%%EOF\r\n");
    QByteArray bytes;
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

}  // namespace ht::onvarda::test
