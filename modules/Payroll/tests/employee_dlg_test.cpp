// The employees view on the test server, as a user works it: the list pane
// (by last name, "<Add New...>" first), an employee loaded onto the form and
// its four pages, a new employee added, an existing one edited page by page
// and saved (its split rewritten, hours stored with a fraction kept), the bank account under the bank password
// through the direct-banking stand-in, a statement of the save made to fail,
// Delete refused for an employee with pay entries, the ledger report, the
// claim codes of 2011 and of another year, and a company change.

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/wnd_hyperlink.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/people/employee.h"
#include "core/people/payroll_exports.h"
#include "core/tests/plugins/ht_test_zelmont.h"
#include "modules/Payroll/employee/account_field.h"
#include "modules/Payroll/employee/address_info.h"
#include "modules/Payroll/employee/employee_dlg.h"
#include "modules/Payroll/employee/fed_prov_info_dlg.h"
#include "modules/Payroll/employee/other_deductions_dlg.h"
#include "modules/Payroll/employee/pay_info_dlg.h"
#include "modules/Payroll/tests/payroll_entry_dlg_fixture.h"
#include "platform/ribbon_bar.h"
#include "tests/support/loaded_module.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <utility>

namespace {

using payrolltest::kAnn;
using payrolltest::kBo;
using payrolltest::kCompany;

const QString kViewBankPassword = QStringLiteral("open sesame");

// Plays both sides of the view: open() sends it the hints the frame would send, and paneRows()
// stands for the frame's list pane. The tests then set the page controls, click the buttons and
// compare the tables, the prompts and the recorded module calls. A view opened on an employee gets
// that employee onto its form once paneRows() has reported the selected row back.
class EmployeeDlgTest : public payrolltest::PayrollEntryDlgTest {
protected:
    // The base goes first: the statements here update Ann (7) and add to Bo (8), whose rows must
    // already be there.
    void SetUp() override
    {
        PayrollEntryDlgTest::SetUp();
        // Bo works at properties 4 and 5; Ann, a former employee, has a position.
        sql(QStringLiteral("INSERT INTO employee_building_split (employee_id, buildingid, percent) VALUES (8, 4, 60), "
                           "(8, 5, 40)"));
        // These are the values the list test looks for on the form. The position is also the
        // pane's second column, so Ann's row reads "Dunn|Caretaker" while the others have nothing
        // after the bar.
        sql(QStringLiteral("UPDATE employees SET position = 'Caretaker', sin = '046454286', telephone1 = "
                           "'(613) 555-0101', hired = '2010-03-01' WHERE ID = 7"));
        // Abel belongs to company 4 and must be missing from company 3's list. Bauer has company
        // 0, which makes her show in the lists of both companies.
        sql(QStringLiteral("INSERT INTO employees (ID, first_name, name, companyid, active) VALUES (9, 'Cy', 'Abel', "
                           "4, 1), (10, 'Di', 'Bauer', 0, 1)"));
        // Without a stored digest here and without a password in the session below, a test starts
        // with no bank password known. The test of a changed password inserts its own digest.
        sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
        // From here on, a call to the direct-banking module reaches the test library. TearDown
        // takes the replacement away again by giving an empty name.
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
        session.options.remove(QStringLiteral("bank_password"));
    }
    // The views were given a pointer to the session, so they are destroyed before the base takes
    // its own things down.
    void TearDown() override
    {
        m_views.clear();
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QString());
        PayrollEntryDlgTest::TearDown();
    }

    // Opens a view the way the main program does: first the entry, with the company in
    // parent_icon_id and the employee in building_id, then the session once the view is shown.
    // Employee 0 means none. The view stays alive until TearDown, so a test may open several and
    // keep using the earlier ones.
    CEmployeeDlg& open(int employee = 0)
    {
        auto view = std::make_unique<CEmployeeDlg>();
        EXPORTMENU entry;
        entry.parent_icon_id = kCompany;
        entry.building_id = employee;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->resize(760, 640);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        // Lets events queued by showing and filling the view run before a test looks at it.
        QApplication::processEvents();
        m_views.push_back(std::move(view));
        return *m_views.back();
    }
    // The pane's rows, "*" before the selected one, the columns joined by "|"; the selection reported back.
    QStringList paneRows(CEmployeeDlg& view)
    {
        // The one tree serves all views of a test, so rows left by an earlier call have to go
        // before this view adds its own.
        pane.clear();
        view.FillList(&pane);
        QStringList texts;
        for (int i = 0; i < pane.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = pane.topLevelItem(i);
            texts << (item == pane.currentItem() ? QStringLiteral("*") : QString()) + item->text(0) + QLatin1Char('|')
                         + item->text(1);
        }
        // Reporting the selection is what loads the employee onto the form, so calling this has an
        // effect beyond reading the rows. Tests call it after open() even when they ignore the
        // result. The id travels in the user data of the first column, -1 standing for "<Add
        // New...>".
        if (QTreeWidgetItem* current = pane.currentItem())
            view.OnListPane(1, current->data(0, Qt::UserRole).toInt());
        return texts;
    }
    // Gives the chosen columns as one comma-joined text. CONCAT_WS leaves NULL values out
    // altogether, so a column that is NULL shortens the text and moves the later values forward
    // instead of showing as an empty place.
    QString employee(int id, const char* columns)
    {
        return value(QStringLiteral("SELECT CONCAT_WS(',', %1) FROM employees WHERE ID = %2")
                         .arg(QLatin1String(columns))
                         .arg(id));
    }
    // One text per property, such as "4:60.00", in order of property id, so that the order in
    // which the rows were written does not matter.
    QStringList split(int id)
    {
        QStringList texts;
        for (const QStringList& row : rows(QStringLiteral("SELECT CONCAT(buildingid, ':', percent) FROM "
                                                          "employee_building_split WHERE employee_id = %1 ORDER BY "
                                                          "buildingid")
                                               .arg(id)))
            texts << row.value(0);
        return texts;
    }
    // Holds the full contents of the three tables a save writes to. The fixed sort order makes two
    // snapshots equal exactly when the rows are, which is how a refused or failed save is shown to
    // have changed nothing.
    std::vector<QStringList> snapshot()
    {
        std::vector<QStringList> all;
        for (const char* query : {"SELECT * FROM employees ORDER BY ID", "SELECT * FROM bank_information ORDER BY ID",
                                  "SELECT * FROM employee_building_split ORDER BY employee_id, buildingid"})
            for (QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }
    static QStringList comboTexts(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }

    QTreeWidget pane;
    // Collects the text of each prompt until clear() and gives the answers queued with
    // answerNext(). A question and the message that follows it are therefore entries 0 and 1.
    ht::test::ScriptedPrompts prompts;

private:
    // Held by pointer, so that the references open() returned stay good when the vector grows.
    std::vector<std::unique_ptr<CEmployeeDlg>> m_views;
};

TEST_F(EmployeeDlgTest, TheListShowsTheCompanysEmployeesByLastName)
{
    CEmployeeDlg& view = open();
    // The view only asks the frame for a refill; the recorded call is the proof of it, and
    // paneRows() below does the filling.
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    // The other company's employee is not listed; the shared one is. A view opened on none selects "<Add New...>".
    EXPECT_EQ((QStringList{QStringLiteral("*<Add New...>|"), QStringLiteral("Bauer|"), QStringLiteral("Cole|"),
                           QStringLiteral("Dunn|Caretaker")}),
              paneRows(view));
    // -1 is the form's state for an employee not yet saved. The fields are empty but enabled,
    // ready for typing.
    EXPECT_EQ(-1, view.currentEmployee());
    EXPECT_TRUE(view.firstNameEdit->isEnabled());
    EXPECT_TRUE(view.lastNameEdit->text().isEmpty());

    // Picking Ann loads her onto the form and the pages.
    view.OnListPane(1, kAnn);
    EXPECT_EQ(QStringLiteral("Ann"), view.firstNameEdit->text());
    EXPECT_EQ(QStringLiteral("Dunn"), view.lastNameEdit->text());
    EXPECT_EQ(QStringLiteral("046454286"), view.sinEdit->text());
    EXPECT_EQ(QStringLiteral("(613) 555-0101"), view.phone1Edit->text());
    EXPECT_EQ(QDate(2010, 3, 1), view.hiredEdit->date());
    // With no date to show, the edit's text is a single space, not an empty string.
    EXPECT_EQ(QStringLiteral(" "), view.firedEdit->text());
    EXPECT_TRUE(view.activeCheck->isChecked());
    EXPECT_EQ(QStringLiteral("Kingston"), view.addressPage->cityEdit->text());
    // Canada chosen for her, its provinces' short forms are listed alphabetically, the one added last too.
    sql(QStringLiteral("INSERT INTO provinces (ID, Name, ShortForm, CountryID) VALUES (9999, 'Aa', 'AA', 1)"));
    CCountryList* country = view.addressPage->countryBox;
    country->setCurrentIndex(country->findData(1));
    // Setting the index from code does not send activated(), which Qt keeps for a choice made by
    // the user. It is sent by hand so that the page refills its provinces as it would after a real
    // pick.
    emit country->activated(country->currentIndex());
    QStringList provinces;
    for (int i = 0; i < view.addressPage->provinceBox->count(); ++i)
        provinces << view.addressPage->provinceBox->itemText(i);
    // Comparing the list with a sorted copy of itself checks the order without naming all
    // provinces. The row with id 9999 would come last if the list went by id, so it must be
    // present for the check to mean something.
    QStringList sorted = provinces;
    sorted.sort();
    EXPECT_EQ(sorted, provinces);
    EXPECT_TRUE(provinces.contains(QStringLiteral("AA")) && provinces.contains(QStringLiteral("ON")));
    EXPECT_EQ(QStringLiteral("20.00"), view.payPage->regRateEdit->text());
    // Salary account 0 is the default account: the box is checked and the combo disabled.
    EXPECT_TRUE(view.payPage->salaryAccounts[0]->defaultBox->isChecked());
    EXPECT_FALSE(view.payPage->salaryAccounts[0]->combo->isEnabled());
    EXPECT_EQ(1, view.fedProvPage->fedCodeBox->currentIndex());
    EXPECT_EQ(QStringLiteral("52"), view.fedProvPage->payPeriodEdit->text());
    // The names follow the order of the tabs, because the loop pairs each one with the page of the
    // same index.
    const char* shots[] = {"employees_address", "employees_pay_info", "employees_fed_prov_info",
                           "employees_other_deductions"};
    for (int page = 0; page < 4; ++page) {
        view.tabs->setCurrentIndex(page);
        ht::test::saveScreenshot(&view, QString::fromLatin1(shots[page]));
    }

    // Opened on an employee, the list selects that employee's row.
    CEmployeeDlg& onBo = open(kBo);
    // Row 2, after "<Add New...>" and Bauer. Reading the rows also loads Bo, which the checks
    // below depend on.
    EXPECT_EQ(QStringLiteral("*Cole|"), paneRows(onBo).value(2));
    EXPECT_EQ(QStringLiteral("Bo"), onBo.firstNameEdit->text());
    EXPECT_EQ(QStringLiteral("1000.00"), onBo.payPage->salaryEdits[0]->text());
    EXPECT_EQ(payrolltest::kOfficeWages, onBo.payPage->salaryAccounts[0]->store());
}

// Covers the refusal for a missing name first, then a save in the same view, so the refusal must
// leave the form usable and the first name in place.
TEST_F(EmployeeDlgTest, ANewEmployeeIsAddedAndTheFormEmptiedForTheNext)
{
    CEmployeeDlg& view = open();
    // Picks "<Add New...>" by its id.
    view.OnListPane(1, -1);
    // Without a last name nothing is written.
    view.firstNameEdit->setText(QStringLiteral("Pat"));
    const QString before = count("employees");
    view.saveButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("You must enter both a first and last name for this employee.")},
              prompts.texts());
    EXPECT_EQ(before, count("employees"));
    EXPECT_TRUE(view.firstNameEdit->hasFocus());
    prompts.clear();

    view.lastNameEdit->setText(QStringLiteral("O'Neil"));
    view.addressPage->cityEdit->setText(QStringLiteral("Perth"));
    view.payPage->regHoursEdit->setText(QStringLiteral("40"));
    view.payPage->regRateEdit->setText(QStringLiteral("15.25"));
    // The total follows the typing, before any save: 40 hours at 15.25 make 610.00.
    EXPECT_EQ(QStringLiteral("610.00"), view.payPage->regTotal->text());
    // More decimals than are stored: the row checked below holds 4.12.
    view.payPage->holidayRateEdit->setText(QStringLiteral("4.1234"));
    // Opening the view already asked for a list. Clearing the record makes the check further down
    // count only a request that came from the save.
    frame.calls.clear();
    view.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // The apostrophe shows that the name reaches the database whole, and not as the end of a
    // quoted text in the statement.
    const QString id = value("SELECT ID FROM employees WHERE name = 'O''Neil'");
    ASSERT_FALSE(id.isEmpty());
    // The company, 3, was typed nowhere: a new employee takes it from the company the view was
    // opened for.
    EXPECT_EQ("Pat,Perth,3,40.00,15.25,4.12",
              employee(id.toInt(), "first_name, city, companyid, reg_hours, reg_rate, holiday_rate").toStdString());
    // No bank row without the bank dialog, no split without one chosen.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information WHERE account_id = %1")
                                             .arg(id)));
    // An empty form for the next one, and the list asked for again.
    EXPECT_EQ(-1, view.currentEmployee());
    EXPECT_TRUE(view.lastNameEdit->text().isEmpty());
    EXPECT_TRUE(view.firstNameEdit->isEnabled());
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    EXPECT_TRUE(paneRows(view).contains(QStringLiteral("O'Neil|")));
}

TEST_F(EmployeeDlgTest, AnEmployeeEditedPageByPageIsSavedWithItsSplitRewritten)
{
    CEmployeeDlg& view = open(kBo);
    paneRows(view);
    view.addressPage->address2Edit->setText(QStringLiteral("Unit 4"));
    // Salary 2 on its own account, salary 1 back to the default.
    view.payPage->salaryEdits[1]->setText(QStringLiteral("250.00"));
    // The box starts checked, so the click clears it and frees the combo. For salary 1 further
    // down the same click checks the box and locks the combo again.
    view.payPage->salaryAccounts[1]->defaultBox->click();
    EXPECT_TRUE(view.payPage->salaryAccounts[1]->combo->isEnabled());
    // Selects by the account id kept with the item, not by position; the id is what the row must
    // hold afterwards.
    view.payPage->salaryAccounts[1]->combo->SetCurSelData(payrolltest::kWages, 0);
    view.payPage->exemptChecks[0]->setChecked(true);
    view.payPage->salaryAccounts[0]->defaultBox->click();
    EXPECT_FALSE(view.payPage->salaryAccounts[0]->combo->isEnabled());
    view.fedProvPage->fedCodeBox->setCurrentIndex(3);
    view.fedProvPage->cppExemptCheck->setChecked(true);
    view.fedProvPage->payPeriodEdit->setText(QStringLiteral("26"));
    // An account combo left without a selection while its box is clear stores -1.
    view.deductionsPage->amountEdits[2]->setText(QStringLiteral("12.50"));
    view.deductionsPage->accounts[2]->defaultBox->click();
    view.deductionsPage->accounts[2]->combo->setCurrentIndex(-1);
    view.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // Reads in the order of the columns. The three account results are all here: 40 for the
    // account chosen, 0 for salary 1 back on its default, and -1 for the deduction with neither a
    // default nor a selection.
    EXPECT_EQ("Unit 4,250.00,40,1,0,3,1,26,12.50,-1",
              employee(kBo, "address2, salary2, salary2_acct, salary2_exempt, salary_acct, fed_code, cpp_exempt, "
                            "pay_period, deduction1, deduction1_acct")
                  .toStdString());
    // The split, loaded with the employee, is written again as it was.
    EXPECT_EQ((QStringList{QStringLiteral("4:60.00"), QStringLiteral("5:40.00")}), split(kBo));

    // "Default Properties": the split chosen replaces the old one.
    const std::map<int, double> chosen{{6, 100.0}};
    answerSplit(&chosen);
    // The save asked for the list again. Reading it reports the selected row back, as the frame
    // would, so that the employee is loaded before the split is changed.
    paneRows(view);
    view.payPage->propertiesButton->click();
    ASSERT_FALSE(accountingCalls().empty());
    // The question about the split goes to the accounting module; the view writes the answer only
    // on the save that follows.
    EXPECT_EQ(QStringLiteral("SplitItem"), accountingCalls().back().function);
    view.saveButton->click();
    // The rows for properties 4 and 5 must be gone and not merely joined by a third, or the shares
    // would add up to 200 percent.
    EXPECT_EQ(QStringList{QStringLiteral("6:100.00")}, split(kBo));
}

// The default split is over properties only: a split over units would have
// the pay post its shares on unit ids read as property ids. The split chosen
// is what the next pay posts, share by share on each property.
TEST_F(EmployeeDlgTest, TheDefaultPropertiesAreASplitOverPropertiesThatThePayPostsByProperty)
{
    // Properties for the second split to fall on. They differ from Bo's stored 4 and 5, so that
    // the postings below can only come from the new split.
    sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (3, 'Elm Court', 3, 1), (7, "
                       "'Pine Hall', 3, 1)"));
    CEmployeeDlg& view = open(kBo);
    paneRows(view);
    // Entry 0 is no share but tells what the other keys are: 1.0 for units, as here, and 0.0 for
    // properties, as in the accepted split below. Keys 81 and 82 are unit ids and must not be
    // stored as properties.
    const std::map<int, double> units{{0, 1.0}, {81, 70.0}, {82, 30.0}};
    answerSplit(&units);
    view.payPage->propertiesButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("A pay can be split across properties only. The split was not changed.")},
              prompts.texts());
    // Saving after the refusal must write back the split loaded with Bo, which shows that the
    // refused answer was not kept for later.
    view.saveButton->click();
    EXPECT_EQ((QStringList{QStringLiteral("4:60.00"), QStringLiteral("5:40.00")}), split(kBo));

    prompts.clear();
    const std::map<int, double> properties{{0, 0.0}, {3, 60.0}, {7, 40.0}};
    answerSplit(&properties);
    paneRows(view);
    view.payPage->propertiesButton->click();
    view.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ((QStringList{QStringLiteral("3:60.00"), QStringLiteral("7:40.00")}), split(kBo));

    // Bo's next pay: 1000.00 less 140.00, 45.00, 16.30 and 55.50, paid 743.20, split 60 to 40.
    CPayrolEntryDlg& pay = bosPay(QDate(2014, 3, 14), QStringLiteral("501"));
    pay.saveButton->click();
    // Works as long as this pay is the only row in payments, since the query names no condition.
    const int payment = value(QStringLiteral("SELECT ID FROM payments")).toInt();
    // Lists the amounts posted for one property in the order they were written, so the two
    // properties can be compared entry by entry.
    const auto posted = [&](int building) {
        return value(QStringLiteral("SELECT GROUP_CONCAT(amount ORDER BY ID SEPARATOR '|') FROM expenseentry WHERE "
                                    "recordtype = 9 AND recordid = %1 AND buildingid = %2")
                         .arg(payment)
                         .arg(building));
    };
    // Each amount is 60 percent of the pay's: 1000.00 gives 600.00, 140.00 gives 84.00, 16.30
    // gives 9.78 and the 743.20 paid gives 445.92. The deductions and the payment together take
    // away exactly 600.00, so the property's entries add up to zero.
    EXPECT_EQ(QStringLiteral("600.00|-84.00|-27.00|-9.78|-33.30|-445.92"), posted(3));
    // The other 40 percent. Added to the line above, each pair makes the whole amount again, as
    // 9.78 and 6.52 make 16.30, so no cent is lost in the split.
    EXPECT_EQ(QStringLiteral("400.00|-56.00|-18.00|-6.52|-22.20|-297.28"), posted(7));
    // Catches a share posted on any other id, such as the old properties or no property at all.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE recordid = %1 AND "
                                                        "buildingid NOT IN (3, 7)")
                                             .arg(payment)));
}

TEST_F(EmployeeDlgTest, HoursStoredWithAFractionStayAsStoredUntilTheUserTypesOthers)
{
    // Hours stored with a fraction: the edits show them as stored.
    const struct {
        const char* name;
        const char* regular;   // typed into the regular hours, nothing when null
        const char* overtime;  // typed into the overtime hours
        const char* stored;
    } cases[] = {
        {"another field saved", nullptr, nullptr, "37.50,2.25"},
        {"the regular hours typed", "40", nullptr, "40.00,2.25"},
        {"the hours shown typed again", "38", "2", "38.00,2.00"},
    };
    // Each round first puts the stored hours back, because the save of the round before may have
    // changed them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE employees SET reg_hours = 37.5, reg_rate = 20, overtime_hours = 2.25, "
                           "overtime_rate = 30 WHERE ID = %1")
                .arg(kBo));
        CEmployeeDlg& view = open(kBo);
        paneRows(view);
        CPayInfoDlg* page = view.payPage;
        // The edit drops the closing zero that the two-decimal column has, so 37.50 is shown as
        // 37.5.
        EXPECT_EQ(QStringLiteral("37.5"), page->regHoursEdit->text());
        EXPECT_EQ(QStringLiteral("2.25"), page->overtimeHoursEdit->text());
        // The totals are those of the hours shown, the hours that will be paid.
        EXPECT_EQ(QStringLiteral("750.00"), page->regTotal->text());
        // 2.25 hours at 30 make 67.50. Hours cut to whole numbers would give 60.00 here and 740.00
        // above.
        EXPECT_EQ(QStringLiteral("67.50"), page->overtimeTotal->text());
        for (const auto& [edit, typed] : {std::pair{page->regHoursEdit, c.regular},
                                          std::pair{page->overtimeHoursEdit, c.overtime}}) {
            // Null means the edit is not touched at all, which differs from typing the same value
            // again: the first case is about hours nobody edited.
            if (!typed)
                continue;
            // Selected first, so that the typed keys replace the old text instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
        }
        // A change outside the pay page, so that each case has something to save, also the one
        // where no hours are typed.
        view.addressPage->address2Edit->setText(QStringLiteral("Unit 4"));
        view.saveButton->click();
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(c.stored, employee(kBo, "reg_hours, overtime_hours").toStdString());
        EXPECT_EQ("Unit 4", employee(kBo, "address2").toStdString());
    }
}

// What the hours edits take is what is stored: a character that would not be
// stored is refused with the typed edits' notice, and the edit, its total and
// the stored hours agree.
TEST_F(EmployeeDlgTest, TheHoursEditsTakeOnlyWhatIsStoredAndTellTheRest)
{
    // With a rate of 20 the totals follow from the text shown: 37.55 gives 751.00, and "3a" keeps
    // only the 3, for 60.00. In the refused cases the bad character is the last one typed, so
    // exactly one notice is expected. The last two rows type the same 5 at the end of one stored
    // decimal and of two: the first is taken, the second would be a third decimal.
    const struct {
        const char* name;
        double stored;
        bool selectAll;     // the text replaced, else typed at its end
        const char* typed;
        const char* shown;  // after typing, and after the save and a reload
        bool told;          // the last character was refused with the notice
        const char* total;
        const char* saved;
    } cases[] = {
        {"whole hours", 37.5, true, "40", "40", false, "800.00", "40.00"},
        {"hours with a fraction", 0, true, "37.5", "37.5", false, "750.00", "37.50"},
        {"two decimals", 40, true, "7.25", "7.25", false, "145.00", "7.25"},
        {"a second point is refused", 37.5, true, "37.5.", "37.5", true, "750.00", "37.50"},
        {"a letter is refused", 37.5, true, "3a", "3", true, "60.00", "3.00"},
        {"a second decimal after a stored fraction", 37.5, false, "5", "37.55", false, "751.00", "37.55"},
        {"no third decimal", 37.25, false, "5", "37.25", true, "745.00", "37.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("UPDATE employees SET reg_hours = %1, reg_rate = 20 WHERE ID = %2").arg(c.stored).arg(kBo));
        CEmployeeDlg& view = open(kBo);
        paneRows(view);
        CParsedEdit* edit = view.payPage->regHoursEdit;
        int notices = 0;
        // The signal carries other codes as well as this one, so the count takes only the notice
        // for refused input.
        QObject::connect(edit, &CParsedEdit::notification, edit, [&](int code, int*) {
            if (code == CParsedEdit::kBadInput)
                ++notices;
        });
        // The keys go to the edit with the focus on it, and the cursor is placed explicitly:
        // either everything is selected, or end(false) moves behind the last character without
        // selecting.
        edit->setFocus();
        if (c.selectAll)
            edit->selectAll();
        else
            edit->end(false);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(QLatin1String(c.shown), edit->text());
        EXPECT_EQ(c.told ? 1 : 0, notices);
        EXPECT_EQ(c.told, edit->BalloonShown());
        EXPECT_EQ(QLatin1String(c.total), view.payPage->regTotal->text());
        view.saveButton->click();
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(c.saved, employee(kBo, "reg_hours").toStdString());
        // A new view reads the employee from the database again, so the text compared is what was
        // stored and not what the first view still holds.
        CEmployeeDlg& again = open(kBo);
        paneRows(again);
        EXPECT_EQ(QLatin1String(c.shown), again.payPage->regHoursEdit->text());
    }
}

// Goes through three states of one account: no password, a row stored in plain text that is then
// saved enciphered, and the enciphered row read back.
TEST_F(EmployeeDlgTest, TheBankAccountIsKeptUnderTheBankPassword)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    ASSERT_TRUE(zelmont);
    // Without a password: told, and the bank dialog does not open.
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("7654321"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    CEmployeeDlg& view = open(kAnn);
    paneRows(view);
    view.payPage->bankButton->click();
    // A single call means the view stopped after the password check; the call that opens the bank
    // dialog would be the second.
    ASSERT_EQ(1u, zelmont.calls().size());
    EXPECT_EQ(QStringLiteral("CheckBankPassword"), zelmont.calls()[0].function);
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("bank password")));
    view.saveButton->click();
    // A save in which no bank details were opened must not create an empty bank row.
    EXPECT_EQ(QStringLiteral("0"), count("bank_information"));

    // With it: a row written plain before still reads; the save stores it enciphered.
    sql(QStringLiteral("INSERT INTO bank_information (ID, name, institution, branch, account, person_type, account_id) "
                       "VALUES (70, 'Ann Dunn', '001', '00011', '1234567', 3, 7)"));
    prompts.clear();
    // The record starts over, so the indexes below count only the calls of this second attempt.
    zelmont.calls().clear();
    zelmont.get(ht::test::kHtTestZelmontAnswers)(kViewBankPassword, QStringLiteral("7654321"));
    view.OnListPane(1, kAnn);
    view.payPage->bankButton->click();
    // With a password given, the check is followed by the dialog, which receives the id of the
    // bank row already there.
    ASSERT_EQ(2u, zelmont.calls().size());
    EXPECT_EQ(QStringLiteral("Zelmont"), zelmont.calls()[1].function);
    EXPECT_EQ(70, zelmont.calls()[1].recordId);
    EXPECT_EQ(QStringLiteral("001"), view.payPage->bank().institution);
    view.saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    const auto stored = rows("SELECT name, institution, branch, account FROM bank_information WHERE person_type = 3 "
                             "AND account_id = 7");
    // One row, although one existed before: the save replaces the employee's bank row and does not
    // add a second.
    ASSERT_EQ(1u, stored.size());
    // Built apart from the view, from the same session and password, so the stored values are
    // checked by opening them and not by what the view says.
    const CBankFieldCipher cipher(session, kViewBankPassword);
    EXPECT_EQ(QStringLiteral("Ann Dunn"), cipher.decipher(stored[0][0]).text);
    // The prefix marks a value as enciphered. It has to be on all four columns, the name included,
    // since the row held them in plain text before.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(stored[0][i].startsWith(QStringLiteral("v2:"))) << stored[0][i].toStdString();
    EXPECT_EQ(QStringLiteral("001"), cipher.decipher(stored[0][1]).text);
    // The account the dialog answered with, not the 1234567 from the old row, so the edited
    // details were the ones stored.
    EXPECT_EQ(QStringLiteral("7654321"), cipher.decipher(stored[0][3]).text);
    // Read back, shown plain.
    view.OnListPane(1, kAnn);
    view.payPage->bankButton->click();
    EXPECT_EQ(QStringLiteral("00011"), view.payPage->bank().branch);
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

// The session keeps the bank password for the run. When another client
// changed it after the account was read, the save is refused (told): sealed
// under the old key, the account would never open again.
TEST_F(EmployeeDlgTest, ASaveAfterTheBankPasswordChangedElsewhereIsRefused)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    zelmont.get(ht::test::kHtTestZelmontAnswers)(kViewBankPassword, QStringLiteral("7654321"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
            .arg(BankPasswordDigest(kViewBankPassword)));
    CEmployeeDlg& view = open(kBo);
    paneRows(view);
    view.addressPage->cityEdit->setText(QStringLiteral("Ottawa"));
    view.payPage->bankButton->click();
    // The account must have been read under the old password before the digest changes; otherwise
    // the save would have no bank details to refuse.
    ASSERT_EQ(QStringLiteral("7654321"), view.payPage->bank().account);
    sql(QStringLiteral("UPDATE options SET value = '%1' WHERE name = 'bank_hash'")
            .arg(BankPasswordDigest(QStringLiteral("lake 7 north"))));
    // Taken after the digest was changed and before the click, so it covers just the save. The
    // city typed above must not be stored either: the refusal is for the whole save, not the bank
    // part alone.
    const auto before = snapshot();
    prompts.clear();
    view.saveButton->click();
    EXPECT_EQ(QStringList{bankKeyChangedText()}, prompts.texts());
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(QStringLiteral("Ottawa"), view.addressPage->cityEdit->text());
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

// Each statement of the save made to fail: the database stays as it was, the
// server's text is told (the duplicate message is for a duplicate key only),
// the form keeps what was typed.
TEST_F(EmployeeDlgTest, AFailingStatementLeavesTheDatabaseAsItWas)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    zelmont.get(ht::test::kHtTestZelmontAnswers)(kViewBankPassword, QStringLiteral("7654321"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    // Bo's bank row, so that deleting it fires.
    sql(QStringLiteral("INSERT INTO bank_information (ID, name, institution, branch, account, person_type, account_id) "
                       "VALUES (71, 'Bo Cole', '002', '00022', '2222222', 3, 8)"));
    // The bank row and the split are replaced by a delete and an insert. A failing insert is the
    // telling case: the old rows have already been deleted by then and must come back, together
    // with the change to the employee.
    const std::pair<const char*, const char*> failures[] = {
        {"employees", "UPDATE"},
        {"bank_information", "DELETE"},
        {"bank_information", "INSERT"},
        {"employee_building_split", "DELETE"},
        {"employee_building_split", "INSERT"},
    };
    for (const auto& [table, event] : failures) {
        SCOPED_TRACE(std::string(table) + " " + event);
        const auto before = snapshot();
        CEmployeeDlg& view = open(kBo);
        paneRows(view);
        view.addressPage->cityEdit->setText(QStringLiteral("Ottawa"));
        // Brings the bank details into the save. Without it the statements on bank_information
        // would not run and the failures set on them would never show.
        view.payPage->bankButton->click();
        prompts.clear();
        // Set only after the view has loaded and lifted right after the click, before any check
        // can end the test, so that the failure touches nothing but the save.
        failOn(QLatin1String(table), QLatin1String(event));
        view.saveButton->click();
        clearFailures();
        EXPECT_EQ(before, snapshot());
        // Stops here when the count is wrong, because the next line reads the first text.
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_EQ(QStringLiteral("The employee could not be saved: refused by the test"), prompts.texts()[0]);
        EXPECT_EQ(QStringLiteral("Ottawa"), view.addressPage->cityEdit->text());
        // The user can try again with the same form, which the kept city above also serves.
        EXPECT_TRUE(view.saveButton->isEnabled());
    }
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

// Ann is refused and Bo is deleted in the same view, so the refusal must not hinder a later
// delete.
TEST_F(EmployeeDlgTest, AnEmployeeWithPayEntriesIsNotDeleted)
{
    CEmployeeDlg& view = open(kAnn);
    paneRows(view);
    prompts.answerNext(ht::IDYES);
    view.deleteButton->click();
    // Entry 0 is the question answered with Yes; the refusal comes after it, as entry 1.
    EXPECT_EQ(QStringLiteral("This employee has pay entries and cannot be deleted."), prompts.texts().value(1));
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM employees WHERE ID = 7"));
    // Bo has none: he goes, from the list too; his split rows stay.
    prompts.clear();
    view.OnListPane(1, kBo);
    // Answering No must leave Bo in the table, so the click alone deletes nothing.
    prompts.answerNext(ht::IDNO);
    view.deleteButton->click();
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM employees WHERE ID = 8"));
    prompts.answerNext(ht::IDYES);
    view.deleteButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM employees WHERE ID = 8"));
    EXPECT_FALSE(paneRows(view).contains(QStringLiteral("Cole|")));
    EXPECT_EQ(2, split(kBo).size());
}

// A delete that fails is told as what happened, not blamed on pay entries.
TEST_F(EmployeeDlgTest, AFailedDeleteIsToldAsSuch)
{
    CEmployeeDlg& view = open(kBo);
    paneRows(view);
    prompts.answerNext(ht::IDYES);
    // Bo has no pay entries, so the failing statement is the only thing that can stop this delete,
    // and a message about pay entries would be wrong.
    failOn(QStringLiteral("employees"), QStringLiteral("DELETE"));
    view.deleteButton->click();
    clearFailures();
    EXPECT_EQ(QStringLiteral("The employee could not be deleted: refused by the test"), prompts.texts().value(1));
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM employees WHERE ID = 8"));
}

TEST_F(EmployeeDlgTest, TheLedgerIsTheEmployeesReport)
{
    CEmployeeDlg& view = open();
    // Id 0 is no employee, so the link must not ask for a report.
    view.OnListPane(1, 0);
    view.ledgerLink->click();
    EXPECT_TRUE(reportCalls().empty());
    view.OnListPane(1, kAnn);
    view.ledgerLink->click();
    ASSERT_EQ(1u, reportCalls().size());
    EXPECT_EQ(QStringLiteral("PrintReport"), reportCalls().front().function);
    // The 7 is Ann's id, taken from the employee loaded on the form. The report module gets the
    // values as one text of name and value pairs parted by semicolons.
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Employee Ledger;HT_EmployeeList=7;HT_Date_Start_Date=2000-01-01;"
                                         "HT_Date_End_Date=2030-01-01;HT_CompanyList=-1;HT_BuildingList=-1")},
              reportCalls().front().texts);
}

// One company province and year, with the items each of the two claim code boxes should then show.
struct ClaimCase {
    int province;
    int year;
    QStringList federal;     // the first, second and last items
    QStringList provincial;
};

TEST_F(EmployeeDlgTest, TheClaimCodesFollowTheYearAndTheCompanysProvince)
{
    // The bare codes appear where there are no amounts to show. Province 2 in 2011 has them for
    // the province only, while 2014 has them in both boxes, even for province 1.
    const QStringList plain{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("10")};
    const QStringList federal2011{QStringLiteral("0: No Claim"), QStringLiteral("1: 0.00 - 10527.00"),
                                  QStringLiteral("10: 26615.01 - 28626.00")};
    const ClaimCase cases[] = {
        {1, 2011, federal2011,
         {QStringLiteral("0: No Claim"), QStringLiteral("1: 0.00 - 9104.00"), QStringLiteral("10: 24792.01 - 26753.00")}},
        {2, 2011, federal2011, plain},
        {1, 2014, plain, plain},
    };
    for (const ClaimCase& c : cases) {
        // Names the case in a failure as one number: province 1 in 2011 shows as 12011.
        SCOPED_TRACE(c.province * 10000 + c.year);
        sql(QStringLiteral("UPDATE companies SET province = %1 WHERE ID = 3").arg(c.province));
        CFedProvInfoDlg page;
        // The page is tried without the view around it. It finds the province through the company,
        // which is why the row in companies is changed first.
        page.SetDB(&session, kCompany, c.year);
        EXPECT_EQ(c.province, page.province());
        for (const auto& [box, expected] : {std::pair{page.fedCodeBox, c.federal}, std::pair{page.provCodeBox, c.provincial}}) {
            const QStringList items = comboTexts(*box);
            // Codes 0 to 10 make 11 items. The check has to come first, since the next line reads
            // item 10.
            ASSERT_EQ(11, items.size());
            EXPECT_EQ(expected, (QStringList{items[0], items[1], items[10]}));
        }
    }
}

// The account lists of the pages are named: each tax account beside its
// list, the column of the pay and deduction accounts over it.
TEST_F(EmployeeDlgTest, TheAccountListsAreNamed)
{
    // Gathers the texts of labels at any depth, as findChildren() searches nested widgets too.
    const auto captions = [](const QWidget& page) {
        QStringList texts;
        for (const QLabel* label : page.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    // No session is given to the pages, so the captions have to be there from construction on.
    const CFedProvInfoDlg taxes;
    for (const char* caption : {"Fed Acct", "Prov. Acct", "EI Acct", "CPP Acct"})
        EXPECT_TRUE(captions(taxes).contains(QLatin1String(caption))) << caption;
    EXPECT_TRUE(captions(CPayInfoDlg()).contains(QStringLiteral("Account")));
    EXPECT_TRUE(captions(COtherDeductionsDlg()).contains(QStringLiteral("Account")));
}

TEST_F(EmployeeDlgTest, WithoutACompanyTheViewTellsAndOpensNothing)
{
    // -1 means no company is chosen. It is set before open(), because the view reads it when it
    // gets the session.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("-1");
    frame.calls.clear();
    open();
    EXPECT_EQ(QStringList{QStringLiteral("You must select an accounting company first.")}, prompts.texts());
    EXPECT_FALSE(frame.calls.contains(QStringLiteral("fillListPane 0")));
}

TEST_F(EmployeeDlgTest, ACompanyChangeRebuildsTheList)
{
    CEmployeeDlg& view = open(kAnn);
    paneRows(view);
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("4");
    frame.calls.clear();
    EXPORTMENU entry;
    entry.parent_icon_id = 4;
    // Tells the view that it is the active one, so it asks for its list at once. The second half
    // sends 0 and expects no request.
    entry.icon_id = 1;
    view.OnUpdate(ht::ViewInterface::CompanyHint, &session, &entry);
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    // No row has the star: Ann was selected, but she is not in company 4's list. Bauer, who has
    // company 0, is in it as before.
    EXPECT_EQ((QStringList{QStringLiteral("<Add New...>|"), QStringLiteral("Abel|"), QStringLiteral("Bauer|")}),
              paneRows(view));
    // Not the active view: the list waits until the view is shown again.
    session.options[QStringLiteral("AccountingCompany")] = QString::number(kCompany);
    frame.calls.clear();
    entry.parent_icon_id = kCompany;
    entry.icon_id = 0;
    view.OnUpdate(ht::ViewInterface::CompanyHint, &session, &entry);
    EXPECT_FALSE(frame.calls.contains(QStringLiteral("fillListPane 0")));
}

TEST(EmployeeRibbonTest, TheEmployeesEntryComesWithRight41AndOpensTheView)
{
    // Stays loaded to the end of the test, because the functions fetched from it and the class the
    // entry points to live in the module.
    const ht::test::LoadedModule module(QStringLiteral("Payroll"));
    ASSERT_TRUE(module);
    const auto getMenuItems = module.get(ht::payroll::kGetMenuItems);
    ASSERT_NE(nullptr, getMenuItems);
    EXPECT_NE(nullptr, module.get(ht::payroll::kEmployeeDlg));
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted);
        DBPERM session;
        // All rights start as refused, so the entry can depend only on the one set below.
        session.rights.assign(600, 0);
        session.rights[size_t(ht::Right::Employees)] = granted ? 1 : 0;
        ht::RibbonBar ribbon;
        std::map<int, EXPORTMENU> commands;
        // The result is the next free command id. Starting from 200 it is 201 when the entry was
        // added under 200, and 200 again when the right is missing and nothing was added.
        EXPECT_EQ(granted ? 201 : 200, getMenuItems(&session, &ribbon, &commands, 200));
        ASSERT_EQ(granted ? 1u : 0u, commands.size());
        if (!granted)
            continue;
        const EXPORTMENU& entry = commands.begin()->second;
        EXPECT_EQ(200, commands.begin()->first);
        EXPECT_EQ(QStringLiteral("Employees"), entry.label);
        // The entry names no function to call; the view is opened through view_class, checked
        // below.
        EXPECT_TRUE(entry.function.isEmpty());
        EXPECT_EQ(QStringLiteral("EmployeeDlg"), entry.view_name);
        EXPECT_EQ(6, entry.call_type);
        EXPECT_EQ(QStringLiteral("Setup"), entry.category);
        EXPECT_EQ(QStringLiteral("Lists"), entry.panel);
        EXPECT_EQ(5, entry.order);
        EXPECT_EQ(2006, entry.icon_id);
        ASSERT_NE(nullptr, entry.view_class);
        EXPECT_STREQ("CEmployeeDlg", entry.view_class->className);
    }
}

}  // namespace
