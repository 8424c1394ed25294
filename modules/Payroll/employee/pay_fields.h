#pragma once
// The typed edits of the employee pages.

#include <QString>

class CParsedEdit;
class QWidget;

namespace payroll {

// An amount edit (two decimals unless `type` says otherwise).
CParsedEdit* amountEdit(QWidget* parent, unsigned long type = 0x04);

// Hours in an edit that takes whole numbers only. Hours stored with a
// fraction (37.5, from older or imported data) are shown whole, but they
// stay as stored until the user types in the edit: a save of any other field
// must not change every later pay.
class WholeHours {
public:
    explicit WholeHours(CParsedEdit* edit);
    WholeHours(const WholeHours&) = delete;
    WholeHours& operator=(const WholeHours&) = delete;

    void show(double stored);
    double value() const;

private:
    CParsedEdit* m_edit;
    double m_stored = 0.0;
    QString m_shown;
    bool m_typed = false;
};

}  // namespace payroll
