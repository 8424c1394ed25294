/*
 * Orders two version strings by turning each into a list of numbers; the first part that differs,
 * from the left, decides.
 */
#include "core/db/server_version.h"

#include <QRegularExpression>

#include <algorithm>

#include <vector>

namespace ht {

namespace {

std::vector<long long> versionParts(const QString& version)
{
    // Anchored at the start: text that does not begin with a number gives no parts.
    static const QRegularExpression numbers(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)*)"));
    std::vector<long long> parts;
    const QRegularExpressionMatch match = numbers.match(version);
    if (match.hasMatch())
        for (const QString& part : match.captured(1).split(QLatin1Char('.')))
            parts.push_back(part.toLongLong());
    return parts;
}

}  // namespace

int compareVersions(const QString& version, const QString& other)
{
    const std::vector<long long> left = versionParts(version);
    const std::vector<long long> right = versionParts(other);
    // Runs to the longer list: 10.5 against 10.5.9 compares 0 with 9 and gives -1.
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const long long a = i < left.size() ? left[i] : 0;
        const long long b = i < right.size() ? right[i] : 0;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

}  // namespace ht
