// "Create T4s" as a user works it: the year's amounts summed from posted pay
// runs by property share and list rights, a slip edited, saved and found
// again, the list's colours, a failed save, and the module's row and export.

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/people/payroll_exports.h"
#include "modules/Payroll/payroll_posting.h"
#include "controls/gridkit/grid_ctrl.h"
#include "modules/Payroll/t4/slips_dlg.h"
#include "modules/Payroll/t4/submit_t4s_dlg.h"
#include "modules/Payroll/tests/payroll_posting_fixture.h"
#include "modules/Payroll/tests/payroll_ribbon_entry.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"


#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// Named, so that nothing here meets the other suites' names in a unity build.
namespace slips_test {
namespace {

using payroll::test::kCash;
using payroll::test::kCompany;
using payroll::test::kCompanyProperty;
using payroll::test::PayrollPostingFixture;
using Split = std::map<int, double>;

// SetUp inserts this as Oak Court, beside Elm Court under 5. Both belong to company 2, so a pay
// run can be split between two properties of one company.
constexpr int kOtherProperty = 7;
constexpr int kLakeHomes = 4;
// A COLORREF keeps red in its lowest byte, so 255 is full red with no green or blue.
constexpr COLORREF kRed = 255;
constexpr COLORREF kBlack = 0;

const QString kDunn = QStringLiteral("Dunn, Ann");

// Holds bare pointers so that the case tables can be written as literals. The texts have to
// outlive it: for an actual result they live in m_shown, which the next call of shown()
// overwrites.
struct Amounts {
    const char* income;
    const char* tax;
    const char* ei;
    const char* cpp;
};

// A test posts pay through the real posting code, opens the dialog on the fixture's session, works
// its controls as a user would, and then compares the edits, the prompts and the rows of t4_slips.
// Tests that need posted pay call postTheYear() before they read amounts; the others insert just
// the slips or employees they look at.
class T4SlipsDlgTest : public PayrollPostingFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, because the statements below already run on what it has set
        // up.
        PayrollPostingFixture::SetUp();
        grantEverything(session);
        // The deletes stand before the inserts, so the fixed keys 5 and 7 can't collide with
        // buildings already there. Pat O'Neil is put into company 4 and is exempt from CPP, which
        // gives a company with a single employee and a name with an apostrophe; employee 3 gets
        // the address and number that the slip is expected to show.
        for (const char* statement : {
                 "DELETE FROM t4_slips", "DELETE FROM payroll_entry_pay_codes", "DELETE FROM buildings",
                 "DELETE FROM listperms",
                 "INSERT INTO buildings (ID, Name, CompanyID) VALUES (5, 'Elm Court', 2), (7, 'Oak Court', 2)",
                 "INSERT INTO companies (ID, Name) VALUES (4, 'Lake Homes')",
                 "INSERT INTO employees (id, name, first_name, middle_initial, address1, city, province, postal, sin, "
                 "companyid, active, cpp_exempt) VALUES (4, 'O''Neil', 'Pat', 'Q', '9 Shore Rd', 'Kenora', 1, "
                 "'P9N1A1', '046454286', 4, 1, 1)",
                 "UPDATE employees SET address1 = '1 Main St', address2 = 'Unit 4', city = 'Ottawa', postal = "
                 "'K1A0B1', sin = '193456787', middle_initial = 'B' WHERE id = 3"})
            sql(QString::fromUtf8(statement));
        seeAllProperties();
        // The dialog opens on this company, which is why most tests never touch companyBox.
        session.options[QStringLiteral("AccountingCompany")] = QString::number(kCompany);
    }

    // The user's list rights: every property.
    void seeAllProperties()
    {
        // Cleared first, so that one grant is left however often this runs.
        sql(QStringLiteral("DELETE FROM listperms"));
        // The part of SYSTEM_USER() before the '@' is the account the test is connected under, so
        // the right fits whichever login runs the tests. RecordID 0 stands for every property.
        sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES "
                           "(SUBSTRING_INDEX(SYSTEM_USER(),'@',1), 0, 0)"));
    }

    // Dunn's pay of 2014: a run split 60/40 between the two properties with a
    // pay code of 2 hours at 25.00, and an unsplit one on the year's last day
    // (posted to the company's property); and one of the last day of 2013.
    void postTheYear()
    {
        // Tax is federal plus provincial, 100 + 30 = 130. Elm Court's 60 % of this run is 630.00
        // income with the pay code, 78.00 tax, 12.00 EI and 24.00 CPP.
        const int split = post(COleDateTime(2014, 3, 14, 0, 0, 0), 1000, 100, 30, 20, 40, QStringLiteral("1001"),
                               Split{{kCompanyProperty, 60}, {kOtherProperty, 40}});
        // The 2 hours at 25.00 add 50.00 to the salary of 1000.00. The row needs the id of the
        // payroll entry while post() returns the payment's, so the id is looked up by payment_id.
        sql(QStringLiteral("INSERT INTO payroll_entry_pay_codes (pay_code_id, payroll_entry_id, hours, rate) SELECT "
                           "1, id, 2, 25 FROM payroll_entry WHERE payment_id = %1")
                .arg(split));
        // The two unsplit runs lie on either side of a year's end, so a year range that is one day
        // off changes the sums of 2013 or 2014.
        post(COleDateTime(2014, 12, 31, 0, 0, 0), 500, 50, 0, 10, 20, QStringLiteral("1002"), Split{});
        post(COleDateTime(2013, 12, 31, 0, 0, 0), 300, 30, 0, 6, 12, QStringLiteral("1003"), Split{});
    }

    // Posts one pay run with the given amounts and returns its payment_id, which is read from the
    // entry after the posting. Payment date and end date are set alike, so these tests don't tell
    // which of the two decides the year.
    int post(const COleDateTime& paid, double salary, double federal, double provincial, double ei, double cpp,
             const QString& cheque, const Split& split)
    {
        CPayrollEntry entry = payRun();
        entry.payment_date = paid;
        entry.end_date = paid;
        entry.salary = salary;
        entry.fed_taxes = federal;
        entry.prov_taxes = provincial;
        entry.ei = ei;
        entry.cpp = cpp;
        entry.rrsp = 0;
        CPayrollEntry snapshot;
        int number = 0;
        const payroll::PostingResult result =
            payroll::PayrollPosting(session).WritePayrollEntry(entry, &snapshot, cheque, kCash, number, &split);
        // An EXPECT and not an ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns an int.
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        return entry.payment_id;
    }

    // Each call replaces the dialog and destroys the one before, so a reference from an earlier
    // call must not be used afterwards. The dialog is shown without a modal loop, which lets the
    // test go on and lets isVisible() on its labels mean something.
    CT4SlipsDlg& open()
    {
        dialog = std::make_unique<CT4SlipsDlg>(&session);
        dialog->show();
        return *dialog;
    }

    // Chooses the first entry that begins with `text`, as a click in the list does.
    static void choose(QComboBox* box, const QString& text)
    {
        const int row = box->findText(text, Qt::MatchStartsWith);
        // A failed ASSERT leaves only this helper, not the test that called it; the text in the
        // message tells which choice was missing.
        ASSERT_GE(row, 0) << text.toStdString();
        box->setCurrentIndex(row);
        // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the
        // user, so it is emitted by hand. Without it a handler on that signal would not run.
        emit box->activated(row);
    }

    Amounts shown() const
    {
        // text() returns temporaries, so the strings are copied into the member before pointers to
        // them are handed out.
        m_shown = {dialog->incomeEdit->text().toStdString(), dialog->taxEdit->text().toStdString(),
                   dialog->eiEdit->text().toStdString(), dialog->cppEdit->text().toStdString()};
        return {m_shown[0].c_str(), m_shown[1].c_str(), m_shown[2].c_str(), m_shown[3].c_str()};
    }

    static void expectAmounts(const Amounts& actual, const Amounts& expected)
    {
        // Compared as text, so the two decimals count as well: "1550" would not pass for
        // "1550.00".
        EXPECT_STREQ(expected.income, actual.income);
        EXPECT_STREQ(expected.tax, actual.tax);
        EXPECT_STREQ(expected.ei, actual.ei);
        EXPECT_STREQ(expected.cpp, actual.cpp);
    }

    std::vector<QStringList> slips()
    {
        // SELECT * returns the columns in table order, so a new or moved column changes the rows
        // that the tests expect. The ORDER BY makes two readings comparable.
        return rows(QStringLiteral("SELECT * FROM t4_slips ORDER BY year, employee_id"));
    }

    // Declared before the dialog and therefore destroyed after it.
    ht::test::ScriptedPrompts prompts;
    std::unique_ptr<CT4SlipsDlg> dialog;

private:
    // Mutable because shown() is const and still has to keep the texts its result points to.
    mutable std::vector<std::string> m_shown;
};

TEST_F(T4SlipsDlgTest, OpensOnLastYearAndTheCurrentCompanyWithTheSlipFieldsDisabled)
{
    CT4SlipsDlg& d = open();
    // The year is reckoned from today's date, so the expectation moves with the calendar. Tests
    // that need a certain year type it in.
    EXPECT_EQ(d.yearEdit->text(), QString::number(QDate::currentDate().year() - 1));
    EXPECT_EQ(d.companyBox->GetData(), kCompany);
    EXPECT_EQ(d.propertyBox->itemText(0), QStringLiteral("[All Properties]"));
    // The list has its entries but none is selected; the sums test relies on this for its case
    // without a property.
    EXPECT_EQ(d.propertyBox->currentIndex(), -1);
    // Dunn and not Lake Homes' employee.
    ASSERT_EQ(d.employeeBox->count(), 1);
    EXPECT_EQ(d.employeeBox->itemText(0), kDunn);
    EXPECT_FALSE(d.previouslySavedLabel->isVisible());
    QWidget* const disabled[] = {d.firstNameEdit, d.lastNameEdit,     d.sinEdit,   d.incomeEdit,
                                 d.cppExemptCheck, d.saveButton, d.countryBox};
    for (QWidget* control : disabled)
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(d.printButton->isEnabled());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Where the window manager draws no close box, each T4 window still ends on
// its own "Close", nothing saved.
TEST_F(T4SlipsDlgTest, BothT4WindowsEndOnTheirCloseButton)
{
    CT4SlipsDlg& slipsDialog = open();
    CPrintT4s printDialog(&session);
    // The -1 stands for all properties, the same value a slip saved under "[All Properties]"
    // carries.
    printDialog.setChoice(2014, -1, kCompany);
    printDialog.show();
    // The two dialogs differ in type, and a braced list needs one common type, hence the casts to
    // the base.
    for (ht::Dialog* d : {static_cast<ht::Dialog*>(&slipsDialog), static_cast<ht::Dialog*>(&printDialog)}) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        QPushButton* close = nullptr;
        for (QPushButton* button : d->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Close"))
                close = button;
        ASSERT_NE(close, nullptr);
        close->click();
        EXPECT_FALSE(d->isVisible());
        // Close has to end like a cancel, so a caller that looks at the result takes nothing as
        // confirmed.
        EXPECT_EQ(d->result(), ht::Dialog::IDCANCEL);
    }
    EXPECT_TRUE(slips().empty());
}

TEST_F(T4SlipsDlgTest, SumsThePostedPayOfTheYearByTheChosenPropertysShare)
{
    postTheYear();
    CT4SlipsDlg& d = open();
    d.yearEdit->setText(QStringLiteral("2014"));
    choose(d.employeeBox, kDunn);
    // Choosing the employee fills the slip from the employee.
    EXPECT_TRUE(d.saveButton->isEnabled());
    EXPECT_EQ(d.firstNameEdit->text(), QStringLiteral("Ann"));
    EXPECT_EQ(d.initialEdit->text(), QStringLiteral("B"));
    EXPECT_EQ(d.lastNameEdit->text(), QStringLiteral("Dunn"));
    EXPECT_EQ(d.address2Edit->text(), QStringLiteral("Unit 4"));
    EXPECT_EQ(d.sinEdit->text(), QStringLiteral("193456787"));
    EXPECT_EQ(d.provinceBox->currentText(), QStringLiteral("Ontario"));
    EXPECT_FALSE(d.cppExemptCheck->isChecked());

    // The order matters: the case without a property leaves the box alone, so it must come before
    // any case that chooses one. Elm Court's 1130.00 is 60 % of 1050.00, or 630.00, plus the
    // unsplit 500.00; Oak Court's 420.00 is the other 40 %.
    const struct {
        const char* name;
        const char* year;
        const char* property;  // null: nothing chosen
        Amounts expected;
    } cases[] = {
        // 1050.00 (with the pay code) and 130.00 of tax split, 500.00 and 50.00 whole.
        {"no property chosen: every pay in full", "2014", nullptr, {"1550.00", "180.00", "30.00", "60.00"}},
        {"all properties: the split's shares add up to the whole", "2014", "[All Properties]",
         {"1550.00", "180.00", "30.00", "60.00"}},
        {"60 % of the split pay and the unsplit one", "2014", "Elm Court", {"1130.00", "128.00", "22.00", "44.00"}},
        {"40 % of the split pay", "2014", "Oak Court", {"420.00", "52.00", "8.00", "16.00"}},
        {"the last day of 2013 belongs to 2013", "2013", "[All Properties]", {"300.00", "30.00", "6.00", "12.00"}},
        {"a year without pay", "2012", "[All Properties]", {"0.00", "0.00", "0.00", "0.00"}},
        {"a year that is no number", "", "[All Properties]", {"0.00", "0.00", "0.00", "0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.property)
            choose(d.propertyBox, QString::fromUtf8(c.property));
        // In the first four cases the year stays 2014, so there the choice of property alone has
        // to bring the new sums.
        d.yearEdit->setText(QString::fromUtf8(c.year));
        expectAmounts(shown(), c.expected);
        EXPECT_FALSE(d.previouslySavedLabel->isVisible());
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(T4SlipsDlgTest, PayOnAPropertyTheUserMayNotListIsLeftOut)
{
    postTheYear();
    // A right to record 5 alone, Elm Court. The unsplit run still counts in full because it was
    // posted to that property.
    const char* const mine = "(SUBSTRING_INDEX(SYSTEM_USER(),'@',1), 0, 5)";
    const struct {
        const char* name;
        const char* rights;
        Amounts expected;
    } cases[] = {
        {"only the company's property: Oak Court's 40 % is hidden", mine, {"1130.00", "128.00", "22.00", "44.00"}},
        {"every property and this one too: nothing counts twice",
         "(SUBSTRING_INDEX(SYSTEM_USER(),'@',1), 0, 0), (SUBSTRING_INDEX(SYSTEM_USER(),'@',1), 0, 5)",
         {"1550.00", "180.00", "30.00", "60.00"}},
        {"another user's rights are not this user's", "('someone_else', 0, 0)", {"0.00", "0.00", "0.00", "0.00"}},
    };
    // With both the general right and the one for property 5, two rows of listperms fit the same
    // pay. Summed once for each row, Elm Court's 1130.00 would be doubled, and the total would no
    // longer be 1550.00.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM listperms"));
        sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ") + QString::fromUtf8(c.rights));
        // Opened anew for each case, so the dialog starts under the rights just written.
        CT4SlipsDlg& d = open();
        d.yearEdit->setText(QStringLiteral("2014"));
        choose(d.employeeBox, kDunn);
        choose(d.propertyBox, QStringLiteral("[All Properties]"));
        expectAmounts(shown(), c.expected);
    }
}

TEST_F(T4SlipsDlgTest, AnEditedSlipIsSavedAndFoundAgainAsSaved)
{
    postTheYear();
    CT4SlipsDlg& d = open();
    d.yearEdit->setText(QStringLiteral("2014"));
    choose(d.employeeBox, kDunn);
    choose(d.propertyBox, QStringLiteral("Elm Court"));
    // The apostrophe here and the quotes and backslash in the address are characters that break a
    // statement or change in it when they aren't escaped.
    d.lastNameEdit->setText(QStringLiteral("O'Neil & Dunn"));
    d.address1Edit->setText(QStringLiteral("1 \"Main\" St \\ back"));
    // A quarter off the sum of 1130.00, so that reading the slip back can be told from adding up
    // the pay again.
    d.incomeEdit->setText(QStringLiteral("1130.25"));
    d.eiExemptCheck->setChecked(true);
    ht::test::saveScreenshot(&d, QStringLiteral("t4_slips"));
    d.saveButton->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("T4 for O'Neil & Dunn saved successfully.")});
    // After the four amounts come CPP exempt 0, EI exempt 1, company 2, property 5, an empty
    // business number and submitted 0.
    EXPECT_EQ(slips(), (std::vector<QStringList>{
                           {"2014", "3", "Ann", "B", "O'Neil & Dunn", "193456787", "1 \"Main\" St \\ back", "Unit 4",
                            "Ottawa", "1", "K1A0B1", "1130.25", "128.00", "22.00", "44.00", "0", "1", "2", "5", "", "0"}}));

    // Read back as saved, the property the slip was saved under chosen again.
    d.lastNameEdit->clear();
    // The slip was saved under Elm Court, so this choice finds none and shows the sum of all pay,
    // 1550.00, in place of the edited 1130.25.
    choose(d.propertyBox, QStringLiteral("[All Properties]"));
    EXPECT_FALSE(d.previouslySavedLabel->isVisible());
    EXPECT_EQ(d.incomeEdit->text(), QStringLiteral("1550.00"));
    choose(d.propertyBox, QStringLiteral("Elm Court"));
    EXPECT_TRUE(d.previouslySavedLabel->isVisible());
    EXPECT_EQ(d.lastNameEdit->text(), QStringLiteral("O'Neil & Dunn"));
    EXPECT_EQ(d.address1Edit->text(), QStringLiteral("1 \"Main\" St \\ back"));
    expectAmounts(shown(), {"1130.25", "128.00", "22.00", "44.00"});
    EXPECT_TRUE(d.eiExemptCheck->isChecked());
    EXPECT_EQ(d.propertyBox->currentText(), QStringLiteral("Elm Court"));
    ht::test::saveScreenshot(&d, QStringLiteral("t4_slips_previously_saved"));
}

TEST_F(T4SlipsDlgTest, ASaveUnderAnotherPropertyReplacesTheSlipAndMakesItUnsubmittedAgain)
{
    postTheYear();
    CT4SlipsDlg& d = open();
    d.yearEdit->setText(QStringLiteral("2014"));
    choose(d.employeeBox, kDunn);
    choose(d.propertyBox, QStringLiteral("Elm Court"));
    d.saveButton->click();
    // Marks the slip as already sent, so the next save has something to reset. No WHERE is needed
    // because only one slip exists.
    sql(QStringLiteral("UPDATE t4_slips SET submitted = 1, business_number = '123456789RP0001'"));

    choose(d.propertyBox, QStringLiteral("Oak Court"));
    EXPECT_FALSE(d.previouslySavedLabel->isVisible());
    d.saveButton->click();
    // A single row is left: the save under property 7 took the place of the one under 5, though
    // the property differs, and both the submitted mark and the business number went with it.
    EXPECT_EQ(rows(QStringLiteral("SELECT buildingid, income, submitted, business_number FROM t4_slips")),
              (std::vector<QStringList>{{"7", "420.00", "0", ""}}));

    // Under the first property the sums come back.
    choose(d.propertyBox, QStringLiteral("Elm Court"));
    EXPECT_FALSE(d.previouslySavedLabel->isVisible());
    // The slip now belongs to Oak Court, so Elm Court is worked out from the pay again.
    EXPECT_EQ(d.incomeEdit->text(), QStringLiteral("1130.00"));
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("T4 for Dunn saved successfully."),
                                            QStringLiteral("T4 for Dunn saved successfully.")}));
}

TEST_F(T4SlipsDlgTest, AFailedSaveIsToldAndLeavesTheSavedSlipAsItWas)
{
    postTheYear();
    CT4SlipsDlg& d = open();
    d.yearEdit->setText(QStringLiteral("2014"));
    choose(d.employeeBox, kDunn);
    d.saveButton->click();
    // Drops the message of the first save, so that each pass below can expect exactly one prompt.
    prompts.clear();
    const std::vector<QStringList> before = slips();
    ASSERT_EQ(before.size(), 1u);

    // Saving over an existing slip involves a delete and an insert, and each is made to fail in
    // turn. When the insert is refused, the old row must still be there, so a delete can't be left
    // standing on its own.
    for (const char* event : {"INSERT", "DELETE"}) {
        SCOPED_TRACE(event);
        failOn(QStringLiteral("t4_slips"), QString::fromLatin1(event));
        d.incomeEdit->setText(QStringLiteral("9.99"));
        // Called directly and not through the button, because the return value is checked too.
        EXPECT_FALSE(d.OnSaveT4());
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_EQ(prompts.texts()[0], QStringLiteral("The T4 for Dunn could not be saved: refused by the test"));
        EXPECT_EQ(slips(), before);
        // Lifted before the next pass, so that only one kind of statement fails at a time and the
        // retry after the loop can succeed.
        clearFailures();
        prompts.clear();
    }

    // A retry writes it.
    d.saveButton->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("T4 for Dunn saved successfully.")});
    // The income typed before the failure was still in the edit, so the retry needs no new input.
    EXPECT_EQ(value(QStringLiteral("SELECT income FROM t4_slips")), QStringLiteral("9.99"));
}

TEST_F(T4SlipsDlgTest, AfterAnotherCompanyNothingIsSavedUntilAnEmployeeIsChosen)
{
    // Gives Lake Homes a second employee. With one alone the list would select that employee by
    // itself, and the box would not be empty after the change of company.
    sql(QStringLiteral("INSERT INTO employees (id, name, first_name, companyid, active) VALUES (6, 'Ames', 'Jo', 4, "
                       "1)"));
    CT4SlipsDlg& d = open();
    choose(d.employeeBox, kDunn);
    ASSERT_TRUE(d.saveButton->isEnabled());
    choose(d.companyBox, QStringLiteral("Lake Homes"));
    EXPECT_EQ(d.employeeBox->currentIndex(), -1);
    // Called directly, so that the refusal is the method's own and doesn't depend on the button's
    // state.
    EXPECT_FALSE(d.OnSaveT4());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Please choose the employee of the T4.")});
    EXPECT_TRUE(slips().empty());
}

TEST_F(T4SlipsDlgTest, InACompanyOfOneEmployeeThatEmployeesAmountsLoadAtOnce)
{
    // Pat's saved slip of 2014 for Lake Homes and every property.
    sql(QStringLiteral("INSERT INTO t4_slips (year, employee_id, first_name, initial, last_name, sin, address1, "
                       "address2, city, province, postal, income, tax, ei, cpp, cpp_exempt, ei_exempt, companyid, "
                       "buildingid, business_number, submitted) VALUES (2014, 4, 'Pat', 'Q', 'O''Neil', '046454286', "
                       "'9 Shore Rd', '', 'Kenora', 1, 'P9N1A1', 700, 70, 7, 0, 1, 0, 4, -1, '', 0)"));
    CT4SlipsDlg& d = open();
    // A year without a slip or pay for Pat, so the amounts start at zero and the change to 2014
    // can be seen.
    d.yearEdit->setText(QStringLiteral("2013"));
    choose(d.companyBox, QStringLiteral("Lake Homes"));
    ASSERT_EQ(d.employeeBox->count(), 1);
    EXPECT_EQ(d.employeeBox->currentText(), QStringLiteral("O'Neil, Pat"));
    // Selected by the list itself: the employee's own fields stay as they were.
    EXPECT_TRUE(d.lastNameEdit->text().isEmpty());
    EXPECT_FALSE(d.saveButton->isEnabled());
    expectAmounts(shown(), {"0.00", "0.00", "0.00", "0.00"});

    // The saved slip's fields come with its year.
    d.yearEdit->setText(QStringLiteral("2014"));
    EXPECT_TRUE(d.previouslySavedLabel->isVisible());
    EXPECT_EQ(d.lastNameEdit->text(), QStringLiteral("O'Neil"));
    // No property was chosen in this test; the box follows the saved slip's buildingid of -1.
    EXPECT_EQ(d.propertyBox->currentText(), QStringLiteral("[All Properties]"));
    expectAmounts(shown(), {"700.00", "70.00", "7.00", "0.00"});
    EXPECT_TRUE(d.cppExemptCheck->isChecked());

    // Chosen by the user, the employee's fields come and a save keeps the apostrophe.
    choose(d.employeeBox, QStringLiteral("O'Neil"));
    EXPECT_TRUE(d.saveButton->isEnabled());
    d.saveButton->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("T4 for O'Neil saved successfully.")});
    // Still one row, so the save replaced the inserted slip and kept its company and property.
    EXPECT_EQ(rows(QStringLiteral("SELECT last_name, companyid, buildingid FROM t4_slips")),
              (std::vector<QStringList>{{"O'Neil", "4", "-1"}}));
}

TEST_F(T4SlipsDlgTest, EmployeesWithASlipOfTheYearOrLaterAndFormerEmployeesAreRed)
{
    sql(QStringLiteral("INSERT INTO employees (id, name, first_name, companyid, active) VALUES (11, 'Ames', 'Jo', 2, "
                       "1), (12, 'Cole', 'Bo', 2, 1), (13, 'Fox', 'Al', 2, 0)"));
    // Dunn gets a slip of 2014 and Ames one of 2013, while Cole has none and Fox is inactive. An
    // active employee is red when the slip's year is the typed year or later: for 2013 both Dunn
    // and Ames, for 2014 only Dunn, for 2015 neither.
    sql(QStringLiteral("INSERT INTO t4_slips (year, employee_id, first_name, initial, last_name, sin, address1, "
                       "address2, city, postal, income, tax, ei, cpp, cpp_exempt, ei_exempt, companyid, buildingid, "
                       "business_number, submitted) VALUES (2014, 3, '', '', '', '', '', '', '', '', 0, 0, 0, 0, 0, 0, "
                       "2, -1, '', 0), (2013, 11, '', '', '', '', '', '', '', '', 0, 0, 0, 0, 0, 0, 2, -1, '', 0)"));
    CT4SlipsDlg& d = open();
    // Keyed by name, so the comparison doesn't depend on the order of the list.
    const auto colours = [&d] {
        std::map<QString, COLORREF> byName;
        for (int row = 0; row < d.employeeBox->count(); ++row)
            byName[d.employeeBox->itemText(row)] = d.employeeBox->ItemColor(row);
        return byName;
    };
    const struct {
        const char* year;
        std::map<QString, COLORREF> expected;
    } cases[] = {
        {"2014", {{"Ames, Jo", kBlack}, {"Cole, Bo", kBlack}, {"Dunn, Ann", kRed}, {"Fox, Al", kRed}}},
        {"2013", {{"Ames, Jo", kRed}, {"Cole, Bo", kBlack}, {"Dunn, Ann", kRed}, {"Fox, Al", kRed}}},
        {"2015", {{"Ames, Jo", kBlack}, {"Cole, Bo", kBlack}, {"Dunn, Ann", kBlack}, {"Fox, Al", kRed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        d.yearEdit->setText(QString::fromUtf8(c.year));
        EXPECT_EQ(colours(), c.expected);
    }
}

TEST_F(T4SlipsDlgTest, PrintT4sOpensTheRunOnTheSavedSlipsAndLeavesTheEditsAlone)
{
    postTheYear();
    CT4SlipsDlg& d = open();
    d.yearEdit->setText(QStringLiteral("2014"));
    choose(d.employeeBox, kDunn);
    // Black means no slip of the year is saved yet. Had printing saved one, the row would be
    // expected to turn red, which the same check at the end would catch.
    ASSERT_EQ(d.employeeBox->ItemColor(d.employeeBox->currentIndex()), kBlack);
    // Typed as keystrokes, as a user edits, at the cursor behind "Dunn".
    QTest::keyClicks(d.lastNameEdit, QStringLiteral("e"));

    // What the run shows, as it opens: the slips saved, and none is saved for it.
    QStringList seen;
    // The click below stays in the modal dialog's event loop until that closes, so the look at it
    // has to be queued beforehand; the timer fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* run = qobject_cast<CPrintT4s*>(QApplication::activeModalWidget());
        ASSERT_NE(run, nullptr);
        // GetRowCount() includes the fixed rows, so with no slip saved the one row is the heading.
        seen << QStringLiteral("%1 %2 rows, saved: %3")
                    .arg(run->yearEdit->text())
                    .arg(run->grid->GetRowCount())
                    .arg(value(QStringLiteral("SELECT COUNT(*) FROM t4_slips")));
        // Ends the modal loop; the click on the print button returns only after this.
        run->reject();
    });
    d.printButton->click();
    EXPECT_EQ(seen, QStringList{QStringLiteral("2014 1 rows, saved: 0")});
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // The typed text is still there to save, and the list as it was.
    EXPECT_EQ(d.lastNameEdit->text(), QStringLiteral("Dunne"));
    EXPECT_EQ(d.employeeBox->currentText(), kDunn);
    EXPECT_EQ(d.employeeBox->ItemColor(d.employeeBox->currentIndex()), kBlack);
    EXPECT_FALSE(d.previouslySavedLabel->isVisible());
}

// Print T4s opens the run on the property chosen here, on this editor's own
// session: the frame lends none.
TEST_F(T4SlipsDlgTest, PrintT4sListsTheChosenPropertysSlipsOnTheEditorsSession)
{
    // Only Dunn and Oakes fit company 2 and the year 2014. Lake differs in the company and Early
    // in the year, so each shows up if that one filter is missing.
    sql(QStringLiteral("INSERT INTO t4_slips (year, employee_id, first_name, last_name, companyid, buildingid) VALUES "
                       "(2014, 3, 'Ann', 'Dunn', 2, 5), (2014, 22, 'Cy', 'Oakes', 2, 7), "
                       "(2014, 23, 'Di', 'Lake', 4, -1), (2013, 24, 'Ed', 'Early', 2, 5)"));
    ht::test::RecordingHostFrame frame;
    // With no session on the frame, the run can list slips only through the one the editor hands
    // it.
    frame.session = nullptr;
    CT4SlipsDlg& d = open();
    d.yearEdit->setText(QStringLiteral("2014"));
    const struct {
        const char* property;
        int shownProperty;
        QStringList listed;
    } cases[] = {
        {"Elm Court", 5, {"Dunn, Ann"}},
        {"Oak Court", 7, {"Oakes, Cy"}},
        {"[All Properties]", -1, {"Dunn, Ann", "Oakes, Cy"}},
    };
    for (const auto& c : cases) {
        choose(d.propertyBox, QString::fromLatin1(c.property));
        QStringList seen;
        // Zero is no expected property or company, so the checks fail if the timer never reaches
        // the dialog.
        int shownProperty = 0;
        int shownCompany = 0;
        QTimer::singleShot(0, [&] {
            auto* run = qobject_cast<CPrintT4s*>(QApplication::activeModalWidget());
            ASSERT_NE(run, nullptr);
            // Starts behind the fixed rows, so that the heading isn't taken for a slip.
            for (int row = run->grid->GetFixedRowCount(); row < run->grid->GetRowCount(); ++row)
                seen << run->grid->GetItemText(row, 0);
            shownProperty = run->propertyBox->GetData();
            shownCompany = run->companyBox->GetData();
            run->reject();
        });
        d.printButton->click();
        // Sorted before the comparison, so the order in which the run lists the slips isn't tested
        // here.
        seen.sort();
        EXPECT_EQ(seen, c.listed) << c.property;
        EXPECT_EQ(shownProperty, c.shownProperty) << c.property;
        EXPECT_EQ(shownCompany, kCompany) << c.property;
    }
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

TEST(T4SlipsRibbonTest, TheRowFollowsTheRecordOfEmploymentAndTheExportNeedsThePayrollRight)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::payroll::kModule));
    ASSERT_TRUE(module);
    const auto getMenuItems = module.get(ht::payroll::kGetMenuItems);
    ASSERT_NE(nullptr, getMenuItems);
    // The same lookup has to find nothing with false and the row with true, which shows that the
    // row depends on the right.
    EXPECT_FALSE(payroll::test::payrollRibbonEntry(getMenuItems, false, QStringLiteral("T4 Slips")));
    const std::optional<EXPORTMENU> row = payroll::test::payrollRibbonEntry(getMenuItems, true, QStringLiteral("T4 Slips"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->function, QStringLiteral("T4SlipsDlg"));
    EXPECT_EQ(row->call_type, 1);
    EXPECT_EQ(row->category, QStringLiteral("Payables"));
    EXPECT_EQ(row->panel, QStringLiteral("Forms"));
    EXPECT_EQ(row->order, 35);
    EXPECT_EQ(row->icon_id, 2010);
    EXPECT_EQ(row->module_handle, module.handle());

    // With the payroll right alone: its four rows numbered on, and in the
    // Forms panel the record of employment (33) before the T4 slips (35).
    DBPERM session;
    // All 600 rights are granted and the one for employees is then taken back, so no row that
    // hangs on it can be among those counted.
    session.rights.assign(600, 1);
    session.rights[size_t(ht::Right::Employees)] = 0;
    ht::RibbonBar ribbon;
    std::map<int, EXPORTMENU> commands;
    // The result is the next free command number: four rows from 700 on take 700 to 703 and leave
    // 704.
    EXPECT_EQ(getMenuItems(&session, &ribbon, &commands, 700), 704);
    QStringList labels;
    // The map runs in order of its ids, so the labels come out in the order the numbers were
    // given.
    for (const auto& [id, entry] : commands)
        labels << QStringLiteral("%1 %2").arg(id).arg(entry.label);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("700 Payroll Entry"), QStringLiteral("701 Payroll Remittance"),
                                   QStringLiteral("702 T4 Slips"), QStringLiteral("703 Record of Employment")}));
    const int payables = ribbon.findCategory(QStringLiteral("Payables"));
    ASSERT_GE(payables, 0);
    ht::RibbonCategory* category = ribbon.category(payables);
    const int forms = category->findPanel(QStringLiteral("Forms"));
    ASSERT_GE(forms, 0);
    ht::RibbonPanel* panel = category->panel(forms);
    // The place in the panel follows the order value and not the command number: the record of
    // employment has the higher number, 703 against 702, yet stands first because 33 is less than
    // 35.
    EXPECT_EQ(panel->findElement(QStringLiteral("Record of Employment")), 0);
    EXPECT_EQ(panel->findElement(QStringLiteral("T4 Slips")), 1);

    // In place before the export is called, so that a message from it would be recorded.
    ht::test::ScriptedPrompts prompts;
    const auto t4Slips = module.get(ht::payroll::kT4SlipsDlg);
    ASSERT_NE(nullptr, t4Slips);
    // Without the right nothing opens (a modal dialog would wait here), and nothing is said.
    session.rights[size_t(ht::Right::Payroll)] = 0;
    t4Slips(&session, nullptr);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
}  // namespace slips_test
