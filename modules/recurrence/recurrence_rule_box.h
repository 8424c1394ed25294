#pragma once
// The controls of a recurrence rule ("Repeat: every n day(s), week(s),
// month(s) or year(s), so many times"), shared by the module's two sheets.
// They show a stored rule and describe the rule they hold in the format of
// core/property/recurrence_exports.h; what they cannot show of a stored rule
// is left at their defaults.

#include <QGroupBox>

class COleDateTime;
class QComboBox;
class QLabel;
class QSpinBox;

namespace recurrence {

class RuleBox : public QGroupBox {
public:
    explicit RuleBox(QWidget* parent);

    void readRule(const QString& rule);
    QString ruleText() const;
    // The page repeats from `start` (on) or no longer repeats (off).
    void setRecurring(const COleDateTime& start, bool on);

private:
    QSpinBox* m_step;
    QComboBox* m_unit;
    QSpinBox* m_count;
    QLabel* m_starts;
};

}  // namespace recurrence
