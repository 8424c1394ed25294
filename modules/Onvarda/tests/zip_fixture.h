#pragma once
// Zip archives for the tests, made and read with libzip directly.

#include "tests/support/qt_printers.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <utility>
#include <vector>

namespace ht::onvarda::test {

struct ZipContent {
    QByteArray comment;
    QMap<QByteArray, QByteArray> members;  // name -> bytes
};

QByteArray buildZip(const QByteArray& comment, const std::vector<std::pair<QByteArray, QByteArray>>& members);
ZipContent readZip(const QByteArray& archive);

// An FDF as the legal-forms module saves it (UTF-16LE), naming `pdfPath` as its form.
QByteArray fdfNaming(const QString& pdfPath);

// A saved-form package: comment "form.fdf", the FDF naming `pdfPath`, and the
// blank form under `pdfMember` when that is not empty.
QByteArray savedFormPackage(const QString& pdfPath, const QByteArray& pdfMember, const QByteArray& pdf);

// A damaged package: comment "form.fdf" and one stored member "form.fdf"
// holding `data`, whose headers claim `declaredSize` bytes (a zip64 field).
QByteArray packageDeclaringSize(const QByteArray& data, quint64 declaredSize);

}  // namespace ht::onvarda::test
