/*
 * Builds the controls for a repetition rule and converts between them and a text such as EVERY 2
 * WEEK;COUNT 10. readRule parses a stored text into the controls, ruleText writes their current
 * values back in the same form, and setRecurring enables the group and shows the start date. The
 * group starts disabled, and reading a rule does not enable it.
 */
#include "modules/recurrence/recurrence_rule_box.h"

#include "platform/ole_date_time.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>

// Texts are made with QString::fromLatin1, not as literals: a literal's
// characters stay in this module's memory, and a text the caller keeps
// must outlive the module, which is freed after the call.
namespace recurrence {

namespace {

// Same order as the items of m_unit: the combo index selects the keyword, so both lists and the
// pattern in readRule must change together.
const char* const kRuleUnits[] = {"DAY", "WEEK", "MONTH", "YEAR"};

}  // namespace

RuleBox::RuleBox(QWidget* parent) : QGroupBox(QString::fromLatin1("Repeat"), parent)
{
    setObjectName(QString::fromLatin1("repeatBox"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QString::fromLatin1("Every"), this));
    m_step = new QSpinBox(this);
    m_step->setObjectName(QString::fromLatin1("repeatStep"));
    m_step->setRange(1, 999);
    row->addWidget(m_step);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QString::fromLatin1("repeatUnit"));
    m_unit->addItems({QString::fromLatin1("Day(s)"), QString::fromLatin1("Week(s)"), QString::fromLatin1("Month(s)"),
                      QString::fromLatin1("Year(s)")});
    m_unit->setCurrentIndex(2);
    row->addWidget(m_unit);
    row->addWidget(new QLabel(QString::fromLatin1("Times (0 for ever)"), this));
    m_count = new QSpinBox(this);
    m_count->setObjectName(QString::fromLatin1("repeatCount"));
    m_count->setRange(0, 9999);
    row->addWidget(m_count);
    m_starts = new QLabel(this);
    m_starts->setObjectName(QString::fromLatin1("repeatStart"));
    row->addWidget(m_starts);
    row->addStretch();
    setEnabled(false);
}

void RuleBox::readRule(const QString& rule)
{
    // Anchored at the start only, so whatever follows the unit is ignored: "every 2 weeks" still
    // gives 2 and WEEK.
    static const QRegularExpression every(QString::fromLatin1("^\\s*EVERY\\s+(\\d+)\\s+(DAY|WEEK|MONTH|YEAR)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression count(QString::fromLatin1(";\\s*COUNT\\s+(\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch interval = every.match(rule);
    // Without a leading EVERY part the controls keep their values, even if a COUNT is present.
    if (!interval.hasMatch())
        return;
    // The spin box clamps to its range: 0 becomes 1 and 5000 becomes 999.
    m_step->setValue(interval.captured(1).toInt());
    for (int i = 0; i < 4; ++i) {
        if (interval.captured(2).compare(QLatin1String(kRuleUnits[i]), Qt::CaseInsensitive) == 0)
            m_unit->setCurrentIndex(i);
    }
    const QRegularExpressionMatch times = count.match(rule);
    if (times.hasMatch())
        m_count->setValue(times.captured(1).toInt());
}

QString RuleBox::ruleText() const
{
    QString text =
        QString::fromLatin1("EVERY %1 %2").arg(m_step->value()).arg(QLatin1String(kRuleUnits[m_unit->currentIndex()]));
    // A count of 0 means no end and is left out, so a rule without COUNT reads back as the default
    // 0.
    if (m_count->value() > 0)
        text += QString::fromLatin1(";COUNT %1").arg(m_count->value());
    return text;
}

void RuleBox::setRecurring(const COleDateTime& start, bool on)
{
    setEnabled(on);
    m_starts->setText(on && start.GetStatus() == COleDateTime::valid
                          ? QString::fromLatin1("starting ") + ht::shortDateText(start.toQDateTime().date())
                          : QString());
}

}  // namespace recurrence
