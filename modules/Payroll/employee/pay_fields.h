#pragma once
// The typed edits of the employee pages.

class CParsedEdit;
class QWidget;

namespace payroll {

// An amount edit (two decimals unless `type` says otherwise).
CParsedEdit* amountEdit(QWidget* parent, unsigned long type = 0x04);

}  // namespace payroll
