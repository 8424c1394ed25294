#pragma once
// The typed edits of the employee pages.

#include "controls/parsed_edit.h"

#include <QString>

class QWidget;

namespace payroll {

// An amount edit (two decimals unless `type` says otherwise).
CParsedEdit* amountEdit(QWidget* parent, unsigned long type = 0x04);

// An edit of hours as they are stored: digits and one point with at most two
// decimals ("37.5"); any other character is refused as the typed edits refuse
// one (balloon, notification, beep).
class HoursEdit : public CParsedEdit {
    Q_OBJECT

public:
    explicit HoursEdit(QWidget* parent = nullptr);

protected:
    bool OnChar(QChar ch) override;
};

// The hours of a HoursEdit: shown as stored, and kept as stored until the
// user types in the edit, so that a save of any other field changes no hours;
// once typed, what the edit shows is what is stored.
class HoursField {
public:
    explicit HoursField(CParsedEdit* edit);
    HoursField(const HoursField&) = delete;
    HoursField& operator=(const HoursField&) = delete;

    void show(double stored);
    double value() const;

    // The text `hours` show in the edit: whole hours bare, a fraction with its decimals ("37.5", "2.25").
    static QString text(double hours);

private:
    CParsedEdit* m_edit;
    double m_stored = 0.0;
    QString m_shown;
    bool m_typed = false;
};

}  // namespace payroll
