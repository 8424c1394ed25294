// A current tenant's move-out from the current-tenant page, as the user does
// it: the move-out dialog (credit months, enabling, letter, the refusal while
// a move-out is scheduled), the credit of the last month, and the settlement
// now and on a later date per credit action on the test server with the
// posting and notes stand-ins: ledger rows, balance, to-do items and their
// links, the scheduled move-out run or deleted with its to-do items, and a
// settlement that fails leaving the database as it was.

#include "controls/scheduled/future_command_runner.h"
#include "controls/scheduled/future_list.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/moves/move_out_dlg.h"
#include "modules/Mirolda/moves/move_out_settlement.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/locale_scope.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

extern "C" void EditTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

// Gives yyyy-MM-dd, the form in which dates come back as text from the database, so expected and
// read values can be compared as strings.
QString isoDate(const QDate& date) { return date.toString(Qt::ISODate); }

// Dates are taken from the clock because the dialog's list of credit months starts at the current
// month; fixed dates would fall behind it.
QDate firstOfThisMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

// The first month after this one with 30 days: the worked case's April.
QDate nextThirtyDayMonth()
{
    QDate month = firstOfThisMonth().addMonths(1);
    // Ends after four steps at most: started in November, it goes from December over January,
    // February and March to April. Thirty days keep the proration round, as 15 of 30 days is
    // exactly half a month's charge.
    while (month.daysInMonth() != 30)
        month = month.addMonths(1);
    return month;
}

// The days run from the credit date to the move-out with both ends counted: 1 to 15 April is 15,
// 31 March against 1 April is 0, and 20 March against 1 April is -11. They are divided by the
// length of the move-out's month, so the March cases use 31.
TEST(LastMonthCreditTest, ProratesTheLastMonthAndNeverCreditsMoreThanTheDeposit)
{
    struct Case {
        const char* name;
        // held is the deposit and monthly the whole monthly charge. The prorated amount is days /
        // daysInMonth * monthly, for instance 15 / 30 * 1000 = 500.
        double held, monthly;
        COleDateTime moveOut, credit;
        int days, daysInMonth;
        // The trailing underscore keeps the expected amount apart from credit, the credit date
        // above.
        double prorated, credit_;
    };
    // The credit is the smaller of the prorated amount and the deposit: 500 of 900 in the worked
    // case, 900 when a whole month comes to 1000. Zero days are the exception, where the whole 900
    // is credited although the prorated amount is 0. A negative count gives a negative credit,
    // about -354.84. The 18:30 case must still count 15 days, so the time of day may not add a
    // part of a day.
    const Case cases[] = {
        {"worked case", 900, 1000, COleDateTime(2027, 4, 15, 0, 0, 0), COleDateTime(2027, 4, 1, 0, 0, 0), 15, 30, 500,
         500},
        {"whole last month", 900, 1000, COleDateTime(2027, 4, 30, 0, 0, 0), COleDateTime(2027, 4, 1, 0, 0, 0), 30, 30,
         1000, 900},
        {"credit the day after (n = 0)", 900, 1000, COleDateTime(2027, 3, 31, 0, 0, 0),
         COleDateTime(2027, 4, 1, 0, 0, 0), 0, 31, 0, 900},
        {"credit later still (n < 0)", 900, 1000, COleDateTime(2027, 3, 20, 0, 0, 0), COleDateTime(2027, 4, 1, 0, 0, 0),
         -11, 31, -11.0 / 31 * 1000, -11.0 / 31 * 1000},
        {"no deposit (L = 0)", 0, 1000, COleDateTime(2027, 4, 15, 0, 0, 0), COleDateTime(2027, 4, 1, 0, 0, 0), 15, 30,
         500, 0},
        {"a time of day on the move-out", 900, 1000, COleDateTime(2027, 4, 15, 18, 30, 0),
         COleDateTime(2027, 4, 1, 0, 0, 0), 15, 30, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mirolda::LmrCredit got = mirolda::lastMonthCredit(c.held, c.monthly, c.moveOut, c.credit);
        EXPECT_EQ(c.days, got.days);
        EXPECT_EQ(c.daysInMonth, got.daysInMonth);
        // The tolerance covers floating-point division such as -11 / 31; nothing is rounded to
        // cents at this stage.
        EXPECT_NEAR(c.prorated, got.prorated, 1e-9);
        EXPECT_NEAR(c.credit_, got.credit, 1e-9);
    }
}

class MoveOutTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        // The base goes first: the session and the database used below come from it.
        MiroldaSessionTest::SetUp();
        // Scheduled items of every kind are listed, not work orders only.
        session.rights[39] = 0;
        m_notes.emplace();
        ASSERT_TRUE(*m_notes);
        noteCalls().clear();
        *notesScript() = NotesStandInScript();
        // Some tests compare whole tables, such as every row of futureitems_moveout, so rows left
        // by an earlier test would break them.
        for (const char* table : {"tenanthistory", "futureitems_moveout", "parking", "notes"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        property = addProperty(QStringLiteral("Elm Court"));
        sql(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description) VALUES (99, 0, 'Move-out letter')"));
        // The notes table was emptied above, so the highest ID is that of the row just added. It
        // also means that letter + 1000 can later serve as the ID of a note that does not exist.
        letter = value(QStringLiteral("SELECT MAX(ID) FROM notes")).toInt();
    }

    void TearDown() override
    {
        // Taken down in the reverse order of the set-up, while the base's session still exists.
        m_notes.reset();
        MiroldaSessionTest::TearDown();
    }

    std::vector<RecordedCall>& noteCalls() { return m_notes->calls(); }
    NotesStandInScript* notesScript() { return &m_notes->script(); }

    // A unit of the property let to Hart, Ida: rent 900 + parking 100, `held`
    // in the deposit, a parking spot and a pending charge change.
    int tenancy(const QString& unitName, double held = 900)
    {
        // Overwrites the members of the class. After a second call the helpers follow the new unit
        // and tenant, and the earlier tenancy can no longer be reached through them.
        unit = addUnit(property, unitName);
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 900);
        // The deposit is written straight into the column, with no ledger row, so ledger() starts
        // empty and shows just what the settlement posts. Parking of 100 on top of the rent of 900
        // makes the monthly charge 1000 used in the expected amounts.
        sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 100, LMRCredit = %1 WHERE ID = %2")
                .arg(held, 0, 'f', 2)
                .arg(tenant));
        // The spot is named after the unit, P101 for unit 101, because released() must still find
        // it once its tenant has been cleared.
        sql(QStringLiteral("INSERT INTO parking (Name, BuildingID, TenantID, license, car) VALUES ('P%1', %2, %3, "
                           "'ABC 123', 'Volvo')")
                .arg(unitName)
                .arg(property)
                .arg(tenant));
        // A row of type 5 is what the release deletes for the unit; released() counts it, 1 while
        // the unit is let and 0 afterwards.
        sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, AptID, BuildingID, Done, Description) VALUES "
                           "(5, CURDATE(), CURDATE(), %1, %2, 0, 'New rent')")
                .arg(unit)
                .arg(property));
        return tenant;
    }

    CExistingTenant* openPage()
    {
        // The page is not returned by this call; the sheet that holds it is taken from the last
        // request recorded by the frame.
        EditTenant(&session, nullptr, property, 0);
        sheet = qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
        // Null tells the caller that no tenant sheet was opened; most tests assert on it before
        // they touch the page.
        if (!sheet)
            return nullptr;
        CExistingTenant* page = sheet->existingTenant;
        // Qt emits activated when a user picks an entry, not when code selects one, so the signal
        // is sent by hand for the page to load the unit's tenancy.
        emit page->unitBox->activated(page->unitBox->SetCurSelData(unit, 0));
        return page;
    }

    // Filled by position at the calls: move-out day, now, action, interest, letter. A new field
    // belongs at the end, or the existing calls change their meaning.
    struct Entry {
        QDate moveOut;
        bool now = false;
        int action = CMoveOut::kDoNothing;
        bool interest = false;
        bool withLetter = true;
    };

    // "Move Out" pressed, the dialog filled as `entry` says and confirmed.
    void moveOut(CExistingTenant* page, const Entry& entry, const std::function<void(CMoveOut*)>& look = {})
    {
        // Queued before the click because the click does not return until the modal dialog closes;
        // the callback runs inside the dialog's own event loop. The entry and the look function
        // are captured by value.
        QTimer::singleShot(0, [this, entry, look] {
            auto* dialog = qobject_cast<CMoveOut*>(QApplication::activeModalWidget());
            // If another window, or none, is modal at that moment, nothing is filled in or
            // confirmed, and the checks that follow in the test fail.
            if (!dialog)
                return;
            (entry.now ? dialog->nowRadio : dialog->futureRadio)->setChecked(true);
            // The action's constant is also its index in the box. It is chosen before the letter,
            // since the handler of activated enables the change button and a click on a disabled
            // button does nothing.
            dialog->actionBox->setCurrentIndex(entry.action);
            emit dialog->actionBox->activated(entry.action);
            dialog->datePicker->setDate(entry.moveOut);
            dialog->interestBox->setChecked(entry.interest);
            // With kDoNothing the change button is disabled, so even an entry that asks for a
            // letter ends up without one.
            if (entry.withLetter) {
                notesScript()->chosenTemplate = letter;
                dialog->changeButton->click();
            }
            // Runs with the dialog filled but not yet confirmed, the last point at which a test
            // can change the surroundings the settlement will meet.
            if (look)
                look(dialog);
            // The answer must be waiting before accept(), which asks for confirmation and goes on
            // only on Yes.
            prompts.answerNext(ht::IDYES);
            dialog->accept();
        });
        // Returns once the dialog has closed and the page has acted on it, so callers can read the
        // database on the next line.
        page->moveOutButton->click();
    }

    // What a settlement may change.
    std::vector<QStringList> state()
    {
        // Rows of seven tables end up in one list, in the fixed order of the queries, so two
        // snapshots compare with a plain equality. A table the settlement newly writes to has to
        // be added here, or a half-finished write to it goes unnoticed.
        std::vector<QStringList> all;
        for (const char* query :
             {"SELECT ID, AptID, IFNULL(MoveOut, ''), Balance, LMRCredit FROM tenantinfo ORDER BY ID",
              "SELECT ID, IFNULL(TenantID, 'NULL') FROM apts ORDER BY ID",
              "SELECT tenantid, unitid, startdate, IFNULL(enddate, 'NULL'), active FROM tenant_unit ORDER BY tenantid",
              "SELECT ID, Type, IFNULL(`SQL`, ''), AptID, IFNULL(deletesql, '') FROM futureitems ORDER BY ID",
              "SELECT * FROM futureitems_moveout", "SELECT ID, TenantID, Amount FROM tenanthistory ORDER BY ID",
              "SELECT ID, IFNULL(TenantID, 'NULL'), license FROM parking ORDER BY ID"})
            for (const QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }

    // The tenancy as it stands: unit's tenant, tenancy end and active, move-out date, balance.
    QStringList released()
    {
        // Five values in the order that releasedOn() and stillLet() repeat: the unit's tenant, the
        // end and active flag of the tenancy, the move-out date, the parking spot's tenant and
        // licence, and the number of type 5 items on the unit. The spot is sought by tenant or by
        // name, as a released one no longer has a tenant.
        return {value(QStringLiteral("SELECT IFNULL(TenantID, 'NULL') FROM apts WHERE ID = %1").arg(unit)),
                value(QStringLiteral("SELECT CONCAT(IFNULL(enddate, 'NULL'), ' ', active) FROM tenant_unit WHERE "
                                     "tenantid = %1")
                          .arg(tenant)),
                value(QStringLiteral("SELECT IFNULL(MoveOut, 'NULL') FROM tenantinfo WHERE ID = %1").arg(tenant)),
                value(QStringLiteral("SELECT CONCAT(IFNULL(TenantID, 'NULL'), ' ', license) FROM parking WHERE "
                                     "TenantID = %1 OR Name = 'P%2'")
                          .arg(tenant)
                          .arg(value(QStringLiteral("SELECT Name FROM apts WHERE ID = %1").arg(unit)))),
                value(QStringLiteral("SELECT COUNT(*) FROM futureitems WHERE AptID = %1 AND Type = 5").arg(unit))};
    }
    // For 15 April 2027 this is NULL, "2027-04-15 0", "2027-04-15", "NULL " and 0. The blank after
    // the fourth NULL is the separator before an emptied licence.
    QStringList releasedOn(const QDate& date) { return {"NULL", isoDate(date) + " 0", isoDate(date), "NULL ", "0"}; }
    QStringList stillLet()
    {
        // The counterpart of releasedOn(): the tenancy has no end and is active, and the spot and
        // the type 5 item are those that tenancy() made.
        return {QString::number(tenant), "NULL 1", "NULL", QString::number(tenant) + " ABC 123", "1"};
    }

    std::vector<QStringList> ledger()
    {
        // Ordered by ID, so the rows stand in the order of posting and a deposit comes before the
        // cheque that pays it back.
        return rows(QStringLiteral("SELECT Code, Amount, Notes, `Date`, DepositID FROM tenanthistory WHERE TenantID = "
                                   "%1 ORDER BY ID")
                        .arg(tenant));
    }
    // Stays text with two decimals, so a zero balance compares as "0.00".
    QString balance() { return value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)); }
    std::vector<QStringList> todos()
    {
        // Type 2 is the scheduled move-out and type 0 the to-do items beside it; the type 5 item
        // from tenancy() is left out. The query has no unit filter, so items of other tenancies
        // show up too.
        return rows(QStringLiteral("SELECT Type, `SQL`, `Date`, Description, BuildingID, AptID FROM futureitems WHERE "
                                   "Type IN (0, 2) ORDER BY ID"));
    }
    // The descriptor of a transfer of the deposit.
    QString transfer(double amount, const QDate& date, const char* notes)
    {
        // For tenant 7, 500 and 1 April 2027 with the notes LMR this gives
        // "37,10,500.00,None,2027-04-01,LMR,-1,-1,;". The first character stands before the
        // transaction itself, so the tenant's ID begins at the second.
        return QStringLiteral("3%1,10,%2,None,%3,%4,-1,-1,;")
            .arg(tenant)
            .arg(amount, 0, 'f', 2)
            .arg(isoDate(date), QString::fromLatin1(notes));
    }

    // SetUp fills property and letter, tenancy() fills unit and tenant; until then they are 0.
    int property = 0, unit = 0, tenant = 0, letter = 0;
    // The sheet opened last by openPage(). A test that deletes it must call openPage() again
    // before using this pointer.
    CTenantSheet* sheet = nullptr;

private:
    // Optional so that it can be built after the base's SetUp and dropped before the base's
    // TearDown.
    std::optional<ht::test::NotesStandIn> m_notes;
};

TEST_F(MoveOutTest, TheDialogListsCreditMonthsUpToTheMoveOutAndEnablesByAction)
{
    tenancy(QStringLiteral("101"));
    // The dialog is built here without the page, so the test itself has to give it the unit and
    // the session.
    CMoveOut dialog(QStringLiteral("101"));
    dialog.m_nUnit = unit;
    dialog.m_pDB = &session;
    dialog.show();
    EXPECT_TRUE(dialog.futureRadio->isChecked());
    EXPECT_EQ(CMoveOut::kDoNothing, dialog.actionBox->currentIndex());

    struct Months {
        const char* name;
        QDate moveOut;
        QDate last;
        int count;
    };
    const QDate first = firstOfThisMonth();
    // The list runs from the current month to the month of the day before the move-out. Seen from
    // May, a move-out on 1 July offers May and June, and one on 2 July offers July as well. A day
    // in the past still leaves the current month, so the list is not empty.
    const Months cases[] = {
        {"this month", first.addDays(first.daysInMonth() - 1), first, 1},
        {"first day of a later month", first.addMonths(2), first.addMonths(1), 2},
        {"the day after", first.addMonths(2).addDays(1), first.addMonths(2), 3},
        {"before this month", first.addMonths(-3), first, 1},
    };
    for (const Months& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.datePicker->setDate(c.moveOut);
        EXPECT_EQ(c.count, dialog.creditMonthBox->count());
        // The latest month is preselected, and m_dtCredit follows it as soon as the date changes,
        // before the dialog is confirmed.
        EXPECT_EQ(c.count - 1, dialog.creditMonthBox->currentIndex());
        EXPECT_EQ(COleDateTime(c.last.year(), c.last.month(), 1, 0, 0, 0), dialog.m_dtCredit);
        // The interest runs to the month before the credit month. With months counted from 0 in
        // the box, April gives (4 + 10) % 12 = 2, March, and January gives 11, December.
        EXPECT_EQ((c.last.month() + 10) % 12, dialog.interestMonthBox->currentIndex());
    }

    // action: interest and letter, credit month
    const std::tuple<int, bool, bool> enabling[] = {{CMoveOut::kIssueCredit, true, true},
                                                    {CMoveOut::kIssueCheque, true, false},
                                                    {CMoveOut::kDoNothing, false, false}};
    // kDoNothing comes last on purpose: the steps after the loop start from its disabled controls.
    for (const auto& [action, interestAndLetter, creditMonth] : enabling) {
        SCOPED_TRACE(action);
        dialog.actionBox->setCurrentIndex(action);
        emit dialog.actionBox->activated(action);
        EXPECT_EQ(interestAndLetter, dialog.interestBox->isEnabled());
        EXPECT_EQ(interestAndLetter, dialog.changeButton->isEnabled());
        EXPECT_EQ(creditMonth, dialog.creditMonthBox->isEnabled());
    }
    // The action is still kDoNothing, so the box is disabled, the click does not check it and the
    // interest month stays disabled.
    dialog.interestBox->click();
    EXPECT_FALSE(dialog.interestMonthBox->isEnabled());
    dialog.actionBox->setCurrentIndex(CMoveOut::kIssueCredit);
    emit dialog.actionBox->activated(CMoveOut::kIssueCredit);
    // Now the box is enabled and this click checks it. It stays checked, which is what
    // m_bAddInterest shows after the dialog is confirmed.
    dialog.interestBox->click();
    EXPECT_TRUE(dialog.interestMonthBox->isEnabled());

    // A January credit takes its interest to the end of December.
    dialog.creditMonthBox->addItem(QStringLiteral("Jan 2031"), QDate(2031, 1, 1));
    // The month is added by hand because the list offers just the months up to the move-out; the
    // handler reads the date stored with the entry.
    dialog.creditMonthBox->setCurrentIndex(dialog.creditMonthBox->count() - 1);
    emit dialog.creditMonthBox->activated(dialog.creditMonthBox->currentIndex());
    EXPECT_EQ(COleDateTime(2031, 1, 1, 0, 0, 0), dialog.m_dtCredit);
    EXPECT_EQ(11, dialog.interestMonthBox->currentIndex());

    // A letter, then none; a letter whose note is gone keeps the choice.
    notesScript()->chosenTemplate = letter;
    dialog.changeButton->click();
    EXPECT_EQ("Move-out letter", dialog.letterEdit->text());
    EXPECT_EQ(letter, dialog.m_nLetter);
    ASSERT_FALSE(noteCalls().empty());
    EXPECT_EQ("ChooseTemplate", noteCalls().back().function);
    EXPECT_EQ(3, noteCalls().back().recordId);
    // The notes table holds one row, so this ID matches nothing, and the letter chosen before must
    // stay.
    notesScript()->chosenTemplate = letter + 1000;
    dialog.changeButton->click();
    EXPECT_EQ(letter, dialog.m_nLetter);
    // -1 means that no template was chosen; unlike an unknown ID it clears the earlier choice.
    notesScript()->chosenTemplate = -1;
    dialog.changeButton->click();
    EXPECT_EQ("None selected", dialog.letterEdit->text());
    EXPECT_EQ(-1, dialog.m_nLetter);

    // No keeps the dialog open; Yes takes the choices.
    prompts.answerNext(ht::IDNO);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ("Moving of 101", prompts.shown()[0].caption);
    EXPECT_EQ("Are you sure want to move out 101? This action cannot be undone.", prompts.shown()[0].text);
    // No is the default answer, so a hasty Enter does not move the tenant out.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    // Changed after the refused attempt, so the checks below also show that the members take the
    // values at the time of the Yes and not earlier ones.
    dialog.nowRadio->setChecked(true);
    dialog.datePicker->setDate(QDate(2031, 2, 3));
    prompts.answerNext(ht::IDYES);
    dialog.accept();
    EXPECT_EQ(ht::Dialog::IDOK, dialog.result());
    EXPECT_TRUE(dialog.m_bNow);
    EXPECT_TRUE(dialog.m_bAddInterest);
    EXPECT_EQ(COleDateTime(2031, 2, 3, 0, 0, 0), dialog.m_dtMoveOut);
    ht::test::saveScreenshot(&dialog, QStringLiteral("move_out_dialog"));
}

TEST_F(MoveOutTest, TheInterestMonthsAreNamedInEnglishWhateverTheUserLocale)
{
    // Must stand before the dialog, which fills its month box while it is built. The locale holds
    // for the object's lifetime, here to the end of the test.
    const ht::test::UserLocale french(QLocale(QLocale::French, QLocale::Canada));
    CMoveOut dialog(QStringLiteral("101"));
    ASSERT_EQ(12, dialog.interestMonthBox->count());
    EXPECT_EQ(QStringLiteral("January"), dialog.interestMonthBox->itemText(0));
    EXPECT_EQ(QStringLiteral("June"), dialog.interestMonthBox->itemText(5));
    EXPECT_EQ(QStringLiteral("December"), dialog.interestMonthBox->itemText(11));
}

TEST_F(MoveOutTest, ASecondMoveOutOfTheUnitIsRefusedAndTheScheduledOneShown)
{
    tenancy(QStringLiteral("101"));
    // A row of type 2 for the unit is what marks a move-out as already scheduled; it is inserted
    // directly, without going through the dialog.
    sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, AptID, BuildingID, Done, Description) VALUES (2, "
                       "CURDATE(), CURDATE(), %1, %2, 0, 'Move Hart, Ida out')")
            .arg(unit)
            .arg(property));
    CExistingTenant* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(page->moveOutButton->isHidden());
    // The button stays usable while a move-out is scheduled; the refusal comes on the click.
    EXPECT_TRUE(page->moveOutButton->isEnabled());
    const std::vector<QStringList> before = state();
    // Clicked directly and not through moveOut(), since a message is expected here and no dialog
    // to fill in.
    page->moveOutButton->click();
    EXPECT_EQ(QStringList{"You have already defined a move out for this unit. You may view the details on the list on "
                          "the bottom of this screen."},
              prompts.texts());
    EXPECT_FALSE(page->list->isHidden());
    EXPECT_EQ(before, state());
}

TEST_F(MoveOutTest, MovingOutNowPostsTheDepositReleasesTheUnitAndPrintsTheLetter)
{
    const QDate today = QDate::currentDate();
    // The sign of the deposit's code is read from the database, so the expected amounts follow it:
    // with -1 the 900 deposit is posted as -900.00.
    const QString pm = value(QStringLiteral("SELECT PlusMinus FROM codes WHERE ID = 10"));
    const QString chequeCode = value(QStringLiteral("SELECT ID FROM codes WHERE system_id = 100"));
    // The cheque is drawn on the property's bank and owed through its payables: both real accounts.
    sql(QStringLiteral("INSERT INTO companies (Name) VALUES ('Elm Books')"));
    const QString books = value(QStringLiteral("SELECT MAX(ID) FROM companies"));
    sql(QStringLiteral("INSERT INTO chartofaccounts (Name, AccountNumber, CompanyID) VALUES ('Bank', '1000', %1), "
                       "('Payables', '2000', %1)")
            .arg(books));
    sql(QStringLiteral("UPDATE buildings SET companyid = %1, bankid = (SELECT ID FROM chartofaccounts WHERE CompanyID "
                       "= %1 AND AccountNumber = '1000'), ap_id = (SELECT ID FROM chartofaccounts WHERE CompanyID = "
                       "%1 AND AccountNumber = '2000') WHERE id = %2")
            .arg(books)
            .arg(property));
    // Each pass lets its own unit, numbered after the action, so ledger and balance start fresh
    // for every action.
    for (const int action : {CMoveOut::kIssueCredit, CMoveOut::kIssueCheque, CMoveOut::kDoNothing}) {
        SCOPED_TRACE(action);
        noteCalls().clear();
        tenancy(QStringLiteral("10%1").arg(action));
        CExistingTenant* page = openPage();
        ASSERT_NE(nullptr, page);
        const int units = page->unitBox->count();
        prompts.clear();
        // The move-out day lies three days ahead although the settlement is for now. This
        // separates the two dates: the release carries the move-out day, the ledger rows carry
        // today.
        moveOut(page, {today.addDays(3), true, action, false, action != CMoveOut::kDoNothing});
        // Only the cheque, which the settlement adds, is told.
        const QStringList told = prompts.texts();
        // Equality in both directions: the message must appear with the cheque and must be absent
        // for the other two actions.
        EXPECT_EQ(action == CMoveOut::kIssueCheque,
                  std::any_of(told.begin(), told.end(),
                              [](const QString& text) {
                                  return text.contains(QStringLiteral("was applied to the account"));
                              }))
            << told.join(QStringLiteral(" | ")).toStdString();

        EXPECT_EQ(releasedOn(today.addDays(3)), released());
        // The unit has no tenant any more, so the page drops it from its box of units.
        EXPECT_EQ(units - 1, page->unitBox->count());
        EXPECT_TRUE(todos().empty());
        if (action == CMoveOut::kDoNothing) {
            EXPECT_TRUE(ledger().empty());
            EXPECT_EQ("0.00", balance());
            EXPECT_TRUE(noteCalls().empty());
            continue;
        }
        // The whole deposit is applied today; a cheque gives it back to the tenant.
        std::vector<QStringList> posted{
            {"10", QString::number(900.0 * pm.toInt(), 'f', 2), "LMR", isoDate(today), "0"}};
        // The cheque's row is positive and cancels the deposit's, so the balance returns to 0.00;
        // with a credit alone the deposit's amount stays on the balance.
        if (action == CMoveOut::kIssueCheque)
            posted.push_back({chequeCode, "900.00", "LMR cheque", isoDate(today), "0"});
        EXPECT_EQ(posted, ledger());
        EXPECT_EQ(action == CMoveOut::kIssueCheque ? QStringLiteral("0.00")
                                                   : QString::number(900.0 * pm.toInt(), 'f', 2),
                  balance());
        // The first call is the choice of the template in the dialog, the second the printing
        // after the settlement.
        ASSERT_EQ(2u, noteCalls().size());
        EXPECT_EQ("PrintNote", noteCalls()[1].function);
        EXPECT_EQ(letter, noteCalls()[1].mode);
        EXPECT_EQ(tenant, noteCalls()[1].recordId);
        EXPECT_EQ((QStringList{"1", "12"}), noteCalls()[1].texts);
    }
}

TEST_F(MoveOutTest, TheDepositAppliedByThePostingModuleIsExactlyTheDepositWhereATaxIsSetUp)
{
    tenancy(QStringLiteral("101"));
    // With a tax set up a posting could gain a tax row or a higher amount; the comparison of the
    // whole ledger allows neither.
    provincialTax(property);
    const QString pm = value(QStringLiteral("SELECT PlusMinus FROM codes WHERE ID = 10"));
    moveOut(openPage(), {QDate::currentDate(), true, CMoveOut::kIssueCredit, false, false});
    const QString applied = QString::number(900.0 * pm.toInt(), 'f', 2);
    EXPECT_EQ((std::vector<QStringList>{{"10", applied, "LMR", isoDate(QDate::currentDate()), "0"}}), ledger());
    EXPECT_EQ(applied, balance());
    // Removed by hand, as the SetUp of this class does not empty tax_types and the tax would stay
    // for later tests.
    sql(QStringLiteral("DELETE FROM tax_types"));
}

TEST_F(MoveOutTest, MovingOutLaterSchedulesTransfersWithToDosLinkedToTheMoveOut)
{
    const QDate month = nextThirtyDayMonth();
    // The first plus 14 days is the 15th, so 15 days of the 30 are counted.
    const QDate moveOutDay = month.addDays(14);
    // Five statements, each led by a 1 and closed by a semicolon. The placeholders are unit,
    // tenant and move-out date, filled in that order. The date is part of the text, so the release
    // is dated by the move-out day, whatever day the row is run on.
    const QString moveOutRow = QStringLiteral(
        "1DELETE FROM FutureItems WHERE AptID = %1 AND Type = 5;1Update Parking "
        "Set TenantID = NULL,license='',car='',other='' WHERE TenantID = %2;1Update "
        "Apts Set TenantID = NULL WHERE ID = %1;1Update TenantInfo Set MoveOut = "
        "'%3' WHERE ID = %2;1Update tenant_unit Set enddate = '%3', active = 0 "
        "WHERE unitid=%1 AND tenantid= %2 AND active=1;");
    for (const int action : {CMoveOut::kIssueCredit, CMoveOut::kIssueCheque, CMoveOut::kDoNothing}) {
        SCOPED_TRACE(action);
        sql(QStringLiteral("DELETE FROM futureitems"));
        sql(QStringLiteral("DELETE FROM futureitems_moveout"));
        noteCalls().clear();
        tenancy(QStringLiteral("20%1").arg(action));
        CExistingTenant* page = openPage();
        ASSERT_NE(nullptr, page);
        const QString unitName = QStringLiteral("20%1").arg(action);
        moveOut(page, {moveOutDay, false, action, false, true});

        const QString p = QString::number(property), u = QString::number(unit);
        const QString letterCommand = QStringLiteral("4Notes,PrintNote,%1,%2,1;").arg(letter).arg(tenant);
        std::vector<QStringList> expected;
        // 15 / 30 * 1000 = 500 is credited for the last month, and 900 - 500 = 400 remains for the
        // month before. Both to-dos fall due on the credit date, though the second transfer is
        // dated a month earlier. The letter is printed with the first one, so it goes out once.
        if (action == CMoveOut::kIssueCredit) {
            // The worked case: 15 of 30 days of 1000 credited, the other 400 a month earlier.
            expected.push_back({"0", letterCommand + transfer(500, month, "LMR/SD Credit"), isoDate(month),
                                "LMR transfer of $500.00 to Hart, Ida of " + unitName + "-Elm Court", p, u});
            expected.push_back({"0", transfer(400, month.addMonths(-1), "LMR"), isoDate(month),
                                "LMR transfer of $400.00 to Hart, Ida of unit " + unitName + " of Elm Court", p, u});
        } else if (action == CMoveOut::kIssueCheque) {
            // The cheque's to-do waits for the move-out day, not the credit date, names the whole
            // 900 and carries no transfer, just the letter.
            expected.push_back({"0", letterCommand, isoDate(moveOutDay),
                                "Write cheque for credit of $900.00 to Hart, Ida of " + unitName + "-Elm Court", p, u});
        }
        // The last row by ID, with or without to-dos before it. For kDoNothing it is the sole one
        // and holds no letter command, because the dialog did not let a letter be chosen.
        expected.push_back({"2", moveOutRow.arg(unit).arg(tenant).arg(isoDate(moveOutDay)), isoDate(moveOutDay),
                            "Move Hart, Ida out", p, u});
        EXPECT_EQ(expected, todos());
        const int moveOutId = value(QStringLiteral("SELECT ID FROM futureitems WHERE Type = 2")).toInt();
        // Stored with the move-out so that deleting it can also remove its to-dos: one DELETE over
        // both tables takes the link rows and the items they point to.
        EXPECT_EQ(QStringLiteral("1DELETE fm, f FROM futureitems_moveout fm, futureitems f WHERE "
                                 "fm.futureitems_moveout=%1 and fm.futureitems_other=f.id")
                      .arg(moveOutId),
                  value(QStringLiteral("SELECT deletesql FROM futureitems WHERE ID = %1").arg(moveOutId)));
        // Each type 0 item must have one link to the move-out. For kDoNothing both sides are
        // empty.
        EXPECT_EQ(rows(QStringLiteral("SELECT %1, ID FROM futureitems WHERE Type = 0 ORDER BY ID").arg(moveOutId)),
                  rows(QStringLiteral("SELECT futureitems_moveout, futureitems_other FROM futureitems_moveout ORDER "
                                      "BY futureitems_other")));
        // Nothing is posted or released before the dates come.
        EXPECT_TRUE(ledger().empty());
        // Looks for PrintNote alone, as the choice of the template in the dialog may already be on
        // record.
        EXPECT_TRUE(std::none_of(noteCalls().begin(), noteCalls().end(),
                                 [](const RecordedCall& call) { return call.function == "PrintNote"; }));
        EXPECT_EQ(stillLet(), released());
    }

    // The move-out run when due releases the tenancy on its date.
    FutureCommandRunner(&session, nullptr)
        .run(value(QStringLiteral("SELECT `SQL` FROM futureitems WHERE Type = 2")), COleDateTime::GetCurrentTime());
    // unit and tenant belong to the last pass, kDoNothing, whose move-out is the one left in
    // futureitems. The command was run with today's time, yet the release shows the move-out day
    // from its text.
    EXPECT_EQ(releasedOn(moveOutDay), released());
}

TEST_F(MoveOutTest, DeletingTheScheduledMoveOutDeletesItsToDos)
{
    tenancy(QStringLiteral("101"));
    const QDate month = nextThirtyDayMonth();
    // Files three items: transfers of 500 and 400 and the move-out itself.
    moveOut(openPage(), {month.addDays(14), false, CMoveOut::kIssueCredit, false, false});
    // Another unit's to-do stays.
    sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, AptID, BuildingID, Done, Description) VALUES (0, "
                       "CURDATE(), CURDATE(), %1, %2, 0, 'Call the plumber')")
            .arg(unit + 1000)
            .arg(property));
    // The three items of the move-out and the plumber; checked first, so that the single row at
    // the end proves a deletion.
    ASSERT_EQ(4u, todos().size());

    CFutureList list(&session);
    list.Attach();
    TODOPARAM filter = TODOPARAM::openFromToday();
    // Takes in both kinds, so the list holds the linked to-dos and the foreign one as well as the
    // move-out to be deleted.
    filter.Type = QStringLiteral("0, 2");
    list.SetData(filter);
    int moveOutRow = -1;
    // Starts below the fixed rows, which hold no to-do, and looks the row up by its type so that
    // the test does not depend on how the list is sorted.
    for (int row = list.GetFixedRowCount(); row < list.GetRowCount(); ++row)
        if (list.GetTodo(row).Type == QLatin1String("2"))
            moveOutRow = row;
    ASSERT_GE(moveOutRow, 0);
    list.DeleteTodo(moveOutRow);
    EXPECT_EQ((std::vector<QStringList>{{"Call the plumber"}}),
              rows(QStringLiteral("SELECT Description FROM futureitems WHERE Type IN (0, 2)")));
    // The link rows must go together with the items, or they would point to IDs that no longer
    // exist.
    EXPECT_EQ("0", value(QStringLiteral("SELECT COUNT(*) FROM futureitems_moveout")));
}

TEST_F(MoveOutTest, ACreditNoLaterThanTheDepositOrNoDepositAtAllIsPostedAtOnce)
{
    const QDate first = firstOfThisMonth();
    const QString pm = value(QStringLiteral("SELECT PlusMinus FROM codes WHERE ID = 10"));
    struct Case {
        const char* name;
        QDate moveOut;  // the credit date is the first of this month
        double held;
        bool scheduledTransfer;
    };
    // Counted as in the first test, "n0" gives 0 days and "n-" gives -20 + 1 = -19. Zero days
    // still schedule a transfer, of the whole 900 with nothing left for a second one; a negative
    // count or an empty deposit posts to the ledger at once.
    const Case cases[] = {
        {"n0", first.addDays(-1), 900, true},              // credit the day after: the whole deposit on a to-do
        {"n-", first.addDays(-20), 900, false},            // credit long after: posted today
        {"L0", first.addMonths(1).addDays(14), 0, false},  // no deposit: 0.00 posted today
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM futureitems"));
        tenancy(QString::fromLatin1(c.name), c.held);
        moveOut(openPage(), {c.moveOut, false, CMoveOut::kIssueCredit, false, false});
        const std::vector<QStringList> scheduled = todos();
        ASSERT_FALSE(scheduled.empty());
        // The move-out itself is scheduled in each case, and as the last row filed.
        EXPECT_EQ("2", scheduled.back()[0]);
        if (c.scheduledTransfer) {
            ASSERT_EQ(2u, scheduled.size());
            EXPECT_EQ(transfer(900, first, "LMR/SD Credit"), scheduled[0][1]);
            EXPECT_TRUE(ledger().empty());
        } else {
            EXPECT_EQ(1u, scheduled.size());
            // What is posted is the whole deposit held, dated today, and not the negative prorated
            // amount that the arithmetic gives for "n-".
            EXPECT_EQ((std::vector<QStringList>{{"10", QString::number(c.held * pm.toInt(), 'f', 2), "LMR",
                                                 isoDate(QDate::currentDate()), "0"}}),
                      ledger());
        }
        // The release waits for the move-out row in every case.
        EXPECT_EQ(stillLet(), released());
    }
}

TEST_F(MoveOutTest, InterestIsScheduledAtTheCreditDateWithItsAccounts)
{
    tenancy(QStringLiteral("101"));
    // The unit's province and the date of the last interest are set so that interest accrues; with
    // a start in 2020 the amount is surely above zero.
    sql(QStringLiteral("UPDATE apts SET province = 1 WHERE ID = %1").arg(unit));
    sql(QStringLiteral("UPDATE tenantinfo SET lastlmrdate = '2020-01-01' WHERE ID = %1").arg(tenant));
    const QDate month = nextThirtyDayMonth();
    moveOut(openPage(), {month.addDays(14), false, CMoveOut::kIssueCredit, true, false});
    const std::vector<QStringList> interest = rows(QStringLiteral(
        "SELECT `Date`, Description FROM futureitems WHERE Description LIKE 'LMR Interest Credit for%'"));
    ASSERT_EQ(1u, interest.size());
    EXPECT_EQ(isoDate(month), interest[0][0]);
    EXPECT_TRUE(interest[0][1].startsWith("LMR Interest Credit for 101-Elm Court. \r\nAmount: $"))
        << interest[0][1].toStdString();
    EXPECT_TRUE(interest[0][1].endsWith(". Notes: LMR Interest Credit")) << interest[0][1].toStdString();
    // Filed through the posting module for the credit date: the interest credit with its two lines, nothing posted.
    const TRANSACTION filed = GetTransaction(
        value(QStringLiteral("SELECT `SQL` FROM futureitems WHERE Description LIKE 'LMR Interest Credit for%'"))
            .mid(1));
    EXPECT_EQ(3, filed.Code);
    EXPECT_EQ(tenant, filed.TenantID);
    ASSERT_EQ(2u, filed.items.size());
    EXPECT_GT(filed.Amount, 0.0);
    // The two lines are equal with opposite signs, so they cancel out and each has the size of the
    // transaction's amount. Half a cent is allowed for rounding.
    EXPECT_NEAR(0.0, filed.items[0].amount + filed.items[1].amount, 0.005);
    EXPECT_NEAR(filed.Amount, std::abs(filed.items[0].amount), 0.005);
    EXPECT_TRUE(ledger().empty());
    // Not linked: deleting the move-out keeps it.
    EXPECT_EQ("2", value(QStringLiteral("SELECT COUNT(*) FROM futureitems_moveout")));
}

// The settlement in the books of a company made with the default accounts:
// the deposit applied leaves the deposit held, a cheque pays it back to the
// tenant out of the bank, and the interest, once its scheduled credit posts,
// is the landlord's interest expense taken off the tenant's receivable.
TEST_F(MoveOutTest, TheBooksFollowTheDepositTheChequeAndTheScheduledInterest)
{
    using Rows = std::vector<QStringList>;
    // The books are dated before the deposits paid in below, so those payments fall within them.
    const int company = booksInDefaultAccounts(property, QDate(2026, 1, 1));
    ASSERT_GT(company, 0);
    const auto depositHeld = [&] { return accountHolds(company, QStringLiteral("Security Deposits")); };
    // Returns what there is when fewer lines were booked, so the comparison fails instead of
    // reading before the start. The tenant is read at each call, so it follows the second tenancy
    // too.
    const auto lastBooked = [&](size_t count) {
        const Rows all = bookedLines(tenant);
        return all.size() < count ? all : Rows(all.end() - std::ptrdiff_t(count), all.end());
    };

    // Out now, the deposit paid back by cheque.
    tenancy(QStringLiteral("101"), 0);
    // tenancy() was given 0 here because a deposit written into the column would be unknown to the
    // books; this one is paid in and booked.
    ASSERT_TRUE(depositPaid(tenant, 900, QDate(2026, 1, 1)));
    // The deposit is a liability, so holding 900 shows as -900. It must mirror the sum of the
    // tenants' credits, which is why lmrCreditsOf() is compared with its sign turned.
    ASSERT_NEAR(-900.0, depositHeld(), 0.005);
    ASSERT_NEAR(900.0, lmrCreditsOf(property), 0.005);
    prompts.clear();
    moveOut(openPage(), {QDate::currentDate(), true, CMoveOut::kIssueCheque, false, false});
    // The lines of each booking add up to zero. The deposit leaves Security Deposits through Rent
    // Receivables, and the cheque moves the same 900 from there to Accounts Payable.
    EXPECT_EQ((Rows{{"LMR", "-900.00", "Security Deposits:900.00 Rent Receivables:-900.00"},
                    {"LMR cheque", "900.00", "Rent Receivables:900.00 Accounts Payable:-900.00"}}),
              lastBooked(2));
    EXPECT_EQ("0.00", balance());
    EXPECT_NEAR(-lmrCreditsOf(property), depositHeld(), 0.005);
    EXPECT_NEAR(0.0, depositHeld(), 0.005);
    // The cheque on the bank, made out to the tenant; the deposit paid in has gone back out.
    EXPECT_EQ((Rows{{"Hart, Ida", "LMR cheque"}}),
              rows(QStringLiteral("SELECT p.name, p.memo FROM payments p JOIN tenant_payment tp ON tp.payment_id = "
                                  "p.id WHERE tp.tenantid = %1")
                       .arg(tenant)));
    // 900 came in with the deposit and 900 went out with the cheque.
    EXPECT_NEAR(0.0, accountHolds(company, QStringLiteral("Bank Account")), 0.005);
    const QStringList told = prompts.texts();
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const QString& text) {
        return text.contains(QStringLiteral("A cheque of $900.00 to Hart, Ida was issued"));
    })) << told.join(QStringLiteral(" | ")).toStdString();

    // Out later with interest: the credit posts on its date.
    tenancy(QStringLiteral("102"), 0);
    // The first tenant's deposit is already back to zero, so the balances below come from this
    // second tenancy.
    ASSERT_TRUE(depositPaid(tenant, 900, QDate(2026, 1, 1)));
    sql(QStringLiteral("UPDATE apts SET province = 1 WHERE ID = %1").arg(unit));
    sql(QStringLiteral("UPDATE tenantinfo SET lastlmrdate = '2020-01-01' WHERE ID = %1").arg(tenant));
    moveOut(openPage(), {nextThirtyDayMonth().addDays(14), false, CMoveOut::kIssueCredit, true, false});
    const QString scheduled =
        value(QStringLiteral("SELECT `SQL` FROM futureitems WHERE Description LIKE 'LMR Interest Credit for%'"));
    const double interest = GetTransaction(scheduled.mid(1)).Amount;
    ASSERT_GT(interest, 0.005);
    // Read after the move-out was scheduled, so the difference further down is the interest credit
    // alone.
    const double balanceBefore = balance().toDouble();
    // Run at once instead of on its date; the transfers and the move-out stay scheduled, which is
    // why the deposit is still held at the end.
    FutureCommandRunner(&session, nullptr).run(scheduled, COleDateTime::GetCurrentTime());
    const QString amount = QString::number(interest, 'f', 2);
    EXPECT_EQ((Rows{{"LMR Interest Credit", "-" + amount,
                     "Interest Expense::LMR Credit:" + amount + " Rent Receivables:-" + amount}}),
              lastBooked(1));
    EXPECT_NEAR(balanceBefore - interest, balance().toDouble(), 0.005);
    EXPECT_NEAR(interest, accountHolds(company, QStringLiteral("Interest Expense::LMR Credit")), 0.005);
    // The interest is booked as an expense of its own and must not be taken off the rental income.
    EXPECT_NEAR(0.0, accountHolds(company, QStringLiteral("Rental Income")), 0.005);
    EXPECT_NEAR(-lmrCreditsOf(property), depositHeld(), 0.005);
}

TEST_F(MoveOutTest, NamesWithQuotesAndAccentsStandInTheScheduledRowsAsTheyAre)
{
    tenancy(QStringLiteral("101"));
    // The doubled quote is SQL's way to write one, so the stored name is O'Brien. Such a name
    // would end a string too early if the settlement put it into its own statements unescaped.
    sql(QStringLiteral("UPDATE people SET LastName = 'O''Brien', FirstName = 'Zo\u00eb' WHERE TenantID = %1")
            .arg(tenant));
    sql(QStringLiteral("UPDATE buildings SET Name = '\u00c9lan''s Court' WHERE ID = %1").arg(property));
    // The cheque is used because its description holds the tenant's name and the building's name
    // together.
    moveOut(openPage(), {nextThirtyDayMonth().addDays(14), false, CMoveOut::kIssueCheque, false, false});
    EXPECT_EQ((std::vector<QStringList>{
                  {QStringLiteral("Write cheque for credit of $900.00 to O'Brien, Zo\u00eb of 101-\u00c9lan's Court")},
                  {QStringLiteral("Move O'Brien, Zo\u00eb out")}}),
              rows(QStringLiteral("SELECT Description FROM futureitems WHERE Type IN (0, 2) ORDER BY ID")));
}

TEST_F(MoveOutTest, AFailedSettlementLeavesTheDatabaseAsItWasAndThePageAsItStood)
{
    const QDate month = nextThirtyDayMonth();
    // A case either makes one kind of write to one table fail or takes a module away; the fields
    // of the other way are null.
    struct Case {
        const char* name;
        bool now;
        const char* table;
        const char* event;
        const char* missingModule;
    };
    // The faults strike at different depths: at the posting, at the end of the tenancy, at the
    // links and at the deletesql. That last one names the move-out's own ID, so it needs an UPDATE
    // after the row has been inserted.
    const Case cases[] = {
        {"now: posting refused", true, "tenanthistory", "INSERT", nullptr},
        {"now: tenancy not ended", true, "tenant_unit", "UPDATE", nullptr},
        {"later: links refused", false, "futureitems_moveout", "INSERT", nullptr},
        {"later: deletesql not written", false, "futureitems", "UPDATE", nullptr},
        {"now: no Transactions", true, nullptr, nullptr, "Transactions"},
        {"now: no Notes", true, nullptr, nullptr, "Notes"},
    };
    // One tenancy serves all the cases. Each failure has to leave it untouched, or the next case
    // would not start from a let unit.
    tenancy(QStringLiteral("101"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExistingTenant* page = openPage();
        ASSERT_NE(nullptr, page);
        const int units = page->unitBox->count();
        const std::vector<QStringList> before = state();
        // Set after the page is open and the snapshot taken, so the fault meets the settlement and
        // not the loading of the page.
        if (c.table)
            failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        noteCalls().clear();
        prompts.clear();
        // The module goes once the letter is chosen: the settlement must find it missing.
        moveOut(page, {c.now ? QDate::currentDate() : month.addDays(14), c.now, CMoveOut::kIssueCredit, false, true},
                [&c](CMoveOut*) {
                    if (c.missingModule)
                        ht::test::setModuleStandIn(QString::fromLatin1(c.missingModule),
                                                   QStringLiteral("ht_no_such_module"));
                });
        EXPECT_EQ(before, state());
        EXPECT_EQ(units, page->unitBox->count());
        // The unit's tenancy was read: the page holds it.
        EXPECT_EQ(tenant, page->m_nTenant);
        // One prompt is the dialog's question; at least one more must tell the user of the
        // failure.
        EXPECT_GE(prompts.texts().size(), 2u);
        // A letter printed for a settlement that was undone could not be taken back, so none may
        // go out.
        EXPECT_TRUE(std::none_of(noteCalls().begin(), noteCalls().end(),
                                 [](const RecordedCall& call) { return call.function == "PrintNote"; }));
        clearFailures();
        // Both modules are put back whatever the case took away, since the next case and the
        // move-out after the loop need them.
        ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
        ht::test::setModuleStandIn(QStringLiteral("Notes"), QStringLiteral("ht_test_notes"));
    }
    // With the faults gone it goes through.
    moveOut(openPage(), {QDate::currentDate(), true, CMoveOut::kIssueCredit, false, true});
    // The same tenancy that went through all the failures is now released in full, so none of them
    // left anything behind that blocks a second try.
    EXPECT_EQ(releasedOn(QDate::currentDate()), released());
}

TEST_F(MoveOutTest, Screenshot)
{
    tenancy(QStringLiteral("101"));
    moveOut(openPage(), {nextThirtyDayMonth().addDays(14), false, CMoveOut::kIssueCredit, false, true});
    // The file opened again shows the scheduled move-out with its to-do items.
    delete sheet;
    // Sets the sheet member anew, replacing the pointer just deleted. The fresh page reads the
    // scheduled items from the database and not from what the earlier page held.
    CExistingTenant* page = openPage();
    ASSERT_NE(nullptr, page);
    page->showList();
    ht::test::saveScreenshot(&host, QStringLiteral("move_out_page"));
    EXPECT_GT(page->list->GetRowCount(), 1);
}

}  // namespace
