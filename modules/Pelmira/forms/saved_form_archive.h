#pragma once
// The archive a saved form's note holds: the FDF (named by the archive's
// comment), the signature stamp, and the blank form itself or "options.txt"
// naming it by hash. Entries go in in the order they are added.

#include "platform/zip_package.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelmira {

class SavedFormArchive {
public:
    explicit SavedFormArchive(const QString& fdfPath);

    // Adds the file under its own name; false, with the reason in problem(),
    // when it cannot be read or would break the caps every archive read back
    // must meet.
    bool addFile(const QString& path);
    // The signature stamp: left out when there is none or it cannot be read
    // (the form then shows unsigned); false only when it is too large.
    bool addStamp(const QString& path);
    // "options.txt": the blank form's hash and its file name, a line each,
    // written in the temporary folder; false, as addFile, when it cannot be.
    bool addOptions(const QByteArray& formHash, const QString& formPdf);

    // The archive's bytes; none once an entry failed or packing failed.
    std::optional<QByteArray> close();
    const QString& problem() const { return m_problem; }

private:
    bool add(const QString& path, bool optional);

    ht::ZipPackage m_package{QByteArray()};
    ht::ZipLimits m_limits;
    qint64 m_total = 0;
    QString m_problem;
};

// The upper-case hexadecimal SHA-1 of a file's bytes; none when it cannot be read.
std::optional<QByteArray> fileSha1(const QString& path);

}  // namespace pelmira
