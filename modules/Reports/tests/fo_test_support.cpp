#include "modules/Reports/tests/fo_test_support.h"

namespace reports::test {

QByteArray fieldFile(const FieldRecords& fields, const FieldRecords& clauses)
{
    QByteArray bytes;
    const auto add = [&](int kind, const char* text) {
        bytes += char(kind);
        bytes += char(qstrlen(text));
        bytes += text;
    };
    for (const auto& [kind, text] : fields)
        add(kind, text);
    bytes += char(0xFF);
    for (const auto& [kind, text] : clauses)
        add(kind, text);
    return bytes;
}

}  // namespace reports::test
