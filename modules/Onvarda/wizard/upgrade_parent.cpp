/*
 * Shows the upgrade wizard as a modal dialog: a column of step labels beside a stack of pages,
 * both driven by one current index that Back and Next move. On the last page Next turns into
 * Finish, which gathers the pages' answers into one set of choices, asks for confirmation and
 * hands them to UpgradeFinish for the database work. A run that succeeds ends the dialog with
 * IDOK, one that stops with IDCANCEL. The entry function at the end opens the dialog only while
 * the session's IntegratedAccounting option is not "1".
 */
#include "modules/Onvarda/wizard/upgrade_parent.h"

#include "core/db/dbperm.h"
#include "modules/Onvarda/wizard/upgrade21_pages.h"
#include "modules/Onvarda/wizard/upgrade_finish.h"
#include "platform/prompt_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

}  // namespace

CUpgradeParent::CUpgradeParent(DBPERM* session, QWidget* parent, QString scriptsFolder)
    : ht::Dialog(parent, QStringLiteral("Upgrade Wizard")), m_session(session),
      m_scriptsFolder(std::move(scriptsFolder)), m_boldFont(QStringLiteral("Arial"), 10, QFont::Bold)
{
    setWindowTitle(QStringLiteral("Upgrade Wizard"));
    setSizeGripEnabled(true);

    auto* steps = new QVBoxLayout;
    // A label's place here is its page's index in m_pages, so the two lists must keep the same
    // order.
    for (const char* text :
         {"Introduction", "Current Setup", "Accounting Config", "Finish", "Chart of Accounts", "Accounting Defaults"}) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        setTextColor(label, stepColor());
        steps->addWidget(label);
        m_steps.push_back(label);
    }
    // These two steps have no page: with six labels and four pages, showPage gets indexes 0 to 3.
    m_steps[4]->hide();
    m_steps[5]->hide();
    steps->addStretch();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* pageArea = new QWidget(this);
    m_stack = new QStackedLayout(pageArea);
    m_pages = {new CUpgrade21Page1(pageArea), new CUpgrade21Page2(pageArea), new CUpgrade21Page3(pageArea),
               new CUpgrade21Finish(pageArea)};
    for (CWizardPage* page : m_pages)
        m_stack->addWidget(page);

    m_back = new QPushButton(QStringLiteral("&Back"), this);
    m_next = new QPushButton(QStringLiteral("&Next"), this);
    m_next->setDefault(true);
    connect(m_back, &QPushButton::clicked, this, &CUpgradeParent::OnWizardBack);
    connect(m_next, &QPushButton::clicked, this, &CUpgradeParent::OnWizardNext);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);

    auto* right = new QVBoxLayout;
    right->addWidget(pageArea, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(steps);
    layout->addWidget(line);
    layout->addLayout(right, 1);
    resize(620, 400);

    // Comes last because showPage uses the labels, the stack and both buttons.
    showPage(0);
}

void CUpgradeParent::showPage(int index)
{
    // A negative index means that no step is marked yet. The step being left gets its font back
    // before m_oldFont is overwritten below; the other way round, it would take the new step's
    // font.
    if (m_current >= 0) {
        m_steps[size_t(m_current)]->setFont(m_oldFont);
        setTextColor(m_steps[size_t(m_current)], stepColor());
    }
    m_current = index;
    QLabel* step = m_steps[size_t(index)];
    m_oldFont = step->font();
    step->setFont(m_boldFont);
    setTextColor(step, currentStepColor());
    m_stack->setCurrentIndex(index);
    m_back->setEnabled(index != 0);
    // Set on each change, so going back from index 3 to 2 turns "Finish" into "Next" again.
    m_next->setText(index == pageCount() - 1 ? QStringLiteral("&Finish") : QStringLiteral("&Next"));
}

void CUpgradeParent::OnWizardBack()
{
    if (m_current > 0)
        showPage(m_current - 1);
}

void CUpgradeParent::OnWizardNext()
{
    if (m_current == pageCount() - 1)
        Finish();
    else
        showPage(m_current + 1);
}

void CUpgradeParent::Finish()
{
    UPGRADE_CHOICES choices;
    for (CWizardPage* page : m_pages)
        page->SaveChoices(choices);
    ht::onvarda::UpgradeFinish finish(*m_session, m_scriptsFolder);
    // After a No, or when a script cannot be read, the wizard stays open with its answers and
    // nothing has run.
    if (!finish.confirm(choices, this))
        return;
    // run has already told the user where it stopped, so no message is added here.
    if (!finish.run(choices, this)) {
        // The database is partly changed: nothing the pages offer can go on from there.
        EndDialog(IDCANCEL);
        return;
    }
    ht::PromptService::show(QString::fromLatin1("Congratulations! You have successfully upgraded to Habitrack 2.1!"),
                            ht::PromptButtons::Ok, ht::PromptIcon::None, this, QString::fromLatin1("Habitrack"));
    EndDialog(IDOK);
}

namespace ht::onvarda {

// A successful Finish updates this option in the session too: after choosing integration, a second
// call stops at the message, while after declining it the wizard opens again.
void runUpgradeWizard(DBPERM& session, QWidget* parent)
{
    // The scripts would throw away the accounts of a database that keeps them integrated already.
    if (session.options.value(QStringLiteral("IntegratedAccounting")) == QLatin1String("1")) {
        // Made at run time, as every text that may outlive the module (a recorded prompt).
        PromptService::show(QString::fromLatin1("Integrated accounting is already on for this database: there is "
                                                "nothing for the upgrade wizard to do."),
                            PromptButtons::Ok, PromptIcon::Information, parent, QString::fromLatin1("Habitrack"));
        return;
    }
    CUpgradeParent wizard(&session, parent);
    wizard.DoModal();
}

}  // namespace ht::onvarda
