// The company set-up's commands and the CAM dialogs as the main program runs
// them: bound by name from the module file, each doing its work only with its right.

#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/modules/module_loader.h"
#include "tests/support/sql_session_test.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Loads the Accounting module for each test, resolves its commands from export descriptors and
// calls them with the fixture's session. Each modal command runs twice, first with no rights and
// then with its one right set, while a queued timer notes which dialog came up. The module is
// loaded after the base set-up and freed before the base tear-down.
class SetupExportsTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        LoadDll(module, QStringLiteral("Accounting"));
        ASSERT_NE(nullptr, module);
    }
    void TearDown() override
    {
        FreeDll(module);
        SqlSessionTest::TearDown();
    }

    HMODULE module = nullptr;
};

TEST_F(SetupExportsTest, TheModalCommandsOpenTheirDialogsOnlyWithTheirRights)
{
    const struct {
        const ht::ModuleExport<AccountingEditorFn>& command;
        int right;
        const char* dialog;
    } cases[] = {
        {ht::accounting::kAccountingSettings, 65, "CAccountingSettingsDlg"},
        {ht::accounting::kGSTTypes, 46, "CGSTTypes"},
        {ht::accounting::kCamChargesDlg, 57, "CCamChargesDlg"},
        {ht::accounting::kCamReconcileDlg, 57, "CCamReconcileDlg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        const auto command = ht::resolveExport(module, c.command);
        ASSERT_NE(nullptr, command);
        QString opened;
        // Queued before the call because a modal command does not return while its dialog is open:
        // the timer fires inside the dialog's own event loop, and reject() lets the command
        // return.
        auto watch = [&opened] {
            QTimer::singleShot(0, [&opened] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    opened = dialog->objectName();
                    dialog->reject();
                }
            });
        };
        session.rights.assign(600, 0);
        watch();
        command(&session, nullptr, -1, 0);
        EXPECT_EQ(QString(), opened);
        // With no dialog, nothing has run the queued check yet; it is drained here so that it
        // cannot fire during the second call.
        QApplication::processEvents();

        session.rights[size_t(c.right)] = 1;
        watch();
        command(&session, nullptr, -1, 0);
        EXPECT_EQ(QString::fromLatin1(c.dialog), opened);
    }
    // These two are only resolved, not run.
    EXPECT_NE(nullptr, ht::resolveExport(module, ht::accounting::kFixGL));
    EXPECT_NE(nullptr, ht::resolveExport(module, ht::accounting::kCompanyInfo));
}

}  // namespace
