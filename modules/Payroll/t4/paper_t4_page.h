#pragma once
// One page of the paper T4 forms as FDF fields: two slip positions, the
// second's fields named with "-a". The employee's page holds the same slip
// twice, the employer's two slips in a row.

#include "modules/Payroll/t4/t4_records.h"

#include <QMap>
#include <QString>

namespace ht {
class FdfWriter;
}

namespace payroll {

// The page's fields by name, in the order they are written. The second
// position is filled only for a slip that has a last name.
QMap<QString, QString> t4PageFields(const T4SLIP& first, const T4SLIP* second, const T4SUMMARY& employer);

// Writes the fields and the closing that names the form; false when a write failed.
bool WriteT4Fdf(ht::FdfWriter& writer, const T4SLIP& first, const T4SLIP* second, const T4SUMMARY& employer,
                const QString& formFileName);

// The employee's page: the same slip in both positions.
bool WriteT4FdfForEmployee(ht::FdfWriter& writer, const T4SLIP& slip, const T4SUMMARY& employer,
                           const QString& formFileName);

}  // namespace payroll
