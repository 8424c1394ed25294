#include "modules/Reports/fo/report_field_file.h"

namespace ht::reports {

std::vector<FieldRecord> readFieldFile(const QByteArray& bytes)
{
    std::vector<FieldRecord> records;
    bool clauses = false;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int kind = static_cast<signed char>(bytes[at]);
        ++at;
        if (!clauses && kind == -1) {
            clauses = true;
            continue;
        }
        if (at >= bytes.size())
            break;
        const int length = static_cast<unsigned char>(bytes[at]);
        ++at;
        if (at + length > bytes.size())
            break;
        if (kind >= 0 && kind < kReportKinds)
            records.push_back({kind, clauses, QString::fromLatin1(bytes.constData() + at, length)});
        at += length;
    }
    return records;
}

}  // namespace ht::reports
