#pragma once
// The T4 return in the tax agency's XML layout: the transmitter record, one
// slip per checked slip and the summary with their totals. Widget-free; the
// caller saves the text (saveT4File).

#include "modules/Payroll/t4/t4_records.h"

#include <QList>
#include <QString>

namespace payroll {

bool isValidTransmitterNumber(const QString& number);
// Why a transmitter number is refused; empty when it is two letters and six digits.
QString transmitterNumberRefusal(const QString& number);

// Eight lower-case letters, drawn anew for every file.
QString newSubmissionReference();

// Fixed, two decimals, padded on the left with "0" to width; longer values whole.
QString t4Amount(double value, int width);

QString t4FileText(const T4Transmitter& transmitter, const QString& reference, const QList<T4SLIP>& slips,
                   const T4SUMMARY& employer);

// UTF-8 without byte-order mark, replacing the file. Refuses a transmitter
// number of the wrong form. On failure nothing is in place and *error says why.
bool saveT4File(const QString& path, const T4Transmitter& transmitter, const QList<T4SLIP>& slips,
                const T4SUMMARY& employer, QString* error);

}  // namespace payroll
