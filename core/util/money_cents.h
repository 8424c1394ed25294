#pragma once
// Money counted in whole cents, read from and written as decimal text, so
// that sums of amounts are exact and never pass through binary doubles.

#include <QString>
#include <QStringView>

#include <optional>

// "12.34", "-0.5", "7", "" (none: 0); nullopt for anything else, for more than
// two decimals and for amounts beyond what a qint64 of cents holds.
std::optional<qint64> centsFromText(QStringView text);

// The amount with two decimals ("-12.34", "0.00"); zero is never "-0.00".
QString centsText(qint64 cents);
