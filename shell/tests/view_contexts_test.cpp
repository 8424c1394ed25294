// The windows whose commands live on a ribbon context, opened through the
// real frame from the program's own modules: each shows its context, active,
// once it is open. The frame hides every context as it opens a window, so a
// window that does not ask for its own leaves its commands out of reach.

#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "platform/ribbon_bar.h"
#include "shell/ribbon_contexts.h"
#include "shell/tests/program_frame_test.h"
#include "tests/support/run_until_idle.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <functional>

namespace view_contexts_test {

class ShellViewContexts : public ht::test::ProgramFrameTest {
protected:
    // The accounting windows open on a company.
    void prepareSession() override
    {
        db().exec("DELETE FROM companies");
        db().exec("INSERT INTO companies (ID, Name) VALUES (3, 'North Books')");
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
    }

    // Runs the ribbon command `label` of `module` as a click on it does.
    void runCommand(const QString& module, const QString& label)
    {
        for (const auto& [id, entry] : *frame->commands())
            if (entry.module.compare(module, Qt::CaseInsensitive) == 0 && entry.label == label) {
                frame->OnCommand(id);
                return;
            }
        ADD_FAILURE() << "no command " << label.toStdString();
    }
    // Opens a letter in the word processor as a notes list does.
    void openLetter()
    {
        const ht::BoundExport notesData(QStringLiteral("Notes"), ht::notes::kNotesData);
        ASSERT_TRUE(notesData);
        letter.Description = QStringLiteral("Welcome letter");
        letter.TableID = 12;
        letter.dataLength = 0;
        notesData(nullptr, &letter, &session, 0);
    }
    void closeAll()
    {
        for (QMdiSubWindow* window : frame->documents()->subWindowList())
            delete window;
        ht::test::runUntilIdle();
    }

    NOTESINFO letter;  // the word processor works on it while open
};

TEST_F(ShellViewContexts, EveryWindowOfAContextShowsItWhenTheFrameOpensIt)
{
    const QString accounting = QStringLiteral("Accounting");
    const struct {
        QString window;
        std::function<void()> open;
        int context;
    } cases[] = {
        {QStringLiteral("Purchase Orders"), [&] { runCommand(accounting, QStringLiteral("Purchase Orders")); },
         ht::shell::kAccountingContext},
        {QStringLiteral("the vendor invoice page"),
         [&] { runCommand(accounting, QStringLiteral("Purchase/Receive Inventory")); }, ht::shell::kAccountingContext},
        {QStringLiteral("the payment page"), [&] { runCommand(accounting, QStringLiteral("Payments")); },
         ht::shell::kAccountingContext},
        {QStringLiteral("the journal page"), [&] { runCommand(accounting, QStringLiteral("General Journal")); },
         ht::shell::kAccountingContext},
        {QStringLiteral("the deposit page"), [&] { runCommand(accounting, QStringLiteral("Deposits")); },
         ht::shell::kAccountingContext},
        {QStringLiteral("the sales invoice page"), [&] { runCommand(accounting, QStringLiteral("Sales Invoicing")); },
         ht::shell::kAccountingContext},
        {QStringLiteral("the distributed cheque page"),
         [&] { runCommand(accounting, QStringLiteral("Distribute Cheque")); }, ht::shell::kAccountingContext},
        {QStringLiteral("the word processor"), [&] { openLetter(); }, ht::shell::kEditorContext},
    };
    ht::RibbonBar* ribbon = frame->ribbon();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.toStdString());
        const int context = ht::shell::contextCategoryIndex(ribbon, c.context);
        ASSERT_GE(context, 0);
        prompts.clear();
        c.open();
        ht::test::runUntilIdle();
        EXPECT_EQ(1, frame->documents()->subWindowList().size());
        EXPECT_TRUE(ribbon->isCategoryVisible(context));
        EXPECT_EQ(context, ribbon->activeCategory());
        EXPECT_EQ(QStringList(), prompts.texts());
        closeAll();
    }
}

}  // namespace view_contexts_test
