/*
 * Pairs a month box with a two-digit year field and turns them into day 1 of that month in this
 * century, and back. The date is built from whatever the field holds, so its text has to pass
 * hasValidYear before firstDay means anything.
 */
#include "modules/accounting/periods/year_start_edit.h"

#include "controls/month_box.h"
#include "controls/parsed_edit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace accounting {

YearStartEdit::YearStartEdit(QWidget* parent) : QWidget(parent)
{
    monthCombo = new QComboBox(this);
    ht::addMonthNames(monthCombo);
    yearEdit = new CParsedEdit(this);
    yearEdit->SetType(2);
    yearEdit->setMaximumWidth(60);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(monthCombo);
    layout->addWidget(new QLabel(QStringLiteral("20"), this));
    layout->addWidget(yearEdit);
    layout->addStretch();
}

int YearStartEdit::yearDigits() const { return yearEdit->text().toInt(); }

bool YearStartEdit::hasValidYear() const
{
    const QString text = yearEdit->text().trimmed();
    if (text.isEmpty())
        return true;
    // toInt alone reads "1a" or an overflow as 0, which would name year 2000.
    bool number = false;
    const int digits = text.toInt(&number);
    return number && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) && digits < 100;
}

// The box counts months from 0: index 6 with "25" gives 1 July 2025.
QDate YearStartEdit::firstDay() const { return QDate(2000 + yearDigits(), monthCombo->currentIndex() + 1, 1); }

void YearStartEdit::setFirstDay(const QDate& day)
{
    monthCombo->setCurrentIndex(day.month() - 1);
    // Only the last two digits survive, so 2025 becomes "25"; the century is always read back as
    // 20.
    yearEdit->setText(day.toString(QStringLiteral("yy")));
}

}  // namespace accounting
