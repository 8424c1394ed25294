#pragma once
// The credit-check module's export that the person editor calls by name.

#include "core/modules/module_export.h"

#include <QByteArray>

class DBPERM;
class QWidget;
struct PeopleInfoData;

// The modal credit-check dialog on the application; 1 on OK, with the report (HTML) in `report`.
using CreditDlgFn = int (*)(DBPERM* session, QWidget* parent, PeopleInfoData* applicant, QByteArray* report);

namespace ht::varquin {
inline constexpr char kModule[] = "Varquin";
inline constexpr ModuleExport<CreditDlgFn> kCreditDlg{"CreditDlg"};
}  // namespace ht::varquin
