// "Record of Employment" as a user works it: choosing employees, the
// termination message, writing the file, and the module's row and export.

#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/people/payroll_exports.h"
#include "modules/Payroll/roe/roe_dlg.h"
#include "modules/Payroll/tests/payroll_ribbon_entry.h"
#include "modules/Payroll/tests/xsd_check.h"
#include "platform/ribbon_bar.h"
#include "tests/support/loaded_module.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Works the record of employment dialog on two employees, Ann, who has left, and Bo, who still
// works there. Picking an employee loads their pay periods and totals and decides whether Create
// is enabled; Create then asks for a file name and writes the document. File choices and messages
// are scripted, so a test queues its answer before the step that asks for it. The last test leaves
// the database aside and checks the module's ribbon row and its exported function.
const QString kNotTerminated = QStringLiteral(
    "This employee has not been marked as terminated. Please go to the Employee Information screen and mark off "
    "their termination date.");

// Each test starts from the same two employees and three pay runs. The tables are emptied first,
// so the totals and the number of names in the list depend on these rows alone.
class RoeDlgTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        sql(QStringLiteral("DELETE FROM payroll_entry"));
        sql(QStringLiteral("DELETE FROM employees"));
        // Ann left; Bo still works.
        sql(QStringLiteral(
            "INSERT INTO employees (ID, first_name, name, address1, address2, city, province, postal, sin, position, "
            "frequency, hired, fired, companyid, active) VALUES "
            "(51, 'Ann', 'Smith & Sons', 'Unit 4', '12 Main St', 'Kingston', 1, 'K7L 1A1', '046454286', 'Caretaker', "
            "1, '2009-03-05', '2014-07-04', 0, 0), "
            "(52, 'Bo', 'Cole', '4 Elm St', '', 'Kingston', 1, 'K7L 2B2', '193456787', 'Painter', 0, '2011-02-01', "
            "NULL, 0, 1)"));
        // Ann's two runs give the totals the tests expect. Hours are 37 + 2 + 40 = 79, as 37.5 and
        // 2.5 each lose their fraction before they are added; pay is 1000 - 50 + 1000 = 1950.00.
        // Bo has a run too, so empty periods after picking him are not for want of pay.
        sql(QStringLiteral("INSERT INTO payroll_entry (employee_id, end_date, reg_hours, overtime_hours, salary, "
                           "deduction1) VALUES (51, '2014-06-15', 37.5, 2.5, 1000, 50), "
                           "(51, '2014-06-30', 40, 0, 1000, 0), (52, '2014-06-30', 20, 0, 400, 0)"));
    }

    CROEDlg& open()
    {
        dialog = std::make_unique<CROEDlg>(&session);
        dialog->show();
        return *dialog;
    }

    // Picks an employee as a user would. The list text only begins with the last name, hence the
    // match on its start.
    void choose(const QString& name)
    {
        const int row = dialog->employeeBox->findText(name, Qt::MatchStartsWith);
        ASSERT_GE(row, 0) << name.toStdString();
        dialog->employeeBox->setCurrentIndex(row);
        // QComboBox sends activated only for a user's choice and not when the index is set from
        // code, so the helper sends it itself.
        emit dialog->employeeBox->activated(row);
    }

    ht::test::ScriptedPrompts prompts;
    ht::test::ScriptedFiles files;
    // Declared last, so it is destroyed before the scripted prompts and files it may still use.
    std::unique_ptr<CROEDlg> dialog;
};

TEST_F(RoeDlgTest, WritesTheFileOfATerminatedEmployee)
{
    CROEDlg& d = open();
    // Nobody has been picked yet, so there is nothing to create.
    EXPECT_FALSE(d.createButton->isEnabled());
    choose(QStringLiteral("Smith & Sons"));
    EXPECT_TRUE(prompts.texts().isEmpty());
    ASSERT_TRUE(d.createButton->isEnabled());
    EXPECT_EQ(d.totalHoursEdit->text(), QStringLiteral("79"));
    EXPECT_EQ(d.totalPayEdit->text(), QStringLiteral("1950.00"));

    // These two rows of the lists come out below as the codes S and Z.
    d.returnBox->setCurrentIndex(2);
    d.reasonBox->setCurrentIndex(13);
    d.businessNumberEdit->setText(QStringLiteral("123456789RP0001"));
    d.contactFirstNameEdit->setText(QStringLiteral("Jo"));
    d.contactLastNameEdit->setText(QStringLiteral("Bell"));
    d.areaCodeEdit->setText(QStringLiteral("613"));
    d.phoneEdit->setText(QStringLiteral("5551234"));
    ht::test::saveScreenshot(&d, QStringLiteral("record_of_employment"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ann.BLK"));
    // The answer must be waiting before the click, because the click runs the whole save,
    // including the question for a file name.
    files.chooseNext(path);
    d.createButton->click();
    // Also guards the reads of the first entry below.
    ASSERT_EQ(files.asked().size(), 1u);
    // The suggested name is built from the last name as it stands; the ampersand is escaped only
    // inside the file.
    EXPECT_TRUE(files.asked()[0].directory.endsWith(QStringLiteral("roe_Smith & Sons.BLK")));
    EXPECT_EQ(files.asked()[0].filter, QStringLiteral("(*.BLK);;All Files (*)"));
    EXPECT_EQ(files.asked()[0].defaultSuffix, QStringLiteral("BLK"));
    // An existing file of that name is replaced without a question.
    EXPECT_FALSE(files.asked()[0].askBeforeReplacing);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("ROE Successfully created")});

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The check returns its errors as text, so an empty string means the file fits the layout.
    EXPECT_EQ(ht::test::xsdErrors(written, QStringLiteral(HT_PAYROLL_TEST_DATA "/roe_layout.xsd")), QString());
    // Dates are written day, month, year, so 2009-03-05 becomes 05032009. B11 is the end of the
    // last pay run, 30 June, and not the termination date of 4 July. The pay periods run from the
    // oldest, numbered from 0.
    for (const char* part : {"<B6>B</B6>", "<LN>Smith &amp; Sons</LN>", "<A1>Unit 412 Main St</A1>",
                             "<B10>05032009</B10>", "<B11>30062014</B11>", "<CD>S</CD>", "<CD>Z</CD>",
                             "<B15A>79</B15A>", "<B15B>1950.00</B15B>",
                             "<PP nbr=\"0\"><AMT>950.00</AMT></PP>\n\t\t\t<PP nbr=\"1\"><AMT>1000.00</AMT></PP>",
                             "<B5>123456789RP0001</B5>", "<TEL>5551234</TEL>"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(written.contains(part));
    }
}

// After the termination message the previous employee's pay must not go into
// the next file.
TEST_F(RoeDlgTest, AnEmployeeStillWorkingIsToldAndLeavesNothingToCreate)
{
    CROEDlg& d = open();
    choose(QStringLiteral("Smith & Sons"));
    ASSERT_TRUE(d.createButton->isEnabled());
    ASSERT_EQ(d.payPeriods().periods.size(), 2u);

    // A choice cleared only disables Create.
    d.employeeBox->setCurrentIndex(-1);
    d.OnEmployeeChanged();
    EXPECT_FALSE(d.createButton->isEnabled());
    // The periods loaded for Ann are still held at this point, which is what makes the emptied
    // list after the next pick worth checking.
    EXPECT_EQ(d.payPeriods().periods.size(), 2u);

    choose(QStringLiteral("Cole"));
    EXPECT_EQ(prompts.texts(), QStringList{kNotTerminated});
    EXPECT_FALSE(d.createButton->isEnabled());
    EXPECT_TRUE(d.payPeriods().periods.empty());
    EXPECT_EQ(d.totalHoursEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(d.totalPayEdit->text(), QStringLiteral("0.00"));
    // Called directly, past the disabled button: the function must refuse by itself, and before it
    // asks for a file name.
    EXPECT_FALSE(d.OnCreate());
    EXPECT_TRUE(files.asked().empty());
}

// The list selects a lone employee by itself; Create still waits for the
// user to pick them, and a pick of the one shown is a pick.
TEST_F(RoeDlgTest, ALoneEmployeeComesSelectedAndIsPickedAsShown)
{
    // With Bo gone, Ann is the only name in the list.
    sql(QStringLiteral("DELETE FROM employees WHERE ID = 52"));
    CROEDlg& d = open();
    EXPECT_EQ(d.employeeBox->currentIndex(), 0);
    EXPECT_TRUE(d.employeeBox->currentText().startsWith(QStringLiteral("Smith & Sons")));
    EXPECT_FALSE(d.createButton->isEnabled());
    // The row is already current, so setting the index changes nothing and only the activated
    // signal tells the dialog of the pick. A handler tied to index changes would miss it.
    choose(QStringLiteral("Smith & Sons"));
    EXPECT_TRUE(d.createButton->isEnabled());
    EXPECT_EQ(d.totalPayEdit->text(), QStringLiteral("1950.00"));
}

TEST_F(RoeDlgTest, ACancelledChoiceOrAnUnwritableFileWritesNothing)
{
    CROEDlg& d = open();
    choose(QStringLiteral("Smith & Sons"));
    // An empty path stands for a cancelled file dialog, which ends the save without a message.
    files.chooseNext(QString());
    EXPECT_FALSE(d.OnCreate());
    EXPECT_TRUE(prompts.texts().isEmpty());

    QTemporaryDir folder;
    // The folders in this path do not exist, so the file cannot be opened for writing.
    files.chooseNext(folder.filePath(QStringLiteral("missing/sub/ann.BLK")));
    EXPECT_FALSE(d.OnCreate());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("The file "))) << prompts.texts()[0].toStdString();
}

TEST(RoeRibbonTest, TheRowAndExportComeWithThePayrollRight)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::payroll::kModule));
    ASSERT_TRUE(module);
    const auto getMenuItems = module.get(ht::payroll::kGetMenuItems);
    ASSERT_NE(nullptr, getMenuItems);
    EXPECT_FALSE(payroll::test::payrollRibbonEntry(getMenuItems, false, QStringLiteral("Record of Employment")));
    const std::optional<EXPORTMENU> row =
        payroll::test::payrollRibbonEntry(getMenuItems, true, QStringLiteral("Record of Employment"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->function, QStringLiteral("ROE"));
    EXPECT_EQ(row->category, QStringLiteral("Payables"));
    EXPECT_EQ(row->panel, QStringLiteral("Forms"));
    EXPECT_EQ(row->order, 33);
    EXPECT_EQ(row->icon_id, 2009);
    EXPECT_EQ(row->module_handle, module.handle());
    // This test has no fixture, so it sets up its own prompts before calling the export.
    ht::test::ScriptedPrompts prompts;
    const auto roe = module.get(ht::payroll::kROE);
    ASSERT_NE(nullptr, roe);
    // Without the right nothing opens (a modal dialog would wait here), and nothing is said.
    DBPERM session;
    // All rights but the payroll one, so the silence below is due to that right alone.
    session.rights.assign(600, 1);
    session.rights[size_t(ht::Right::Payroll)] = 0;
    roe(&session, nullptr);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
