// The payroll entry editor as the program opens it: its ribbon entry by the
// payroll right, and the exports that open it on a new entry or on the pay
// run of a payment (the bank reconciliation's call and a link's).

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/people/payroll_exports.h"
#include "modules/Payroll/tests/payroll_entry_dlg_fixture.h"
#include "platform/ribbon_bar.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <functional>

// Checks how the payroll entry editor is reached: first by the menu rows the loaded module hands
// out for a session's rights, then by calling the two exports declared here. The first test looks
// functions up in the module by name; the others call Payroll and PayrollEntryDlg directly. Since
// an export may not return until its dialog closes, runExport queues a timer before the call, and
// that timer reads the open dialog and cancels it. What it saw comes back as an Opened.
extern "C" void Payroll(DBPERM* session, QWidget* parent, int paymentId, int linkedId);
extern "C" void PayrollEntryDlg(DBPERM* session, QWidget* parent);

namespace {

TEST(PayrollEntryRibbon, ThePayrollEntryRowComesWithRight42)
{
    const ht::test::LoadedModule module(QStringLiteral("Payroll"));
    ASSERT_TRUE(module);
    const auto getMenuItems = module.get(ht::payroll::kGetMenuItems);
    ASSERT_NE(nullptr, getMenuItems);
    // The value matters as well as the name, because a right is used as an index into
    // session.rights.
    EXPECT_EQ(42, int(ht::Right::Payroll));
    for (const bool granted : {false, true}) {
        DBPERM session;
        // Every right starts granted and slot 42 alone is then changed, so a difference between
        // the two rounds can come only from the payroll right.
        session.rights.assign(600, 1);
        session.rights[size_t(ht::Right::Payroll)] = granted ? 1 : 0;
        ht::RibbonBar ribbon;
        std::map<int, EXPORTMENU> commands;
        // 300 is the first command id the module may use, and the result is the next free one: a
        // single entry added gives 301.
        const int next = getMenuItems(&session, &ribbon, &commands, 300);
        const auto entry = std::find_if(commands.begin(), commands.end(), [](const auto& command) {
            return command.second.label == QStringLiteral("Payroll Entry");
        });
        // This has to stop the test on a mismatch: without the row, entry is commands.end() and
        // must not be dereferenced below.
        ASSERT_EQ(granted, entry != commands.end()) << granted;
        if (!granted) {
            // The employees entry, of right 41, alone.
            EXPECT_EQ(301, next);
            continue;
        }
        EXPECT_GT(next, entry->first);
        const EXPORTMENU& row = entry->second;
        EXPECT_EQ(QStringLiteral("Payroll"), row.module);
        EXPECT_EQ(QStringLiteral("PayrollEntryDlg"), row.function);
        EXPECT_TRUE(row.view_name.isEmpty());
        EXPECT_EQ(nullptr, row.view_class);
        EXPECT_EQ(1, row.call_type);
        EXPECT_EQ(QStringLiteral("Accounting"), row.category);
        EXPECT_EQ(QStringLiteral("Payroll"), row.panel);
        EXPECT_EQ(15, row.order);
        EXPECT_EQ(2006, row.icon_id);
        EXPECT_FALSE(row.large_button);
        EXPECT_EQ(0, row.building_id);
        EXPECT_EQ(0, row.record_id);
        EXPECT_EQ(module.handle(), row.module_handle);
    }
    // The menu row names its function only as text, so the exports themselves are looked up too.
    EXPECT_NE(nullptr, module.get(ht::payroll::kPayroll));
    EXPECT_NE(nullptr, module.get(ht::payroll::kPayrollEntryDlg));
}

using PayrollEntryExportsTest = payrolltest::PayrollEntryDlgTest;

// What the editor an export opened showed; it is closed at once.
struct Opened {
    // The numbers start at -1 because 0 is a real answer, a new entry or no employee chosen. A
    // look that found no dialog therefore can't pass for one.
    bool opened = false;
    int entryNumber = -1;
    int employee = -1;
};

Opened runExport(const std::function<void()>& call)
{
    Opened seen;
    // Queued before the call, so that it fires in the event loop of a dialog that blocks the call.
    // It holds seen by reference and so has to run before this function returns, which the
    // processEvents below sees to.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CPayrolEntryDlg*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            seen.opened = true;
            seen.entryNumber = dialog->entryNumber();
            seen.employee = dialog->employeeBox->currentIndex() >= 0 ? dialog->employeeBox->GetData() : 0;
            // Ending the dialog is what lets a blocked call return; without it the test would
            // hang.
            dialog->EndDialog(ht::Dialog::IDCANCEL);
        }
    });
    call();
    // An export that opened nothing leaves the look for now.
    QCoreApplication::processEvents();
    return seen;
}

TEST_F(PayrollEntryExportsTest, PayrollOpensThePayRunOfThePaymentItIsGiven)
{
    sql(QStringLiteral("INSERT INTO payments (ID, companyid, Name, Address, Memo, ItemNumber, `Date`, ChartID, "
                       "payment_type, period) VALUES (57, 3, 'Bo Cole', '4 Elm St', 'Payroll', '501', '2014-03-14', "
                       "10, 1, '2014-03-01')"));
    // The entry number 5 differs from the payment ID 57, so an export that mixed the two up would
    // show the wrong number.
    sql(QStringLiteral("INSERT INTO payroll_entry (ID, company_id, payment_id, employee_id, salary, fed_taxes, "
                       "end_date) VALUES (5, 3, 57, 8, 1000, 140, '2014-03-14')"));
    const struct {
        const char* name;
        int third;
        int fourth;
        int entry;
        int employee;
    } cases[] = {
        {"the bank reconciliation's payment", 57, 0, 5, payrolltest::kBo},
        {"a payroll-journal link's record", 0, 57, 5, payrolltest::kBo},
        {"no payment: a new entry", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened seen = runExport([&] { Payroll(&session, nullptr, c.third, c.fourth); });
        EXPECT_TRUE(seen.opened);
        EXPECT_EQ(c.entry, seen.entryNumber);
        EXPECT_EQ(c.employee, seen.employee);
    }
    const Opened plain = runExport([&] { PayrollEntryDlg(&session, nullptr); });
    EXPECT_TRUE(plain.opened);
    EXPECT_EQ(0, plain.entryNumber);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    // Without the payroll right nothing opens and nothing is said.
    session.rights[size_t(ht::Right::Payroll)] = 0;
    prompts.clear();
    // All three calls are repeated, including the two that opened pay run 5 above, so it is the
    // right and not the data that stops them.
    EXPECT_FALSE(runExport([&] { Payroll(&session, nullptr, 57, 0); }).opened);
    EXPECT_FALSE(runExport([&] { Payroll(&session, nullptr, 0, 57); }).opened);
    EXPECT_FALSE(runExport([&] { PayrollEntryDlg(&session, nullptr); }).opened);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
