// Renaming the custom accounts and custom fields as a user does it: names
// shared by every company and ticks per company, at most sixteen ticks, the
// reserved fifth account, an emptied name hidden for every company, ten rows
// per family with what else a row holds kept, names as typed, one transaction
// for every page (a failure told, the view open), and the export's request.

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/setup/rename_fields.h"
#include "modules/accounting/setup/rename_tab1.h"
#include "modules/accounting/setup/rename_tab_custom.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

// C linkage leaves the parameter types out of the symbol, so the linker will not notice if this
// declaration drifts from the definition. Change both together.
extern "C" void RenameFields(DBPERM* session, QWidget* frame, int, int);

namespace {

// Seeds two companies with known rows, then drives the real view through its widgets and checks
// the tables. Accounts are counted from 1, but their label records skip a number: accounts 1 to 4
// are records 0 to 3, and from account 5 on the record equals the account, so "Laundry" in record
// 1 is account 2 and "Parking" in record 6 is account 6. In visible_fields the account number
// itself is used, as in custom6.
class RenameFieldsTest : public accounting::test::BooksSetupTest {
protected:
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        // The tests count rows per family, so any label already there would upset totals such as
        // 28 and 10.
        sql("DELETE FROM labels WHERE recordtype IN (0, 2, 3, 4, 5, 6, 7, 8)");
        sql("INSERT INTO companies (ID, Name) VALUES (3, 'Maple Holdings'), (4, 'Birch Estates')");
        sql("INSERT INTO labels (recordtype, recordid, label, field_type, extra_data) VALUES (0, 0, 'GST', 0, ''), "
            "(0, 1, 'Laundry', 0, ''), (0, 4, 'Custom 5', 0, ''), (0, 5, 'CAM', 0, ''), (0, 6, 'Parking', 0, ''), "
            "(2, 3, 'Pets', 5, 'kept'), (8, 0, 'Phone', 1, '')");
        // Company 3 starts with accounts 1 and 6 ticked, company 4 with 2 and 6. The odd values
        // are there to be checked later: pos 7 must survive a tick, and can_hide 0 must hide the
        // box.
        sql("INSERT INTO visible_fields (companyid, recordtype, field_name, visible, can_hide, pos) VALUES "
            "(3, 1, 'custom1', 1, 1, 0), (3, 1, 'custom2', 0, 1, 0), (3, 1, 'custom6', 1, 1, 7), "
            "(4, 1, 'custom2', 1, 1, 0), (4, 1, 'custom6', 1, 0, 0)");
        makeCurrent(3);
    }

    // Rows a test adds for the first display must be inserted before this call, because the names
    // and ticks are expected to be on the page as soon as it returns.
    void open()
    {
        view = std::make_unique<CRenameFields>();
        view->resize(900, 640);
        view->show();
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, nullptr);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    }
    CRenameTab1& accounts() { return *view->accountsPage; }
    // Takes the account number from 1, not the label record; the arrays count from 0. The view
    // must already be open.
    QLineEdit* accountName(int account) { return accounts().nameEdits[size_t(account - 1)]; }
    QCheckBox* visible(int account) { return accounts().visibleChecks[size_t(account - 1)]; }
    void clickVisible(int account) { visible(account)->click(); }
    // The numbers come in ascending order, so expected lists must be written that way too.
    QStringList ticked()
    {
        QStringList accountsTicked;
        for (int n = 1; n <= CRenameTab1::kAccounts; ++n)
            if (visible(n)->isChecked())
                accountsTicked << QString::number(n);
        return accountsTicked;
    }
    // As typed, letters beyond ASCII too.
    void typeName(QLineEdit* edit, const QString& name)
    {
        edit->clear();
        edit->insert(name);
    }
    void ok()
    {
        QTest::mouseClick(view->okButton, Qt::LeftButton);
        // Handles events the click left in the queue before a test looks at the view or the
        // tables.
        QApplication::processEvents();
    }
    QString label(int family, int record)
    {
        // MAX gives one result even when nothing matches, so a missing row reads as "none" while a
        // row with an empty name reads as an empty string. The tests rely on that difference.
        return value(QStringLiteral("SELECT IFNULL(MAX(label), 'none') FROM labels WHERE recordtype = %1 AND "
                                    "recordid = %2")
                         .arg(family)
                         .arg(record));
    }
    QString visibility(int company, int account)
    {
        return value(QStringLiteral("SELECT IFNULL(MAX(visible), 'none') FROM visible_fields WHERE companyid = %1 AND "
                                    "field_name = 'custom%2'")
                         .arg(company)
                         .arg(account));
    }

    // Destroyed before the base fixture's members, so the session handed to the view outlives it.
    std::unique_ptr<CRenameFields> view;
};

TEST_F(RenameFieldsTest, NamesAreSharedAndTicksBelongToTheCompanyShown)
{
    open();
    // One accounts page and seven custom pages. Custom page i holds family i + 2, so
    // customPages[0] is family 2 and customPages[6] is family 8.
    EXPECT_EQ(8, view->tabs->count());
    EXPECT_EQ(QStringLiteral("Prop. Man. GLs"), view->tabs->tabText(0));
    EXPECT_EQ(QStringLiteral("Owner Fields"), view->tabs->tabText(7));
    EXPECT_EQ(QStringLiteral("Type in the names for custom tenant fields."), view->customPages[0]->note->text());
    EXPECT_EQ(QStringList{QStringLiteral("fillListPane 0")}, frame.calls);

    EXPECT_EQ(QStringLiteral("GST"), accountName(1)->text());
    EXPECT_EQ(QStringLiteral("Laundry"), accountName(2)->text());
    EXPECT_EQ(QStringLiteral("Parking"), accountName(6)->text());
    EXPECT_EQ(QString(), accountName(3)->text());
    EXPECT_TRUE(visible(3)->isEnabled());  // no row: the box is as the page made it
    EXPECT_EQ(QStringLiteral("Maple Holdings"), accounts().companyBox->currentText());
    EXPECT_EQ(QStringList({"1", "6"}), ticked());
    ht::test::saveScreenshot(view.get(), QStringLiteral("rename_fields"));

    // QComboBox emits activated only for a user's choice, so after a selection made in code the
    // signal has to be sent by hand for the page to switch company.
    accounts().companyBox->SetCurSelData(4, 0);
    emit accounts().companyBox->activated(accounts().companyBox->currentIndex());
    EXPECT_EQ(QStringList({"2", "6"}), ticked());
    // isHidden() asks whether the box itself was hidden; isVisible() would also be false merely
    // because a parent is not showing.
    EXPECT_TRUE(visible(6)->isHidden());  // the company may not hide it
    EXPECT_EQ(QStringLiteral("Laundry"), accountName(2)->text());

    // A tick is written at once, for the company shown, keeping the row's place.
    clickVisible(1);
    // Company 4 had no custom1 row, so the tick must have created one, without OK being pressed.
    EXPECT_EQ(QStringLiteral("1"), visibility(4, 1));
    accounts().companyBox->SetCurSelData(3, 0);
    emit accounts().companyBox->activated(accounts().companyBox->currentIndex());
    clickVisible(6);
    EXPECT_EQ(QStringLiteral("0|7"),
              value("SELECT CONCAT(visible, '|', pos) FROM visible_fields WHERE companyid = 3 "
                    "AND field_name = 'custom6'"));
    EXPECT_EQ(QStringLiteral("1"), visibility(3, 1));
}

TEST_F(RenameFieldsTest, ASeventeenthTickIsRefused)
{
    // Each %1 in the text is replaced by the same number, so record 7 is named "Account 7". These
    // records belong to accounts 3, 4 and 7 to 18.
    for (int record : {2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
        sql(QStringLiteral("INSERT INTO labels (recordtype, recordid, label, field_type, extra_data) VALUES (0, %1, "
                           "'Account %1', 0, '')")
                .arg(record));
    // Accounts 1 to 17 but the fifth ticked for Maple Holdings: sixteen.
    for (int account : {2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        sql(QStringLiteral("INSERT INTO visible_fields (companyid, recordtype, field_name, visible, can_hide) VALUES "
                           "(3, 1, 'custom%1', 1, 1) ON DUPLICATE KEY UPDATE visible = 1")
                .arg(account));
    open();
    ASSERT_EQ(16, ticked().size());
    clickVisible(18);
    EXPECT_EQ(QStringList{QStringLiteral("Only 16 fields can be visible at any time.")}, prompts.texts());
    EXPECT_FALSE(visible(18)->isChecked());
    // "none" rather than "0": the refusal must come before anything is written.
    EXPECT_EQ(QStringLiteral("none"), visibility(3, 18));
    EXPECT_EQ(16, ticked().size());
}

TEST_F(RenameFieldsTest, AVisibleRowShowsItsTickWithOrWithoutAName)
{
    // Account 3 has no name, account 5 is reserved; both visible for Maple Holdings.
    // Account 7's stored name is empty.
    sql("INSERT INTO visible_fields (companyid, recordtype, field_name, visible, can_hide) VALUES "
        "(3, 1, 'custom3', 1, 1), (3, 1, 'custom5', 1, 1)");
    sql("INSERT INTO labels (recordtype, recordid, label, field_type, extra_data) VALUES (0, 7, '', 0, '')");
    open();
    // Account 5 has a visible row too, yet its box must stay unticked.
    EXPECT_EQ(QStringList({"1", "3", "6"}), ticked());
    // Account 3 has no label row and stays enabled, whereas account 7, whose row holds an empty
    // name, is disabled.
    EXPECT_TRUE(visible(3)->isEnabled());
    EXPECT_FALSE(visible(5)->isEnabled());
    EXPECT_FALSE(visible(7)->isEnabled());
}

TEST_F(RenameFieldsTest, ATickThatCannotBeWrittenIsToldAndUndone)
{
    open();
    // Company 3 already has a custom2 row, so the test counts on a tick being written with an
    // INSERT even when the row exists.
    failOn(QStringLiteral("visible_fields"), QStringLiteral("INSERT"));
    clickVisible(2);
    EXPECT_EQ(QStringList{QStringLiteral("The field's visibility could not be saved.")}, prompts.texts());
    EXPECT_FALSE(visible(2)->isChecked());
    EXPECT_EQ(QStringLiteral("0"), visibility(3, 2));
    clearFailures();
    clickVisible(2);
    EXPECT_TRUE(visible(2)->isChecked());
    EXPECT_EQ(QStringLiteral("1"), visibility(3, 2));
}

TEST_F(RenameFieldsTest, OkSavesEveryPageAsTypedAndClosesTheView)
{
    open();
    EXPECT_FALSE(accountName(5)->isEnabled());
    EXPECT_FALSE(visible(5)->isEnabled());
    typeName(accountName(2), QStringLiteral("O'Brien's \"Laundry\""));
    typeName(accountName(28), QStringLiteral("Café"));
    accountName(6)->clear();
    // Emptying the name clears the tick on the page at once; the stored rows follow only with OK.
    EXPECT_FALSE(visible(6)->isChecked());
    CRenameTabCustom& tenants = *view->customPages[0];
    typeName(tenants.nameEdits[0], QStringLiteral("Employer's name"));
    tenants.typeCombos[0]->setCurrentIndex(1);
    tenants.nameEdits[3]->clear();  // "Pets"
    ok();

    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(QStringLiteral("O'Brien's \"Laundry\""), label(0, 1));
    EXPECT_EQ(QStringLiteral("Café"), label(0, 28));
    EXPECT_EQ(QStringLiteral("GST"), label(0, 0));
    // The fifth account is reserved: no name, shown nowhere.
    EXPECT_EQ(QString(), label(0, 5));
    // Record 4 lies in the gap between accounts 4 and 5, so saving must leave it alone. Account 5
    // is record 5, whose seeded "CAM" is emptied.
    EXPECT_EQ(QStringLiteral("Custom 5"), label(0, 4));
    // An account without a name is shown by no company; the others keep their ticks.
    EXPECT_EQ(QStringLiteral("0"), visibility(3, 6));
    // Company 4's can_hide is 0 for this account, but an empty name overrides that.
    EXPECT_EQ(QStringLiteral("0"), visibility(4, 6));
    EXPECT_EQ(QStringLiteral("1"), visibility(3, 1));
    EXPECT_EQ(QStringLiteral("1"), visibility(4, 2));
    // Records 0 to 3 and 5 to 28 make 28, one for each account; the leftover record 4 is not
    // counted.
    EXPECT_EQ(QStringLiteral("28"), value("SELECT COUNT(*) FROM labels WHERE recordtype = 0 AND recordid != 4"));

    // Ten rows for each family, empty names too; a row keeps what else it holds.
    EXPECT_EQ((std::vector<QStringList>{
                  {"2", "10"}, {"3", "10"}, {"4", "10"}, {"5", "10"}, {"6", "10"}, {"7", "10"}, {"8", "10"}}),
              rows("SELECT recordtype, COUNT(*) FROM labels WHERE recordtype BETWEEN 2 AND 8 GROUP BY recordtype"));
    // Record 0 is new and takes the type picked in the combo. Record 3 loses its name "Pets" but
    // keeps type 5 and its extra data.
    EXPECT_EQ((std::vector<QStringList>{{"Employer's name", "1", ""}, {"", "5", "kept"}}),
              rows("SELECT label, field_type, extra_data FROM labels WHERE recordtype = 2 AND recordid IN (0, 3) "
                   "ORDER BY recordid"));
    EXPECT_EQ(QStringLiteral("Phone"), label(8, 0));
}

TEST_F(RenameFieldsTest, AFailedSaveIsToldLeavesEveryNameAndARetryWritesOnce)
{
    open();
    typeName(accountName(2), QStringLiteral("Storage"));
    typeName(view->customPages[6]->nameEdits[1], QStringLiteral("Mobile"));
    accountName(6)->clear();
    const struct {
        const char* table;
        // The names must stay unchanged even when the failing write is to visible_fields, which
        // holds only if both tables are saved in one transaction.
        const char* event;
    } cases[] = {{"labels", "INSERT"}, {"labels", "UPDATE"}, {"visible_fields", "UPDATE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.table, c.event).toStdString());
        // Without this the messages of earlier cases would pile up and the comparison with a
        // single text would fail.
        prompts.clear();
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        ok();
        EXPECT_EQ(QStringList{QStringLiteral("The field names could not be saved. Nothing was changed.")},
                  prompts.texts());
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(QStringLiteral("Laundry"), label(0, 1));
        EXPECT_EQ(QStringLiteral("none"), label(8, 1));
        // The box was already unticked when the name was emptied, but the row must keep its 1
        // until a save succeeds.
        EXPECT_EQ(QStringLiteral("1"), visibility(3, 6));
        clearFailures();
    }
    // Nothing is typed again, so this also shows that the edits survived the three failures.
    ok();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(QStringLiteral("Storage"), label(0, 1));
    EXPECT_EQ(QStringLiteral("Mobile"), label(8, 1));
    EXPECT_EQ(QStringLiteral("0"), visibility(3, 6));
    EXPECT_EQ(QStringLiteral("10"), value("SELECT COUNT(*) FROM labels WHERE recordtype = 8"));
}

TEST_F(RenameFieldsTest, TheExportAsksTheFrameForTheView)
{
    RenameFields(&session, nullptr, 0, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Accounting"), frame.requests[0].module);
    EXPECT_EQ(QStringLiteral("RenameFields"), frame.requests[0].view_name);
    EXPECT_TRUE(frame.requests[0].function.isEmpty());
    EXPECT_TRUE(frame.requests[0].view_lock);

    // With this right taken away the export must ask for nothing, so the count stays at the one
    // request made above.
    session.rights[67] = 0;
    RenameFields(&session, nullptr, 0, 0);
    EXPECT_EQ(1u, frame.requests.size());
}

}  // namespace
