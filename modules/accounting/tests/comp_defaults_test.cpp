// The company default accounts view on the test server, as a user works it:
// the company's accounts on the form and both tabs, "Use Defaults", Save and
// "Set as Default" with what each writes, the custom rows after a rename,
// and a failure inside each transaction, which leaves the database as it was
// and the view open for a retry.

#include "controls/wnd_hyperlink.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/setup/comp_defaults_dlg.h"
#include "modules/accounting/setup/defaults_payroll.h"
#include "modules/accounting/setup/defaults_prop_man.h"
#include "modules/accounting/tests/accounting_screen_test.h"
#include "platform/ribbon_bar.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

// Exercises the default accounts view through its own widgets and compares the result with rows
// read back by plain SQL. The fixture seeds three companies with distinct account numbers, so a
// value found in the wrong row or column shows where it came from. Tests open the view through the
// same hints the frame sends, change boxes, press buttons, then query companies, buildings and
// options. Prompts are recorded rather than shown, so an empty list is itself a check. The last
// two tests go through the module's exports instead and look at what the recording frame was asked
// to open.
extern "C" void CompDefaults(DBPERM* session, QWidget* parent, int first, int second);

namespace {

// The tests compare these texts whole with the recorded prompts, so rewording a message in the
// view means rewording it here too.
const QString kNoCompany = QStringLiteral("You must select an accounting company first.");
const QString kNotSaved = QStringLiteral("The company's default accounts could not be saved.");
const QString kNotDefault = QStringLiteral("The accounts could not be made the default accounts.");

// The fixture shared by the tests: it seeds the rows, opens views and reads the stored columns
// back. Views are owned by the test that opened them, while session, prompts and the SQL helpers
// are inherited.
class CompDefaultsTest : public accounting::test::AccountingScreenTest {
protected:
    // Maple Holdings (9101) keeps its own accounts, Birch Rentals (9102)
    // follows the defaults, Cedar Supply (9103) keeps its own and has no
    // accounts of its own. Properties: Maple Court (9201) follows Maple;
    // Birch Place (9202) follows Birch, Birch Annex (9203) does not; Cedar Row
    // (9204) follows Cedar. Maple shows custom accounts 1 (no label), 6
    // ("Water") and 12 ("Laundry"); 9 ("Parking Fines") is hidden.
    void SetUp() override
    {
        // The base set-up comes first, because the session option and the seeding below work on
        // what it prepares.
        AccountingScreenTest::SetUp();
        // With this option at 1 the view shows "Use Defaults" and "Set as Default"; the test that
        // sets it to 0 expects both to be hidden.
        session.options[QStringLiteral("GlobalAccounting")] = QStringLiteral("1");
        seed();
    }
    // The rows above, afresh.
    void seed()
    {
        // These tables are emptied whole, but from options only the company_default_ rows go, so
        // other stored options survive. That makes the function repeatable: the transaction test
        // calls it again after each case.
        emptyTables({"companies", "chartofaccounts", "buildings", "labels", "visible_fields"});
        sql("DELETE FROM options WHERE name LIKE 'company_default_%'");
        // The 95xx accounts are Maple's and 9601 is Birch's only one. Both companies have an
        // account numbered 1000, so only the ID and the company tell them apart.
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (9501, '1000', 'Chequing', 9101), "
            "(9502, '1010', 'Savings', 9101), (9503, '2000', 'Payables', 9101), (9504, '4000', 'Rent Income', 9101), "
            "(9505, '4100', 'Other Income', 9101), (9506, '5000', 'Salaries', 9101), (9507, '2300', 'GST Paid', "
            "9101), (9508, '6000', 'Water', 9101), (9509, '2400', 'Prepaid', 9101), (9510, '4500', 'NSF', 9101), "
            "(9601, '1000', 'Birch Bank', 9102)");
        // Columns left out here matter as much as those given: other_income, wcb and prop_custom1
        // have no account, so their boxes must open empty. Account 9505 serves both incomeid and
        // rent_rec; the others are used once, so a mix-up of two columns shows.
        sql("INSERT INTO companies SET ID = 9101, Name = 'Maple Holdings', bankid = 9501, incomeid = 9505, apid = "
            "9503, gst_paid = 9507, bank_ap = 9502, buildingid = 9201, rent_income = 9504, rent_rec = 9505, "
            "prepaid_rent = 9509, nsf = 9510, salary = 9506, prop_custom6 = 9508, use_company_defaults = 0");
        // Accounts 11 and 71 to 74 are not in the chart, so no box can select them. If they are
        // still in the row after a save, they were kept, not written back from a box.
        sql("INSERT INTO companies SET ID = 9102, Name = 'Birch Rentals', bankid = 11, salary = 74, wcb = 71, "
            "ei_expense = 72, cpp_expense = 73, use_company_defaults = 1");
        sql("INSERT INTO companies SET ID = 9103, Name = 'Cedar Supply', bankid = 21, use_company_defaults = 0");
        // The bank accounts 1 to 4 are markers: a property still holding its own small number was
        // not written, and one holding a 95xx or 9601 account was.
        sql("INSERT INTO buildings (ID, Name, companyid, use_building_defaults, bankid) VALUES (9201, 'Maple Court', "
            "9101, 1, 1), (9202, 'Birch Place', 9102, 1, 2), (9203, 'Birch Annex', 9102, 0, 3), (9204, 'Cedar Row', "
            "9103, 1, 4)");
        // Names in visible_fields count from 1. The row for custom5 is visible too, yet the tests
        // expect only accounts 1, 6 and 12 to get a row in the view.
        sql("INSERT INTO visible_fields (recordtype, field_name, visible, companyid) VALUES (1, 'custom1', 1, 9101), "
            "(1, 'custom5', 1, 9101), (1, 'custom6', 1, 9101), (1, 'custom12', 1, 9101), (1, 'custom9', 0, 9101)");
        // The record ID of a label is the custom account's number for 6, 9 and 12, but custom 1 is
        // labelled under 0, as the rename test does with "Cable". Without that row custom 1 has no
        // label and its row stays hidden.
        sql("INSERT INTO labels (recordtype, recordid, label) VALUES (0, 6, 'Water'), (0, 12, 'Laundry'), "
            "(0, 9, 'Parking Fines')");
    }

    // The view as the frame opens it: the command with the frame's company, then the session.
    std::unique_ptr<CCompDefaultsDlg> open(int company)
    {
        // The company travels in parent_icon_id of the command and must arrive before the session,
        // as it does from the frame. Pending events are run before returning, so a view that
        // closes itself for want of a company has done so by then.
        auto view = std::make_unique<CCompDefaultsDlg>();
        EXPORTMENU entry;
        entry.parent_icon_id = company;
        entry.view_lock = true;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        QApplication::processEvents();
        return view;
    }

    // Finds a box of the property management tab by its column name, as in "rent_income". An
    // unknown key gives null, and the callers use the result unchecked, so a key must be one the
    // tab really has.
    static CDBCBox<CHARTOFACCOUNTS>* propManBox(CCompDefaultsDlg& view, const char* key)
    {
        for (auto& b : view.propMan->namedBoxes)
            if (b.key == QLatin1String(key))
                return b.box;
        return nullptr;
    }
    // The payroll tab keeps its boxes in a list of its own, so a key such as "salary" is found
    // here and not through propManBox.
    static CDBCBox<CHARTOFACCOUNTS>* payrollBox(CCompDefaultsDlg& view, const char* key)
    {
        for (auto& b : view.payroll->boxes)
            if (b.key == QLatin1String(key))
                return b.box;
        return nullptr;
    }
    // The user empties a box.
    static void clearBox(CDBList* box)
    {
        // Both steps are taken so that neither a selected row nor leftover text can still stand
        // for an account.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    // Runs the pending events first, since closing may be queued, then judges by visibility alone:
    // the test still owns the view, so the object outlives its closing.
    static bool closed(QWidget& view)
    {
        QApplication::processEvents();
        return !view.isVisible();
    }

    // Joins the asked columns of one company with commas, so one comparison covers several.
    // CONCAT_WS skips NULL instead of leaving a gap: 9501, NULL and 0 would read "9501,0". A
    // column that may be NULL therefore needs IFNULL. The row must exist, because front() is taken
    // unchecked.
    QString company(int id, const char* columns)
    {
        return rows(QStringLiteral("SELECT CONCAT_WS(',', %1) FROM companies WHERE ID = %2")
                        .arg(QLatin1String(columns))
                        .arg(id))
            .front()
            .value(0);
    }
    // The same for a property. Its columns are not named as the company's are: rent_income there
    // is rentincomeid here, and prepaid_rent is prepaidrentid.
    QString property(int id, const char* columns)
    {
        return rows(QStringLiteral("SELECT CONCAT_WS(',', %1) FROM buildings WHERE ID = %2")
                        .arg(QLatin1String(columns))
                        .arg(id))
            .front()
            .value(0);
    }
    // GROUP_CONCAT makes a duplicate visible: two rows of the same name read as "9501,9502"
    // instead of just one value, so comparing with a single number also proves there is a single
    // row.
    QString option(const char* suffix)
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(value) FROM options WHERE name = 'company_default_%1'")
                         .arg(QLatin1String(suffix)));
    }
    // Takes all rows of companies and buildings and the named columns of options, in a fixed
    // order, so that two snapshots are equal exactly when nothing read here has changed.
    std::vector<QStringList> snapshot()
    {
        std::vector<QStringList> all;
        for (const char* query : {"SELECT * FROM companies ORDER BY ID", "SELECT * FROM buildings ORDER BY ID",
                                  "SELECT name, value, user FROM options ORDER BY name, user"})
            for (QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }

    // Takes the place of the application's frame and keeps each request to open a view, which the
    // two export tests read from its requests.
    ht::test::RecordingHostFrame frame;
};

TEST_F(CompDefaultsTest, TheFormAndBothTabsShowTheCompanysAccounts)
{
    // The tabs follow the view's company, not the user's current one.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("9102");
    // The session's current company is Birch here, so boxes filled from the session instead of
    // from the command would offer 9601 and fail the checks below.
    const auto view = open(9101);
    EXPECT_EQ(QStringLiteral("Company Name: Maple Holdings"), view->companyName->text());
    EXPECT_EQ(9501, view->bankBox->GetData());
    EXPECT_EQ(9505, view->incomeBox->GetData());
    EXPECT_EQ(9503, view->apBox->GetData());
    EXPECT_EQ(9507, view->gstPaidBox->GetData());
    EXPECT_EQ(9502, view->bankApBox->GetData());
    EXPECT_EQ(9201, view->propertyBox->GetData());
    EXPECT_EQ(QStringLiteral("[None]"), view->propertyBox->itemText(0));
    EXPECT_FALSE(view->useDefaultsCheck->isChecked());
    ASSERT_EQ(2, view->tabs->count());
    EXPECT_EQ(QStringLiteral("Prop. Management"), view->tabs->tabText(0));
    EXPECT_EQ(QStringLiteral("Payroll"), view->tabs->tabText(1));

    EXPECT_EQ(9504, propManBox(*view, "rent_income")->GetData());
    EXPECT_EQ(9505, propManBox(*view, "rent_rec")->GetData());
    EXPECT_EQ(9509, propManBox(*view, "prepaid_rent")->GetData());
    // Maple's row has no account for this column, and an account of none must leave the box
    // without a selection rather than on its first entry.
    EXPECT_EQ(-1, propManBox(*view, "other_income")->currentIndex());
    EXPECT_EQ(9506, payrollBox(*view, "salary")->GetData());
    EXPECT_EQ(-1, payrollBox(*view, "wcb")->currentIndex());
    // Another company's account is not offered.
    EXPECT_EQ(-1, view->bankBox->SetCurSelData(9601, 0));
    // Trying account 9601 was done on the live box, so Maple's own account is put back before the
    // screenshots.
    view->bankBox->SetCurSelData(9501, 0);

    // Custom accounts 1, 6 and 12 take the first three rows; each shown row
    // stands under its own account's label, and 1 has none.
    const auto& custom = view->propMan->customBoxes;
    // Rows are handed out in order of the shown accounts, while the map is keyed by the account's
    // own number: row 1 holds prop_custom6. Code that took the row index for the account number
    // would save Water's account under the wrong column.
    EXPECT_EQ(custom[0].box, view->propMan->m_customBoxes.at(QStringLiteral("prop_custom1")));
    EXPECT_EQ(custom[1].box, view->propMan->m_customBoxes.at(QStringLiteral("prop_custom6")));
    EXPECT_EQ(custom[2].box, view->propMan->m_customBoxes.at(QStringLiteral("prop_custom12")));
    EXPECT_EQ(3u, view->propMan->m_customBoxes.size());
    EXPECT_TRUE(custom[0].box->isHidden());
    EXPECT_TRUE(custom[0].label->isHidden());
    EXPECT_FALSE(custom[1].box->isHidden());
    EXPECT_EQ(QStringLiteral("Water"), custom[1].label->text());
    EXPECT_FALSE(custom[1].label->isHidden());
    EXPECT_EQ(9508, custom[1].box->GetData());
    EXPECT_EQ(QStringLiteral("Laundry"), custom[2].label->text());
    // Rows beyond the third have no custom account, so both the box and its label must be hidden.
    for (size_t i = 3; i < custom.size(); ++i)
        EXPECT_TRUE(custom[i].box->isHidden() && custom[i].label->isHidden()) << i;
    EXPECT_TRUE(prompts.texts().isEmpty());

    view->resize(760, 560);
    ht::test::saveScreenshot(view.get(), QStringLiteral("company_defaults_prop_management"));
    view->tabs->setCurrentIndex(1);
    ht::test::saveScreenshot(view.get(), QStringLiteral("company_defaults_payroll"));
}

// Accounts and properties added in other windows while the view stays open
// are offered once its tab comes forward again, or after the frame's notice
// that the session was set again; every choice shown, saved or not, stays.
TEST_F(CompDefaultsTest, AccountsAddedWhileTheViewIsOpenAreOfferedWhenItIsShownAgain)
{
    const auto view = open(9101);
    // From here the view differs from the database in three places. Refilling the lists must keep
    // these choices and not read the stored ones again.
    view->bankBox->SetCurSelData(9502, 0);                     // chosen, not saved
    propManBox(*view, "rent_income")->SetCurSelData(9505, 0);  // on a tab, not saved
    view->propertyBox->setCurrentIndex(0);                     // "[None]"
    sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (9511, '1020', 'Trust', 9101), "
        "(9512, '4200', 'Laundry Income', 9101)");
    sql("INSERT INTO buildings (ID, Name, companyid) VALUES (9205, 'Maple Annex', 9101)");
    // Two separate events have the lists read again, and each must both offer the new rows and
    // keep the choices.
    const struct {
        const char* name;
        std::function<void()> bring;
    } ways[] = {
        {"the tab brought forward",
         [&] {
             view->hide();
             view->show();
         }},
        {"the frame's notice", [&] { view->OnUpdate(ht::ViewInterface::ConnectionHint, &session, nullptr); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.bring();
        // SetCurSelData answers with the row it selected, or -1 when the account is not offered,
        // so selecting is the way to ask. Each probe changes the box, which is why the earlier
        // choice is set again right after it.
        EXPECT_GE(view->bankBox->SetCurSelData(9511, 0), 0) << "a new account on the form";
        view->bankBox->SetCurSelData(9502, 0);
        EXPECT_GE(propManBox(*view, "other_income")->SetCurSelData(9512, 0), 0) << "a new account on a tab";
        propManBox(*view, "other_income")->setCurrentIndex(-1);
        EXPECT_GE(payrollBox(*view, "wcb")->SetCurSelData(9511, 0), 0) << "a new account on the payroll tab";
        payrollBox(*view, "wcb")->setCurrentIndex(-1);
        EXPECT_GE(view->propertyBox->SetCurSelData(9205, 0), 0) << "a new property";
        view->propertyBox->setCurrentIndex(0);
        // One more refresh, now with the choices back in place: the checks that follow show that
        // filling the lists again loses neither the unsaved choices nor the empty boxes.
        view->hide();
        view->show();
        EXPECT_EQ(9502, view->bankBox->GetData());
        EXPECT_EQ(9505, view->incomeBox->GetData());
        EXPECT_EQ(9505, propManBox(*view, "rent_income")->GetData());
        EXPECT_EQ(9509, propManBox(*view, "prepaid_rent")->GetData());
        EXPECT_EQ(-1, propManBox(*view, "other_income")->currentIndex());
        EXPECT_EQ(9506, payrollBox(*view, "salary")->GetData());
        EXPECT_EQ(QStringLiteral("[None]"), view->propertyBox->currentText());
        EXPECT_EQ(9508, view->propMan->m_customBoxes.at(QStringLiteral("prop_custom6"))->GetData());
    }
    view->OnSave();
    // What was shown is what is saved.
    EXPECT_EQ(QStringLiteral("9502,9505,9201"), company(9101, "bankid, rent_income, buildingid"));
}

// Built with a session (the view builds it without), the payroll tab offers
// the accounts of the session's current company and selects the ones it is given.
TEST_F(CompDefaultsTest, APayrollTabBuiltWithASessionOffersTheCurrentCompanysAccounts)
{
    // Each case names an account of the current company and one of the other, and the second case
    // swaps them, so a list offering all accounts would fail as well.
    const struct {
        const char* current;
        int offered;
        int other;
    } cases[] = {{"9101", 9506, 9601}, {"9102", 9601, 9506}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        session.options[QStringLiteral("AccountingCompany")] = QString::fromLatin1(c.current);
        CDefaultsPayroll page(&session);
        // The account must be in the map before OnInitDialog, which fills the boxes and selects
        // from it.
        page.m_payrollAccounts[QStringLiteral("salary")] = c.offered;
        page.OnInitDialog();
        CDBCBox<CHARTOFACCOUNTS>* salary = page.boxes.front().box;
        ASSERT_EQ(QStringLiteral("salary"), page.boxes.front().key);
        EXPECT_EQ(c.offered, salary->GetData());
        EXPECT_EQ(-1, salary->SetCurSelData(c.other, 0));
    }
}

TEST_F(CompDefaultsTest, UseDefaultsGreysTheFourBoxesAndBothTabs)
{
    // Maple keeps its own accounts, so the first click ticks the box and the second clears it. The
    // two boxes inside the tabs are checked along with their pages, as a Qt widget counts as
    // disabled when its parent is.
    const auto view = open(9101);
    view->useDefaultsCheck->click();
    for (QWidget* w :
         std::initializer_list<QWidget*>{view->bankBox, view->apBox, view->incomeBox, view->gstPaidBox, view->propMan,
                                         view->payroll, propManBox(*view, "nsf"), payrollBox(*view, "salary")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The property and the bank account for payables stay open to change, as they are not among
    // the four greyed boxes.
    EXPECT_TRUE(view->propertyBox->isEnabled());
    EXPECT_TRUE(view->bankApBox->isEnabled());
    view->useDefaultsCheck->click();
    for (QWidget* w : std::initializer_list<QWidget*>{view->bankBox, view->apBox, view->incomeBox, view->gstPaidBox,
                                                      propManBox(*view, "nsf"), payrollBox(*view, "salary")})
        EXPECT_TRUE(w->isEnabled());

    // A company that follows the defaults opens greyed.
    const auto birch = open(9102);
    EXPECT_TRUE(birch->useDefaultsCheck->isChecked());
    EXPECT_FALSE(birch->bankBox->isEnabled());
    EXPECT_FALSE(birch->payroll->isEnabled());
}

TEST_F(CompDefaultsTest, WithoutAChosenCompanyTheViewTellsAndCloses)
{
    // Both -1 and 0 stand for no company, and each must give one prompt and close the view.
    for (int company : {-1, 0}) {
        SCOPED_TRACE(company);
        prompts.clear();
        const auto view = open(company);
        EXPECT_EQ(QStringList{kNoCompany}, prompts.texts());
        EXPECT_TRUE(closed(*view));
    }
}

// Accounts that could not be read are not saved as none over the company's
// and its following properties' own.
TEST_F(CompDefaultsTest, AccountsThatCouldNotBeReadAreNeverSaved)
{
    // Taken before the table is moved away, so it can be compared once the table is back.
    const auto before = snapshot();
    // Renaming the table makes the read inside open() fail for real. It is named back at once,
    // before any check, so that the later snapshot can read it and a failed check cannot leave it
    // missing.
    sql("RENAME TABLE companies TO companies_away");
    const auto view = open(9101);
    sql("RENAME TABLE companies_away TO companies");
    EXPECT_EQ(QStringList{"The company's default accounts could not be read; they cannot be saved until the view is "
                          "opened again."},
              prompts.texts());
    EXPECT_FALSE(view->saveButton->isEnabled());
    EXPECT_FALSE(view->setDefaultButton->isEnabled());
    EXPECT_FALSE(view->isCommandEnabled(CCompDefaultsDlg::kSaveCommand));

    prompts.clear();
    // The handlers are called directly, past the greyed buttons, to show that they refuse by
    // themselves: no prompt, no write, and the view stays open.
    view->OnCommand(CCompDefaultsDlg::kSaveCommand);
    view->OnSetAsDefault();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(before, snapshot());
    EXPECT_FALSE(closed(*view));

    // Opened again, the view reads and saves as ever.
    prompts.clear();
    const auto again = open(9101);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(9501, again->bankBox->GetData());
    EXPECT_TRUE(again->saveButton->isEnabled());
    EXPECT_TRUE(again->setDefaultButton->isEnabled());
    EXPECT_TRUE(again->isCommandEnabled(CCompDefaultsDlg::kSaveCommand));
}

TEST_F(CompDefaultsTest, SaveWritesTheCompanysOwnAccountsAndItsFollowingProperties)
{
    // Four accounts are changed: one on the form, one on each tab and one in a custom row that has
    // no label. The custom row is hidden, yet its account is saved as prop_custom1.
    const auto view = open(9101);
    view->bankBox->SetCurSelData(9502, 0);
    propManBox(*view, "rent_income")->SetCurSelData(9505, 0);
    payrollBox(*view, "wcb")->SetCurSelData(9506, 0);
    view->propMan->customBoxes[0].box->SetCurSelData(9508, 0);
    // "[None]" keeps the default property.
    view->propertyBox->setCurrentIndex(0);
    view->saveButton->click();

    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("9502,9505,9506,9506,9201,9508,9508,0"),
              company(9101,
                      "bankid, rent_income, salary, wcb, buildingid, prop_custom1, prop_custom6, "
                      "use_company_defaults"));
    EXPECT_EQ(QStringLiteral("9502,9505,9508,9508"),
              property(9201, "bankid, rentincomeid, prop_custom1, prop_custom6"));
    // Birch Place follows Birch, not the saved company, so it keeps its marker 2.
    EXPECT_EQ(QStringLiteral("2"), property(9202, "bankid"));
    EXPECT_TRUE(closed(*view));
}

// The frame's company is the one the view shows and saves, also when the
// session holds another as current (a pick whose write failed, or a
// reconnect that read another client's pick): the tab offers and keeps the
// shown company's accounts, so saving unchanged changes nothing.
TEST_F(CompDefaultsTest, SavingUnchangedKeepsTheShownCompanysAccountsWhateverTheSessionsCompany)
{
    // Were the tabs filled for Birch, none of Maple's accounts could be selected, and saving would
    // clear prepaid_rent and nsf, the two columns where an empty box is stored as 0.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("9102");
    const auto view = open(9101);
    EXPECT_EQ(9509, propManBox(*view, "prepaid_rent")->GetData());
    view->saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("9504,9505,9509,9510,9508"),
              company(9101, "rent_income, rent_rec, prepaid_rent, nsf, prop_custom6"));
    EXPECT_EQ(QStringLiteral("0,0"), company(9102, "prepaid_rent, nsf"));
}

TEST_F(CompDefaultsTest, EmptyBoxesKeepTheirAccountsButPrepaidRentsAndNsfAreCleared)
{
    // Five boxes are emptied, but only prepaid_rent and nsf become 0; rent_income, bankid and
    // salary keep 9504, 9501 and 9506. The following property gets the company's resulting
    // accounts, so its rentincomeid is 9504 and not 0.
    const auto view = open(9101);
    for (const char* key : {"rent_income", "prepaid_rent", "nsf"})
        clearBox(propManBox(*view, key));
    clearBox(view->bankBox);
    clearBox(payrollBox(*view, "salary"));
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("9504,0,0,9501,9506"), company(9101, "rent_income, prepaid_rent, nsf, bankid, salary"));
    EXPECT_EQ(QStringLiteral("9504,0,0"), property(9201, "rentincomeid, prepaidrentid, nsfid"));
}

TEST_F(CompDefaultsTest, SaveWithUseDefaultsMakesTheCompanyFollowAndTakeTheDefaults)
{
    // The three stored defaults separate the outcomes: bank and salary are copied to the company,
    // while the 9510 stored for WCB must not be, leaving wcb at 0.
    sql("INSERT INTO options (name, value) VALUES ('company_default_bank', '9501'), ('company_default_salary', "
        "'9506'), ('company_default_wcb', '9510')");
    const auto view = open(9101);
    view->useDefaultsCheck->click();
    // Ignored: the company takes the defaults.
    view->bankApBox->SetCurSelData(9501, 0);
    view->saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    // bank_ap has no stored default; WCB is not copied.
    EXPECT_EQ(QStringLiteral("1,9501,9506,0,0"),
              company(9101, "use_company_defaults, bankid, salary, wcb, IFNULL(bank_ap, 0)"));
    // The property goes from its marker 1 to 9501, so the defaults reach the company's following
    // properties as well.
    EXPECT_EQ(QStringLiteral("9501"), property(9201, "bankid"));
    EXPECT_TRUE(closed(*view));
}

TEST_F(CompDefaultsTest, SaveWithUseDefaultsClearedReturnsTheCompanyToItsOwnAccounts)
{
    // Birch opens with "Use Defaults" ticked, so this click clears it. Its wcb stays 71 although
    // no box can show that account, because an empty payroll box keeps what is stored.
    const auto view = open(9102);
    view->useDefaultsCheck->click();
    view->bankBox->SetCurSelData(9601, 0);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("0,9601,71"), company(9102, "use_company_defaults, bankid, wcb"));
    EXPECT_EQ(QStringLiteral("9601"), property(9202, "bankid"));
    // Birch Annex does not follow its company, so its marker 3 stays.
    EXPECT_EQ(QStringLiteral("3"), property(9203, "bankid"));
    EXPECT_TRUE(closed(*view));
}

TEST_F(CompDefaultsTest, WithoutGlobalAccountingTheDefaultsAreHiddenAndTheStoredChoiceKept)
{
    // Must be set before the view opens, as the two controls are hidden in the view as opened.
    session.options[QStringLiteral("GlobalAccounting")] = QStringLiteral("0");
    sql("INSERT INTO options (name, value) VALUES ('company_default_bank', '9501')");
    const auto birch = open(9102);
    EXPECT_TRUE(birch->useDefaultsCheck->isHidden());
    EXPECT_TRUE(birch->setDefaultButton->isHidden());
    birch->saveButton->click();
    // Hidden does not mean cleared: Birch still follows, so saving takes the stored default 9501
    // in place of its 11.
    EXPECT_EQ(QStringLiteral("1,9501"), company(9102, "use_company_defaults, bankid"));

    const auto maple = open(9101);
    EXPECT_TRUE(maple->useDefaultsCheck->isHidden());
    maple->bankBox->SetCurSelData(9502, 0);
    maple->saveButton->click();
    EXPECT_EQ(QStringLiteral("0,9502"), company(9101, "use_company_defaults, bankid"));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(CompDefaultsTest, SetAsDefaultStoresTheShownAccountsAndHandsThemToTheFollowers)
{
    // The bank account is changed but not saved first, so 9502 in the options shows that the boxes
    // are stored and not the company's row.
    const auto view = open(9101);
    view->bankBox->SetCurSelData(9502, 0);
    view->setDefaultButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    const struct {
        const char* suffix;
        const char* stored;
    } options[] = {
        {"bank", "9502"},
        {"income", "9505"},
        {"ap", "9503"},
        {"gst_paid", "9507"},
        {"bank_ap", "9502"},
        {"rent_income", "9504"},
        {"rent_rec", "9505"},
        {"prepaid_rent", "9509"},
        {"nsf", "9510"},
        {"salary", "9506"},
        {"wcb", "0"},
        {"prop_custom6", "9508"},
        // Shown without an account, and not shown at all.
        {"prop_custom1", "0"},
        {"prop_custom9", "0"},
        {"other_income", "0"},
        {"prop_custom5", "0"},
    };
    // Each account is checked in the table and in the session's own options, because the running
    // session must see the new defaults without reading them again.
    for (const auto& o : options) {
        EXPECT_EQ(QString::fromLatin1(o.stored), option(o.suffix)) << o.suffix;
        EXPECT_EQ(QString::fromLatin1(o.stored),
                  session.options.value(QStringLiteral("company_default_") + QLatin1String(o.suffix)))
            << o.suffix;
    }
    // Counts the names not listed above too, so a default that is left out or written twice
    // changes the total.
    EXPECT_EQ(QStringLiteral("57"), value("SELECT COUNT(*) FROM options WHERE name LIKE 'company_default_%'"));

    // Birch follows: it and Birch Place take them; WCB, EI and CPP expense stay.
    EXPECT_EQ(QStringLiteral("9502,9506,9509,9508,71,72,73"),
              company(9102, "bankid, salary, prepaid_rent, prop_custom6, wcb, ei_expense, cpp_expense"));
    EXPECT_EQ(QStringLiteral("9502,9504,9509,9508"),
              property(9202, "bankid, rentincomeid, prepaidrentid, prop_custom6"));
    EXPECT_EQ(QStringLiteral("3"), property(9203, "bankid"));
    // Those that keep their own accounts, Maple itself included, are not written.
    EXPECT_EQ(QStringLiteral("9501"), company(9101, "bankid"));
    // Cedar keeps its own accounts and so keeps 21. Maple Court follows Maple, but Maple does not
    // follow the defaults, so the property keeps its marker 1.
    EXPECT_EQ(QStringLiteral("21"), company(9103, "bankid"));
    EXPECT_EQ(QStringLiteral("1"), property(9201, "bankid"));
    EXPECT_FALSE(closed(*view));
}

TEST_F(CompDefaultsTest, SetAsDefaultWithNothingChosenStoresAndCopiesZero)
{
    // Cedar has no accounts: every box is empty.
    const auto view = open(9103);
    // Unlike Save, where an empty box keeps the stored account, here an empty box is a default of
    // 0 and is handed on: Birch's bank goes from 11 to 0 and its salary from 74 to 0, while 71, 72
    // and 73 stay.
    view->setDefaultButton->click();
    for (const char* suffix : {"bank", "income", "ap", "gst_paid", "bank_ap", "salary", "nsf"})
        EXPECT_EQ(QStringLiteral("0"), option(suffix)) << suffix;
    EXPECT_EQ(QStringLiteral("0,0,71,72,73"), company(9102, "bankid, salary, wcb, ei_expense, cpp_expense"));
    EXPECT_EQ(QStringLiteral("0"), property(9202, "bankid"));
    EXPECT_EQ(QStringLiteral("21"), company(9103, "bankid"));
    EXPECT_EQ(QStringLiteral("4"), property(9204, "bankid"));
}

TEST_F(CompDefaultsTest, RenamedCustomRowsAreShownWhenTheViewHasTheFocusAgain)
{
    // Stands in for the accounting module, so the link's call is recorded and no renaming view
    // opens. The test makes that view's changes itself, by SQL.
    ht::test::RecordingStandIn accounting(QStringLiteral("accounting"), QStringLiteral("ht_test_accounting"));
    ASSERT_TRUE(accounting);
    // Drops anything recorded before the click, so that exactly one call can be expected.
    accounting.calls().clear();
    const auto view = open(9101);
    view->renameLink->click();
    ASSERT_EQ(1u, accounting.calls().size());
    const RecordedCall call = accounting.calls().front();
    EXPECT_EQ(QStringLiteral("RenameFields"), call.function);
    EXPECT_EQ(&session, call.session);
    EXPECT_EQ(view.get(), call.frame);
    EXPECT_EQ(0, call.mode);
    EXPECT_EQ(0, call.recordId);

    // Meanwhile the renaming view names custom 1 and shows custom 9.
    sql("INSERT INTO labels (recordtype, recordid, label) VALUES (0, 0, 'Cable')");
    sql("UPDATE visible_fields SET visible = 1 WHERE field_name = 'custom9'");
    const auto& custom = view->propMan->customBoxes;
    EXPECT_TRUE(custom[0].box->isHidden()) << "read again only when the focus comes back";

    // The custom rows are read again when the focus returns, so another real window has to take
    // the activation first. Both waits are asserted, because without a change of active window
    // nothing below could happen.
    QWidget renaming;
    renaming.show();
    renaming.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&renaming));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->bankBox->setFocus();
    QApplication::processEvents();

    EXPECT_EQ(QStringLiteral("Cable"), custom[0].label->text());
    EXPECT_FALSE(custom[0].box->isHidden());
    // Custom 9 is now shown and belongs between 6 and 12, so it takes the third row and Laundry
    // moves to the fourth. The map must follow the rows, or an account would be saved under its
    // former row's key.
    EXPECT_EQ(custom[2].box, view->propMan->m_customBoxes.at(QStringLiteral("prop_custom9")));
    EXPECT_EQ(QStringLiteral("Parking Fines"), custom[2].label->text());
    EXPECT_EQ(QStringLiteral("Laundry"), custom[3].label->text());
    EXPECT_FALSE(custom[3].box->isHidden());
    // The boxes keep what they showed.
    EXPECT_EQ(9508, custom[1].box->GetData());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(CompDefaultsTest, AFailureInsideEachTransactionLeavesTheDatabaseAsItWasAndARetryWritesOnce)
{
    // A default stored beforehand gives the failing cases something to lose: after the rollback
    // the snapshot must still hold 9501.
    sql("INSERT INTO options (name, value) VALUES ('company_default_bank', '9501')");
    // Each case fails one statement at a different depth of its transaction. Where buildings
    // fails, the earlier writes to companies or options must be undone as well.
    const struct {
        const char* name;
        int company;
        bool tick;          // "Use Defaults" clicked first
        bool setAsDefault;  // else Save
        const char* table;  // made to fail
        const char* event;
        const char* check;  // a statement whose answer the retry changes
        const char* afterRetry;
    } cases[] = {
        {"save, the company's row", 9101, false, false, "companies", "UPDATE",
         "SELECT bankid FROM companies WHERE ID = 9101", "9502"},
        {"save, its properties", 9101, false, false, "buildings", "UPDATE",
         "SELECT bankid FROM buildings WHERE ID = 9201", "9502"},
        {"save following the defaults, the copy", 9101, true, false, "buildings", "UPDATE",
         "SELECT use_company_defaults FROM companies WHERE ID = 9101", "1"},
        {"save back to its own accounts", 9102, true, false, "companies", "UPDATE",
         "SELECT use_company_defaults FROM companies WHERE ID = 9102", "0"},
        {"set as default, the options", 9101, false, true, "options", "INSERT",
         "SELECT GROUP_CONCAT(value) FROM options WHERE name = 'company_default_bank'", "9502"},
        {"set as default, the copy", 9101, false, true, "buildings", "UPDATE",
         "SELECT GROUP_CONCAT(value) FROM options WHERE name = 'company_default_bank'", "9502"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        const auto view = open(c.company);
        if (c.tick)
            view->useDefaultsCheck->click();
        // The account must belong to the company shown: 9502 for Maple, 9601 for Birch, whose box
        // is enabled by the click above. It differs from the stored one, so an unwanted write
        // would show in the snapshot.
        view->bankBox->SetCurSelData(c.company == 9101 ? 9502 : 9601, 0);
        const std::vector<QStringList> before = snapshot();
        // The session's options live in memory, where no database rollback reaches them, so they
        // are compared separately.
        const auto optionsBefore = session.options;
        // Set only after the view has opened and the snapshot is taken, so the failure falls in
        // the button's own transaction.
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        QPushButton* button = c.setAsDefault ? view->setDefaultButton : view->saveButton;
        button->click();
        EXPECT_EQ(QStringList{c.setAsDefault ? kNotDefault : kNotSaved}, prompts.texts());
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(optionsBefore, session.options);
        EXPECT_FALSE(closed(*view));

        clearFailures();
        prompts.clear();
        // The same view is used again, without opening it anew. For the options, one value such as
        // "9502" and not "9502,9502" shows that the failed attempt left no row behind.
        button->click();
        EXPECT_TRUE(prompts.texts().isEmpty());
        EXPECT_EQ(QString::fromLatin1(c.afterRetry), value(QString::fromLatin1(c.check)));
        // A successful Save closes the view, while "Set as Default" leaves it open.
        EXPECT_EQ(!c.setAsDefault, closed(*view));
        // The retry has written for real, so the rows are put back for the next case. Seeding
        // removes the company_default_ options, hence the stored bank default is inserted once
        // more.
        seed();
        sql("INSERT INTO options (name, value) VALUES ('company_default_bank', '9501')");
    }
}

TEST_F(CompDefaultsTest, TheModuleFileOffersTheViewOnItsRibbonEntryAndTheFrameOpensIt)
{
    using MenuViewsFn = std::vector<const ViewClass*> (*)();
    using MenuItemsFn = int (*)(DBPERM*, ht::RibbonBar*, CommandMap*, int);
    // Loads the built module and resolves its exports by name, as opposed to the direct calls in
    // the next test.
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("accounting"));
    ASSERT_NE(nullptr, module);
    const auto views = ht::resolveExport(module, ht::ModuleExport<MenuViewsFn>{"HT_GetMenuViews"});
    const auto items = ht::resolveExport(module, ht::ModuleExport<MenuItemsFn>{"HT_GetMenuItems"});
    const auto command = ht::resolveExport(module, ht::accounting::kCompDefaults);
    ASSERT_TRUE(views && items && command);

    const ViewClass* viewClass = nullptr;
    for (const ViewClass* v : views())
        if (QLatin1String(v->className) == QLatin1String("CCompDefaultsDlg"))
            viewClass = v;
    ASSERT_NE(nullptr, viewClass);
    // A separate user with a single right shows that the entry depends on that right alone, as the
    // other 599 are 0.
    DBPERM rights;
    rights.rights.assign(600, 0);
    rights.rights[size_t(ht::Right::CompanyDefaults)] = 1;
    ht::RibbonBar ribbon;
    CommandMap commands;
    // The function is given the first free command ID and answers with the next one: one entry at
    // 300 gives 301.
    EXPECT_EQ(301, items(&rights, &ribbon, &commands, 300));
    ASSERT_EQ(1u, commands.size());
    const EXPORTMENU& entry = commands.at(300);
    EXPECT_EQ(QStringLiteral("Company Defaults"), entry.label);
    EXPECT_EQ(6, entry.call_type);
    EXPECT_EQ(viewClass, entry.view_class);

    // The export's request, and the view the frame makes from the entry's class.
    command(&session, nullptr, 0, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("CompDefaults"), frame.requests.front().view_name);
    std::unique_ptr<QWidget> widget(viewClass->create(nullptr));
    ht::ViewInterface* view = ht::viewOf(widget.get());
    ASSERT_NE(nullptr, view);
    // The frame puts the chosen company into a copy of the entry, as the one in the command map is
    // shared and read-only here.
    EXPORTMENU opened = entry;
    opened.parent_icon_id = 9101;
    widget->show();
    view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &opened);
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Company Name: Maple Holdings")));
    EXPECT_TRUE(prompts.texts().isEmpty());
    // The view must go before the module is freed, because the code that destroys it lives in that
    // module.
    widget.reset();
    FreeDll(module);
}

TEST_F(CompDefaultsTest, TheExportAsksTheFrameForTheViewUnderItsRight)
{
    // The 5 and 6 must not reach the request: building_id stays 0. The request carries only the
    // view's name and no class, and menuView turns that name into the class.
    CompDefaults(&session, nullptr, 5, 6);
    ASSERT_EQ(1u, frame.requests.size());
    const EXPORTMENU& request = frame.requests.front();
    EXPECT_EQ(QStringLiteral("Accounting"), request.module);
    EXPECT_EQ(QStringLiteral("CompDefaults"), request.view_name);
    EXPECT_TRUE(request.function.isEmpty());
    EXPECT_EQ(nullptr, request.view_class);
    EXPECT_EQ(0, request.building_id);
    EXPECT_TRUE(request.view_lock);
    EXPECT_EQ(&CCompDefaultsDlg::kViewClass, accounting::menuView(QStringLiteral("CompDefaults")));

    // Without the right the export does nothing and says nothing: the count stays at the one
    // earlier request and no prompt appears.
    session.rights[size_t(ht::Right::CompanyDefaults)] = 0;
    CompDefaults(&session, nullptr, 0, 0);
    EXPECT_EQ(1u, frame.requests.size());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
