// The module "recurrence": the sheet that hosts a page and the rule of its
// repetition (export "Recurrence").

#include "core/property/recurrence_exports.h"
#include "modules/recurrence/recurrence_rule_box.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

// Texts are made with QString::fromLatin1, not as literals: a literal's
// characters stay in this module's memory, and a text the caller keeps
// must outlive the module, which is freed after the call.
namespace {

class RecurrenceSheetDialog : public QDialog, public ht::recurrence::RecurrenceSheet {
public:
    RecurrenceSheetDialog(ht::recurrence::RecurrencePage* page, QWidget* owner, const QString& rule, bool withApply,
                          bool withRule)
        : QDialog(owner), m_page(page)
    {
        setObjectName(QString::fromLatin1("recurrenceSheet"));
        setWindowTitle(QString::fromLatin1("Transaction"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(page->pageWidget());

        m_ruleBox = new recurrence::RuleBox(this);
        layout->addWidget(m_ruleBox);
        m_ruleBox->setVisible(withRule);
        m_ruleBox->readRule(rule);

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
    void recurChanged(const COleDateTime& start, bool on) override { m_ruleBox->setRecurring(start, on); }

    void pressButton(Button button) override
    {
        if (button == Ok)
            accept();
        else if (button == Cancel)
            reject();
    }

    // The rule the controls describe, empty when the page does not repeat.
    QString ruleText() const override { return m_page->recurs() ? m_ruleBox->ruleText() : QString(); }

private:
    void addButton(QHBoxLayout* row, Button id, const QString& text, const QString& name)
    {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        row->addWidget(button);
        m_buttons[id] = button;
    }

    void confirm()
    {
        if (!m_page->applyPage())
            return;
        m_page->completePage();
        accept();
    }

    ht::recurrence::RecurrencePage* m_page;
    recurrence::RuleBox* m_ruleBox = nullptr;
    std::map<int, QPushButton*> m_buttons;
};

}  // namespace

HT_MODULE_EXPORT int Recurrence(ht::recurrence::RecurrencePage* page, QString* rule, int /*options*/, int withApply,
                                int withRule)
{
    if (!page || !rule)
        return 0;
    // The page's window owns the sheet: centred on it and kept above it.
    QWidget* owner = page->pageWidget()->parentWidget();
    RecurrenceSheetDialog sheet(page, owner, *rule, withApply != 0, withRule != 0);
    if (!page->loadPage(&sheet)) {
        // The page goes back to its owner, not with the sheet.
        page->pageWidget()->setParent(owner);
        return 0;
    }
    const int result = sheet.exec() == QDialog::Accepted ? 1 : 0;
    if (result == 1)
        *rule = sheet.ruleText();
    page->pageWidget()->setParent(owner);
    return result;
}

HT_CHECK_EXPORT(ht::recurrence::kRecurrence, Recurrence);
