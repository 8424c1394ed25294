// The upgrade wizard's frame and pages, headless: moving back and forth, the
// step labels, the company name's edit, and the refusal on a database that
// keeps its accounts integrated already.

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "modules/Onvarda/onvarda_exports.h"
#include "modules/Onvarda/wizard/upgrade21_pages.h"
#include "modules/Onvarda/wizard/upgrade_parent.h"
#include "tests/support/loaded_module.h"
#include "tests/support/scripted_prompts.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Drives the wizard at three levels: a whole frame clicked through its Back and Next buttons,
// single pages whose answers are read back through SaveChoices, and the entry point fetched from
// the loaded module. The two helpers read the step labels' look, so the walk can compare the
// marked step with the page index. The entry point tests rely on conditions that make the call
// return, and judge the outcome by the message texts ScriptedPrompts collected.
QColor wizardTextColor(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

// The one step label drawn as current, by its bold font and colour; -1 when none or several.
int wizardCurrentStep(const CUpgradeParent& wizard)
{
    // Stays -1 when no label is bold or differs from the plain step colour.
    int current = -1;
    for (int i = 0; i < 6; ++i)
        if (wizard.stepLabel(i)->font().bold() || wizardTextColor(wizard.stepLabel(i)) != CUpgradeParent::stepColor()) {
            // Bold and colour must change together, on one label only. A second marked label, or
            // one with just half of the marking, gives -2, which matches no page index and so
            // fails the caller's comparison.
            if (current != -1 || !wizard.stepLabel(i)->font().bold()
                || wizardTextColor(wizard.stepLabel(i)) != CUpgradeParent::currentStepColor())
                return -2;
            current = i;
        }
    return current;
}

TEST(UpgradeWizardPages, BackAndNextWalkThePagesAndMarkTheStep)
{
    DBPERM session;
    CUpgradeParent wizard(&session, nullptr);
    // Needed for the visibility checks below: Qt reports a child as not visible until its window
    // is shown.
    wizard.show();
    const QStringList labels = {QStringLiteral("Introduction"),      QStringLiteral("Current Setup"),
                                QStringLiteral("Accounting Config"), QStringLiteral("Finish"),
                                QStringLiteral("Chart of Accounts"), QStringLiteral("Accounting Defaults")};
    // All six labels exist with their text, but only the first four, one for each page, are
    // visible.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(labels[i], wizard.stepLabel(i)->text());
        EXPECT_EQ(i < 4, wizard.stepLabel(i)->isVisible()) << i;
    }
    // Taken while page 0 is current, so label 1 still has its unmarked font.
    const QFont plain = wizard.stepLabel(1)->font();

    // Page index reached by each press, and what the buttons show there.
    const struct {
        const char* press;
        int page;
        bool backEnabled;
        const char* next;
    } walk[] = {
        {"", 0, false, "&Next"},      {"next", 1, true, "&Next"},  {"next", 2, true, "&Next"},
        {"next", 3, true, "&Finish"}, {"back", 2, true, "&Next"},  {"back", 1, true, "&Next"},
        {"back", 0, false, "&Next"},  {"back", 0, false, "&Next"}, {"next", 1, true, "&Next"},
    };
    // Indexed by page. The ids skip 4006, so they can't be worked out from the page number.
    const std::vector<int> dialogIds = {4003, 4004, 4005, 4007};
    for (const auto& step : walk) {
        // The empty press of the first row clicks nothing and checks the starting state. The
        // second "back" at page 0 hits a disabled button, whose click() does nothing, so the page
        // stays 0. Finish is reached but not pressed.
        if (QLatin1String(step.press) == QLatin1String("next"))
            wizard.nextButton()->click();
        else if (QLatin1String(step.press) == QLatin1String("back"))
            wizard.backButton()->click();
        SCOPED_TRACE(std::string(step.press) + " to page " + std::to_string(step.page));
        EXPECT_EQ(step.page, wizard.currentPage());
        for (int i = 0; i < wizard.pageCount(); ++i)
            EXPECT_EQ(i == step.page, wizard.page(i)->isVisible()) << "page " << i;
        EXPECT_EQ(dialogIds[size_t(step.page)], wizard.page(step.page)->dialogId());
        EXPECT_EQ(step.backEnabled, wizard.backButton()->isEnabled());
        EXPECT_EQ(QString::fromLatin1(step.next), wizard.nextButton()->text());
        EXPECT_EQ(step.page, wizardCurrentStep(wizard));
    }
    // A label that was current has its font back.
    EXPECT_EQ(plain, wizard.stepLabel(2)->font());
    // The walk ends on page 1, so label 1 carries the marked font here, while label 2 was last
    // current three presses earlier.
    EXPECT_EQ(QFont(QStringLiteral("Arial"), 10, QFont::Bold), wizard.stepLabel(1)->font());
}

TEST(UpgradeWizardPages, CompanyNameOnlyForOneCompany)
{
    CUpgrade21Page3 page(nullptr);
    page.show();
    // One object serves all three saves, so the last one must write false over the true left by
    // the second.
    UPGRADE_CHOICES choices;
    page.SaveChoices(choices);
    EXPECT_FALSE(page.companyName->isEnabled());
    EXPECT_FALSE(choices.one_company);

    page.oneCompany->click();
    EXPECT_TRUE(page.companyName->isEnabled());
    page.companyName->setText(QStringLiteral("Maple Holdings"));
    page.SaveChoices(choices);
    EXPECT_TRUE(choices.one_company);
    EXPECT_EQ(QStringLiteral("Maple Holdings"), choices.company_name);

    page.companyPerProperty->click();
    EXPECT_FALSE(page.companyName->isEnabled());
    page.SaveChoices(choices);
    EXPECT_FALSE(choices.one_company);
}

TEST(UpgradeWizardPages, SecondPageAnswersAndNotes)
{
    CUpgrade21Page2 page(nullptr);
    const struct {
        bool integration, accounting;
    } answers[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& answer : answers) {
        (answer.integration ? page.integrationYes : page.integrationNo)->click();
        (answer.accounting ? page.accountingYes : page.accountingNo)->click();
        // Fresh for each pair, so no answer carries over. The flags are the negated answers:
        // {false, true} clicks integrationNo and accountingYes, and must give no_integration true
        // and no_current_accounting false.
        UPGRADE_CHOICES choices;
        page.SaveChoices(choices);
        EXPECT_EQ(!answer.integration, choices.no_integration);
        EXPECT_EQ(!answer.accounting, choices.no_current_accounting);
    }
    // Notes stand out; the questions do not.
    int notes = 0;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        const bool note = label->text().startsWith(QLatin1String("Note:"));
        notes += note;
        EXPECT_EQ(note, wizardTextColor(label) == QColor(0xFF, 0x46, 0x1C)) << label->text().toStdString();
    }
    // Guards the loop above, which would pass without checking anything if no labels were found.
    EXPECT_EQ(2, notes);
}

TEST(UpgradeWizardPages, RefusedWhenAccountingIsIntegratedAlready)
{
    ht::test::ScriptedPrompts prompts;
    DBPERM session;
    // Grants every right in the table, so the refusal can only come from the option set next.
    session.rights.assign(600, 1);
    session.options.insert(QStringLiteral("IntegratedAccounting"), QStringLiteral("1"));
    {
        // The inner scope ends before the texts are checked. The function object is declared after
        // the module and so is destroyed before it.
        const ht::test::LoadedModule onvarda(QStringLiteral("Onvarda"));
        const auto wizard = onvarda.get(ht::onvarda::kUpgradeWizard);
        ASSERT_TRUE(wizard);
        // Would block in its modal loop if it opened.
        wizard(&session, nullptr);
    }
    // Compares the whole list, so a second box would fail the test as well as a different text.
    EXPECT_EQ(QStringList{QStringLiteral("Integrated accounting is already on for this database: there is nothing for "
                                         "the upgrade wizard to do.")},
              prompts.texts());
}

TEST(UpgradeWizardPages, NothingOpensWithoutTheRightOfTheAccountingSettings)
{
    ht::test::ScriptedPrompts prompts;
    DBPERM session;
    session.rights.assign(600, 1);
    // Takes away this single right and leaves the others at 1; at() checks that the index lies
    // within the 600 entries.
    session.rights.at(size_t(ht::Right::AccountingSettings)) = 0;
    // Integrated already: with the right, a box would say so instead of the wizard's modal loop.
    session.options.insert(QStringLiteral("IntegratedAccounting"), QStringLiteral("1"));
    {
        const ht::test::LoadedModule onvarda(QStringLiteral("Onvarda"));
        const auto wizard = onvarda.get(ht::onvarda::kUpgradeWizard);
        ASSERT_TRUE(wizard);
        wizard(&session, nullptr);
    }
    // An empty list shows that the missing right ends the call silently, before the integrated
    // accounting message could appear.
    EXPECT_EQ(QStringList{}, prompts.texts());
}

// With HT_SCREENSHOTS set to a folder, the four pages are saved there as PNG files to look at.
TEST(UpgradeWizardPages, Screenshots)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "HT_SCREENSHOTS is not set";
    QDir().mkpath(folder);
    DBPERM session;
    CUpgradeParent wizard(&session, nullptr);
    wizard.show();
    const char* names[] = {"upgrade_wizard_1_introduction.png", "upgrade_wizard_2_current_setup.png",
                           "upgrade_wizard_3_accounting_config.png", "upgrade_wizard_4_finish.png"};
    for (int i = 0; i < 4; ++i) {
        // Page index 2 holds the CUpgrade21Page3. Choosing one company enables the name edit, so
        // the picture shows it enabled.
        if (i == 2)
            static_cast<CUpgrade21Page3*>(wizard.page(2))->oneCompany->click();
        // EXPECT rather than ASSERT: a failed save is reported and the remaining pages are still
        // written.
        EXPECT_TRUE(wizard.grab().save(QDir(folder).filePath(QString::fromLatin1(names[i]))));
        // Not pressed on the last page, where the button reads Finish.
        if (i < 3)
            wizard.nextButton()->click();
    }
}

}  // namespace
