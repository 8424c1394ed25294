// The module "recurrence": the sheet that hosts a page and the rule of its
// repetition (export "Recurrence").

#include "core/property/recurrence_exports.h"
#include "platform/ole_date_time.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <map>

// Texts are made with QString::fromLatin1, not as literals: a literal's
// characters stay in this module's memory, and a text the caller keeps
// must outlive the module, which is freed after the call.
namespace {

const char* const kRuleUnits[] = {"DAY", "WEEK", "MONTH", "YEAR"};

class RecurrenceSheetDialog : public QDialog, public ht::recurrence::RecurrenceSheet {
public:
    RecurrenceSheetDialog(ht::recurrence::RecurrencePage* page, const QString& rule, bool withApply, bool withRule)
        : m_page(page)
    {
        setObjectName(QString::fromLatin1("recurrenceSheet"));
        setWindowTitle(QString::fromLatin1("Transaction"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(page->pageWidget());

        m_ruleBox = new QGroupBox(QString::fromLatin1("Repeat"), this);
        m_ruleBox->setObjectName(QString::fromLatin1("repeatBox"));
        auto* ruleRow = new QHBoxLayout(m_ruleBox);
        ruleRow->addWidget(new QLabel(QString::fromLatin1("Every"), m_ruleBox));
        m_step = new QSpinBox(m_ruleBox);
        m_step->setObjectName(QString::fromLatin1("repeatStep"));
        m_step->setRange(1, 999);
        ruleRow->addWidget(m_step);
        m_unit = new QComboBox(m_ruleBox);
        m_unit->setObjectName(QString::fromLatin1("repeatUnit"));
        m_unit->addItems({QString::fromLatin1("Day(s)"), QString::fromLatin1("Week(s)"), QString::fromLatin1("Month(s)"),
                          QString::fromLatin1("Year(s)")});
        m_unit->setCurrentIndex(2);
        ruleRow->addWidget(m_unit);
        ruleRow->addWidget(new QLabel(QString::fromLatin1("Times (0 for ever)"), m_ruleBox));
        m_count = new QSpinBox(m_ruleBox);
        m_count->setObjectName(QString::fromLatin1("repeatCount"));
        m_count->setRange(0, 9999);
        ruleRow->addWidget(m_count);
        m_starts = new QLabel(m_ruleBox);
        m_starts->setObjectName(QString::fromLatin1("repeatStart"));
        ruleRow->addWidget(m_starts);
        ruleRow->addStretch();
        layout->addWidget(m_ruleBox);
        m_ruleBox->setVisible(withRule);
        m_ruleBox->setEnabled(false);
        readRule(rule);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        addButton(buttons, Ok, QString::fromLatin1("OK"), QString::fromLatin1("okButton"));
        addButton(buttons, Apply, QString::fromLatin1("&Apply"), QString::fromLatin1("applyButton"));
        addButton(buttons, Cancel, QString::fromLatin1("Cancel"), QString::fromLatin1("cancelButton"));
        layout->addLayout(buttons);
        m_buttons[Apply]->setVisible(withApply);
        m_buttons[Ok]->setDefault(true);
        connect(m_buttons[Ok], &QPushButton::clicked, this, [this] { confirm(); });
        connect(m_buttons[Apply], &QPushButton::clicked, this, [this] {
            m_page->applyLater();
            confirm();
        });
        connect(m_buttons[Cancel], &QPushButton::clicked, this, [this] {
            if (m_page->mayClose())
                reject();
        });
    }

    void setButtonText(Button button, const QString& text) override { m_buttons[button]->setText(text); }
    void setButtonVisible(Button button, bool visible) override { m_buttons[button]->setVisible(visible); }
    void setButtonEnabled(Button button, bool enabled) override { m_buttons[button]->setEnabled(enabled); }
    void recurChanged(const COleDateTime& start, bool on) override
    {
        m_ruleBox->setEnabled(on);
        m_starts->setText(on && start.GetStatus() == COleDateTime::valid
                              ? QString::fromLatin1("starting ") + ht::shortDateText(start.toQDateTime().date())
                              : QString());
    }

    void pressButton(Button button) override
    {
        if (button == Ok)
            accept();
        else if (button == Cancel)
            reject();
    }

    // The rule the controls describe, empty when the page does not repeat.
    QString ruleText() const override
    {
        if (!m_page->recurs())
            return QString();
        QString text =
            QString::fromLatin1("EVERY %1 %2").arg(m_step->value()).arg(QLatin1String(kRuleUnits[m_unit->currentIndex()]));
        if (m_count->value() > 0)
            text += QString::fromLatin1(";COUNT %1").arg(m_count->value());
        return text;
    }

private:
    void addButton(QHBoxLayout* row, Button id, const QString& text, const QString& name)
    {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        row->addWidget(button);
        m_buttons[id] = button;
    }

    // Shows a stored rule in the controls; what they cannot show is left at
    // their defaults.
    void readRule(const QString& rule)
    {
        static const QRegularExpression every(QString::fromLatin1("^\\s*EVERY\\s+(\\d+)\\s+(DAY|WEEK|MONTH|YEAR)"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression count(QString::fromLatin1(";\\s*COUNT\\s+(\\d+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch interval = every.match(rule);
        if (!interval.hasMatch())
            return;
        m_step->setValue(interval.captured(1).toInt());
        for (int i = 0; i < 4; ++i) {
            if (interval.captured(2).compare(QLatin1String(kRuleUnits[i]), Qt::CaseInsensitive) == 0)
                m_unit->setCurrentIndex(i);
        }
        const QRegularExpressionMatch times = count.match(rule);
        if (times.hasMatch())
            m_count->setValue(times.captured(1).toInt());
    }

    void confirm()
    {
        if (!m_page->applyPage())
            return;
        m_page->completePage();
        accept();
    }

    ht::recurrence::RecurrencePage* m_page;
    QGroupBox* m_ruleBox = nullptr;
    QSpinBox* m_step = nullptr;
    QComboBox* m_unit = nullptr;
    QSpinBox* m_count = nullptr;
    QLabel* m_starts = nullptr;
    std::map<int, QPushButton*> m_buttons;
};

}  // namespace

HT_MODULE_EXPORT int Recurrence(ht::recurrence::RecurrencePage* page, QString* rule, int /*options*/, int withApply,
                                int withRule)
{
    if (!page || !rule)
        return 0;
    RecurrenceSheetDialog sheet(page, *rule, withApply != 0, withRule != 0);
    if (!page->loadPage(&sheet)) {
        // The page goes back to its owner, not with the sheet.
        page->pageWidget()->setParent(nullptr);
        return 0;
    }
    const int result = sheet.exec() == QDialog::Accepted ? 1 : 0;
    if (result == 1)
        *rule = sheet.ruleText();
    page->pageWidget()->setParent(nullptr);
    return result;
}

HT_CHECK_EXPORT(ht::recurrence::kRecurrence, Recurrence);
