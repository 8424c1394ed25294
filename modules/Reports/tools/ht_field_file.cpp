// ht_field_file: writes the field file of a print-ready report that comes
// with the program from the text its folder keeps, for the build to put into
// the program folder beside the report's other files.
//
//   ht_field_file FIELDS_TXT REPORT_XML
//
// Exit status 0 once REPORT_XML is written; 1, with the reason on standard
// error, when the text cannot be read or is no field file.

#include "modules/Reports/fo/report_field_file.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: ht_field_file FIELDS_TXT REPORT_XML\n", stderr);
        return 1;
    }
    const QString from = QString::fromLocal8Bit(argv[1]);
    const QString to = QString::fromLocal8Bit(argv[2]);
    QFile text(from);
    if (!text.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ht_field_file: %s cannot be read\n", argv[1]);
        return 1;
    }
    QString problem;
    const auto records = ht::reports::readFieldText(text.readAll(), &problem);
    if (!records) {
        std::fprintf(stderr, "ht_field_file: %s: %s\n", argv[1], qPrintable(problem));
        return 1;
    }
    QSaveFile file(to);
    const QByteArray bytes = ht::reports::writeFieldFile(*records);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "ht_field_file: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
