#pragma once
// What the suites of print-ready reports share: field files made as the
// report designer stores them.

#include <QByteArray>

#include <utility>
#include <vector>

namespace reports::test {

using FieldRecords = std::vector<std::pair<int, const char*>>;

// The bytes of a field file: each column record, the end mark 0xFF, each clause record.
QByteArray fieldFile(const FieldRecords& fields, const FieldRecords& clauses = {});

}  // namespace reports::test
