// Every command of the program's ribbon, as a user who lacks a right it needs
// reaches it: the ribbon is built from the real modules for a user holding
// every right, then each command is run as one holding none, and as one
// holding only the right that offers it. A command is either open to every
// user, or refused before anything of it shows (no window, no dialog, no
// document) and without a word. The modules' exports called by another road
// refuse the same way.

#include "core/accounting/transactions_exports.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/people/payroll_exports.h"
#include "core/people/permissions_exports.h"
#include "core/reports/reports_exports.h"
#include "core/tenants/mirolda_exports.h"
#include "modules/Notes/notes_exports.h"
#include "modules/Zelmont/zelmont_ribbon.h"
#include "platform/app_folders.h"
#include "shell/main_frame.h"
#include "shell/module_host.h"
#include "shell/my_doc_manager.h"
#include "shell/tests/program_frame_test.h"
#include "shell/tests/shown_windows.h"
#include "tests/support/run_until_idle.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace command_rights_test {

using ht::test::ShownWindows;

// The commands open to every user, as "module/label": their rows and
// commands name no right. Any other command must be refused.
const std::set<QString> kOpenToEveryUser = {
    // A user's own messages, and a batch of letters filed before printed again.
    QStringLiteral("Notes/New Message"),
    QStringLiteral("Notes/Inbox"),
    QStringLiteral("Notes/Reprint Batch"),
    // Asking the maker for help.
    QStringLiteral("Functions/Submit a Ticket"),
    // The program's own updates.
    QStringLiteral("Update/Update Modules"),
    QStringLiteral("Update/Beta Update"),
};

// Commands that, run by a user holding their rights, open nothing on a new
// office's database for a reason that is not a right: "module/label".
const std::set<QString> kNothingToOpenYet = {
    // Nothing is submitted before the office has set its bank password.
    QStringLiteral("Zelmont/Submit Banking"),
};

QString commandName(const EXPORTMENU& entry) { return entry.module + QLatin1Char('/') + entry.label; }

class ShellCommandRights : public ht::test::ProgramFrameTest {
protected:
    // The user holds nothing: no function right, no property or list.
    void takeEveryRight()
    {
        session.rights.assign(session.rights.size(), 0);
        for (LISTACCESS& list : session.listPerms)
            list = LISTACCESS{QStringLiteral("-1"), 0};
    }

    // What running command `id` did: the windows and dialogs it showed, the
    // documents it opened (closed again) and the messages it gave.
    struct Run {
        QStringList windows;
        int documents = 0;
        std::vector<ht::PromptRequest> prompts;
        bool openedSomething() const { return !windows.isEmpty() || documents != 0; }
    };
    Run run(int id, ShownWindows& shown)
    {
        return run([&] { frame->OnCommand(id); }, shown);
    }
    Run run(const std::function<void()>& action, ShownWindows& shown)
    {
        const int before = int(frame->documents()->subWindowList().size());
        prompts.clear();
        action();
        ht::test::runUntilIdle();
        Run outcome;
        outcome.windows = shown.take();
        outcome.documents = int(frame->documents()->subWindowList().size()) - before;
        for (QMdiSubWindow* window : frame->documents()->subWindowList())
            delete window;
        outcome.prompts = prompts.shown();
        return outcome;
    }

};

QString textsOf(const std::vector<ht::PromptRequest>& shown)
{
    QStringList texts;
    for (const ht::PromptRequest& prompt : shown)
        texts << prompt.text;
    return texts.join(QStringLiteral(" | "));
}

TEST_F(ShellCommandRights, EveryCommandIsOpenToAllOrRefusedSilentlyBeforeAnythingShows)
{
    // The whole ribbon of the program: every module's commands.
    const CommandMap commands = *frame->commands();
    ASSERT_GT(commands.size(), 60u);
    takeEveryRight();
    ShownWindows windows(frame.get());
    QStringList offered;
    for (const auto& [id, entry] : commands) {
        const QString name = commandName(entry);
        SCOPED_TRACE(name.toStdString());
        if (kOpenToEveryUser.count(name)) {
            // Open to every user: the ribbon of a user without rights offers it too.
            EXPECT_TRUE(ht::entryAllowed(&session, entry));
            offered << name;
            continue;
        }
        // Any other command names the right that offers it.
        ASSERT_TRUE(entry.rights.right.has_value());
        const Run refused = run(id, windows);
        EXPECT_EQ(QStringList(), refused.windows);
        EXPECT_EQ(0, refused.documents) << "a document opened";
        EXPECT_EQ("", textsOf(refused.prompts).toStdString());
    }
    EXPECT_EQ(int(kOpenToEveryUser.size()), offered.size()) << "an open command left the ribbon";
}

TEST_F(ShellCommandRights, EveryCommandRunWithOnlyTheRightThatOffersItRunsOrSaysWhyOnce)
{
    // Commands offered to those who only see, and that change what they show,
    // are left to the table below.
    const CommandMap commands = *frame->commands();
    ShownWindows windows(frame.get());
    for (const auto& [id, entry] : commands) {
        const QString name = commandName(entry);
        if (kOpenToEveryUser.count(name) || !entry.rights.right || entry.rights.change)
            continue;
        SCOPED_TRACE(name.toStdString());
        // The user holds this one right and every record; what opens nothing
        // for another reason says why.
        session.rights.assign(session.rights.size(), 0);
        session.rights.at(size_t(*entry.rights.right)) = 1;
        const Run ran = run(id, windows);
        if (ran.openedSomething() || (kNothingToOpenYet.count(name) && ran.prompts.empty()))
            continue;
        EXPECT_EQ(1u, ran.prompts.size()) << "opened nothing and said " << textsOf(ran.prompts).toStdString();
    }
}

template <class Fn, class... Args>
std::function<void()> callExport(const char* module, const ht::ModuleExport<Fn>& function, Args... args)
{
    return [=] {
        const ht::BoundExport<Fn> bound(QString::fromLatin1(module), function);
        ASSERT_TRUE(bound) << function.name;
        bound(args...);
    };
}

// A missing right is silent on every road: the frame's check before a ribbon
// command whose row offers it to those who may only see, and the modules'
// exports called by links, other modules and find. Nothing opens, nothing is said.
TEST_F(ShellCommandRights, AMissingRightRefusesSilentlyOnEveryRoad)
{
    using ht::Right;
    DBPERM* db = &session;
    QWidget* parent = frame.get();
    const QString report = QStringLiteral("Report Name=Rent Roll;");
    const auto command = [&](const char* name) -> std::function<void()> {
        for (const auto& [id, entry] : *frame->commands())
            if (commandName(entry) == QLatin1String(name))
                return [this, id = id] { frame->OnCommand(id); };
        ADD_FAILURE() << "no command " << name;
        return [] {};
    };
    const struct {
        const char* what;
        std::vector<Right> held;
        std::function<void()> run;
    } cases[] = {
        // The frame: offered with the first right, run only with the second.
        {"Decrease Rent", {Right::ViewLedger}, command("Transactions/Decrease Rent")},
        {"Add Transactions", {Right::ViewLedger}, command("Transactions/Add Transactions")},
        {"Lockers", {Right::Properties}, command("Castova/Lockers")},
        {"Unreconcile Bank", {Right::BankReconciliation}, command("Accounting/Unreconcile Bank")},
        {"Distribute Cheque", {Right::Deposits}, command("Accounting/Distribute Cheque")},
        {"Users", {}, command("Permissions/Users")},
        // The exports.
        {"EditTenant", {}, callExport(ht::mirolda::kModule, ht::mirolda::kEditTenant, db, parent, 0, 0)},
        {"ViewTenant", {}, callExport(ht::mirolda::kModule, ht::mirolda::kViewTenant, db, parent, 1, 0)},
        {"EditFutureTenant", {}, callExport(ht::mirolda::kModule, ht::mirolda::kEditFutureTenant, db, parent, 0, 0)},
        {"PrevTenant", {}, callExport(ht::mirolda::kModule, ht::mirolda::kPrevTenant, db, parent, 0, 0)},
        {"PrevTenantUnit", {}, callExport(ht::mirolda::kModule, ht::mirolda::kPrevTenantUnit, db, parent, 0, 0)},
        {"PromptPayment", {}, callExport(ht::mirolda::kModule, ht::mirolda::kPromptPayment, db, parent, 0, 0)},
        {"MailMerge", {}, callExport("Notes", notes::kMailMerge, db)},
        {"PayrollEntryDlg", {}, callExport(ht::payroll::kModule, ht::payroll::kPayrollEntryDlg, db, parent)},
        {"Payroll", {}, callExport(ht::payroll::kModule, ht::payroll::kPayroll, db, parent, 0, 0)},
        {"RevenueCanadaDlg", {}, callExport(ht::payroll::kModule, ht::payroll::kRevenueCanadaDlg, db, parent)},
        {"ROE", {}, callExport(ht::payroll::kModule, ht::payroll::kROE, db, parent)},
        {"T4SlipsDlg", {}, callExport(ht::payroll::kModule, ht::payroll::kT4SlipsDlg, db, parent)},
        {"PermissionDlg", {}, callExport(ht::permissions::kModule, ht::permissions::kPermissionDlg, db, parent)},
        {"ViewReport", {}, callExport(ht::reports::kModule, ht::reports::kViewReport, db, parent, report)},
        {"PrintReport", {}, callExport(ht::reports::kModule, ht::reports::kPrintReport, db, parent, report)},
        {"BatchAddTransaction", {},
         callExport(ht::transactions::kModule, ht::transactions::kBatchAddTransaction, db, parent, 0, 0)},
        {"DeleteTransactions", {},
         callExport(ht::transactions::kModule, ht::transactions::kDeleteTransactions, db, parent, 0, 0)},
        {"BankingDefaultsDlg", {}, callExport("Zelmont", ht::zelmont::kBankingDefaultsDlg, db, parent, 0, 0)},
        {"BankingSubmitDlg", {}, callExport("Zelmont", ht::zelmont::kBankingSubmitDlg, db, parent, 0, 0)},
    };
    ShownWindows windows(frame.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.rights.assign(session.rights.size(), 0);
        for (Right right : c.held)
            session.rights.at(size_t(right)) = 1;
        const Run refused = run(c.run, windows);
        EXPECT_EQ(QStringList(), refused.windows);
        EXPECT_EQ(0, refused.documents);
        EXPECT_EQ("", textsOf(refused.prompts).toStdString());
    }
}

}  // namespace command_rights_test
