#pragma once
// The viewer's reading of the data server's datasets: rows of named values,
// base64 values decoded, split CDATA sections joined again.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace ht::reports {

struct DatasetValue {
    QString name;
    QString type;  // "long", "string", "date", ...; empty for values sent as base64 without one
    QString text;
};
using DatasetRow = std::vector<DatasetValue>;

// The rows of a dataset in UTF-8; none when the text is no complete dataset.
std::optional<std::vector<DatasetRow>> readDataset(const QByteArray& utf8);

// The first row's values by name: the parameter dataset's report variables.
std::map<QString, QString> readParameterDataset(const QByteArray& utf8);

}  // namespace ht::reports
