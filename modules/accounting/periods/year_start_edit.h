#pragma once
// The first month of an accounting year and its year as the last two digits
// after a fixed "20": the year end's new year, a new company's first year.

#include <QDate>
#include <QWidget>

class CParsedEdit;
class QComboBox;

namespace accounting {

class YearStartEdit : public QWidget {
    Q_OBJECT

public:
    explicit YearStartEdit(QWidget* parent = nullptr);

    // January to December, whatever the user's language.
    QComboBox* monthCombo = nullptr;
    CParsedEdit* yearEdit = nullptr;  // digits only

    // The typed two digits (0 for none); 100 or more is no year of the form.
    int yearDigits() const;
    // Empty (year 2000) or a number of at most two digits.
    bool hasValidYear() const;
    // Day 1 of the chosen month of 2000 + the digits.
    QDate firstDay() const;
    void setFirstDay(const QDate& day);
};

}  // namespace accounting
