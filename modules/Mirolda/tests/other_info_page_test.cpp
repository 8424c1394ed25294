// The "Other Information" page of the tenant file as the office works it:
// the start date, the LMR credit and what it earned to date, the rent
// increase settings through the rent increase dialog, the notes, the tenancy
// periods and the security-deposit balances, each saved with the file and
// read back from the database.

#include "controls/ledger/tenant_history.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/people/notes_info.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Mirolda/increases/increase_settings.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/other_info_page.h"
#include "modules/Mirolda/tenant_file/tenancy_grids.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/settings_store.h"
#include "tests/support/locale_scope.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Drives a tenant file through its sheet and checks what reaches the database. The shared fixture
// empties the tables it needs, moves one tenant in with known figures, and hands out the page with
// the sheet behind it. Tests then set widgets or emit their signals by hand, save through the
// sheet, and compare the rows by SQL. A page must be opened before a save, because both go through
// the one sheet pointer the fixture keeps. PrevTenant is declared here by hand with C linkage, as
// the way into a former tenant's file.
extern "C" void PrevTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

// The figures set here are the "before" values the tests compare against: LMR credit 1000,
// increase month 3, rent 500, rent increase 2.5. Changing one of them means recalculating the
// expected strings further down.
class OtherInfoPageTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Rows left in these tables would spoil the tests that compare a whole table, such as the
        // single chargetenant row expected after the dialog test.
        for (const char* table : {"tenanthistory", "chargetenant", "chargelist", "notes", "security_deposit"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        property = addProperty(QStringLiteral("Elm Court"));
        unit = addUnit(property, QStringLiteral("101"));
        other = addUnit(property, QStringLiteral("102"));
        // The province decides the interest rate on the LMR credit; the interest test relies on
        // this one paying 1% a year.
        sql(QStringLiteral("UPDATE apts SET province = 8 WHERE id = %1").arg(unit));
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
        // lastlmrdate starts as NULL so that a test can choose whether interest runs from the last
        // credit or from the start date.
        sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 1000, RentIncreaseMonth = 3, lastlmrdate = NULL, "
                           "RentIncreaseType = 0, RentIncreaseAmount = 2.5, ParkingIncreaseType = 1, "
                           "ParkingIncreaseAmount = 5 WHERE ID = %1")
                .arg(tenant));
    }
    void TearDown() override
    {
        // The dialog hook outlives a single test, so the one found when the fixture was
        // constructed, before SetUp ran, is put back. A lambda left installed would point at
        // locals of a finished test.
        setIncreaseDialog(moduleDialog);
        session.options.remove(QStringLiteral("direct_lmr"));
        ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
        MiroldaSessionTest::TearDown();
    }

    // The file opened on the unit, turned to "Other Information".
    const IncreaseDialog moduleDialog = increaseDialog();

    // Opens the unit's file and brings the page to the front. The sheet is kept for save(), and
    // null comes back when either the file or a page of the expected type is absent, so callers
    // assert on the result before using it.
    CTenantInfo2* openOther(int unitId)
    {
        sheet = openTenantFile(property, unitId);
        if (!sheet)
            return nullptr;
        auto* page = dynamic_cast<CTenantInfo2*>(sheet->otherInformationPage());
        if (page)
            sheet->showPage(sheet->tabs()->indexOf(page));
        return page;
    }
    // Saves the whole file, not just this page. It needs a sheet from openOther, or one set by the
    // test itself.
    bool save() { return sheet->save(); }
    // The column text goes into the SELECT as it stands, so an expression works too: "StartDate IS
    // NULL" yields "1" for a missing date.
    QString tenantValue(const QString& column)
    {
        return value(QStringLiteral("SELECT %1 FROM tenantinfo WHERE ID = %2").arg(column).arg(tenant));
    }
    static void setDate(QDateEdit* edit, const QDate& day) { edit->setDate(day); }
    // Reads the notes out, appends one and hands the full list back, so notes already on the page
    // are kept. Nothing reaches the database until the sheet is saved.
    void addNote(CTenantInfo2* page, const QString& description)
    {
        std::vector<NOTESINFO> notes;
        page->notes()->GetData(notes, 0);
        NOTESINFO note;
        note.Description = description;
        note.data = description.toUtf8();
        // The length counts UTF-8 bytes, not characters, so it has to be taken from the converted
        // data and not from the description.
        note.dataLength = int(note.data.size());
        note.changed = 1;
        notes.push_back(note);
        page->notes()->CopyData(notes, 0);
    }
    // Inserts a closed-off period (active 0) for the fixture's tenant and returns its id. An empty
    // end is stored as NULL, so the quotes are added here and not in the SQL template, where they
    // would turn NULL into text.
    int addPeriod(int unitId, const QString& start, const QString& end)
    {
        sql(QStringLiteral("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, enddate, active) "
                           "VALUES (%1, %2, %3, '%4', %5, 0)")
                .arg(tenant)
                .arg(unitId)
                .arg(property)
                .arg(start, end.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + end + QLatin1Char('\'')));
        // The highest id is the new row's as long as ids rise and nothing else is inserted in
        // between.
        return value(QStringLiteral("SELECT MAX(id) FROM tenant_unit")).toInt();
    }
    // Finds a period by the tenant_unit id held as item data in column 0, so tests do not depend
    // on the order in which the grid lists periods. Row 0 is the header and is skipped; -1 means
    // the period is not listed.
    static int rowOfPeriod(CUnitHistoryGrid* grid, int id)
    {
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemData(row, 0) == id)
                return row;
        return -1;
    }

    // Set by openOther, or directly by the test that opens a former tenant through PrevTenant.
    CTenantSheet* sheet = nullptr;
    int property = 0, unit = 0, other = 0, tenant = 0;
};

TEST_F(OtherInfoPageTest, TheTenantRowIsShownAndTheEditedDatesAndMonthAreSaved)
{
    sql(QStringLiteral("UPDATE tenantinfo SET StartDate = '2024-03-15' WHERE ID = %1").arg(tenant));
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(page, sheet->tabs()->currentWidget());
    // The stored month is the box's index counted from 0, so 3 is April and the 8 chosen below is
    // stored as 8 without any shift.
    EXPECT_EQ(3, page->monthBox()->currentIndex());
    EXPECT_EQ(QDate(2024, 3, 15), page->startDateEdit()->date());
    EXPECT_EQ(QStringLiteral("1000.00"), page->lmrCreditEdit()->text());
    // A tenant who still lives in the unit has no move-out to edit, so the field stays hidden.
    EXPECT_TRUE(page->moveOutEdit()->isHidden());

    page->monthBox()->setCurrentIndex(8);
    // 1 January 1900 stands for "no date" in these edits, so tests use it to clear a field.
    setDate(page->startDateEdit(), QDate(2024, 4, 1));
    setDate(page->lastLmrDateEdit(), QDate(2025, 4, 1));
    ASSERT_TRUE(save());
    EXPECT_EQ(QStringLiteral("8"), tenantValue(QStringLiteral("RentIncreaseMonth")));
    EXPECT_EQ(QStringLiteral("2024-04-01"), tenantValue(QStringLiteral("StartDate")));
    EXPECT_EQ(QStringLiteral("2025-04-01"), tenantValue(QStringLiteral("lastlmrdate")));

    // A date taken away is NULL, not the zero date.
    setDate(page->startDateEdit(), QDate(1900, 1, 1));
    ASSERT_TRUE(save());
    EXPECT_EQ(QStringLiteral("1"), tenantValue(QStringLiteral("StartDate IS NULL")));
}

TEST_F(OtherInfoPageTest, TheMonthBoxNamesTheMonthsAsItListsThemWhateverTheDesktopLanguage)
{
    CTenantInfo2* page = nullptr;
    {
        // The French locale lasts only for this block: the page is opened under it, and the names
        // are compared after it has gone. A box filled from the desktop language would then differ
        // from the expected list.
        const ht::test::UserLocale french(QLocale(QLocale::French, QLocale::Canada));
        page = openOther(unit);
    }
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(mirolda::test::listedMonthNames(), mirolda::test::itemTexts(*page->monthBox()));
}

TEST_F(OtherInfoPageTest, ANewTenantWithoutAnIncreaseMonthIsStoredWithoutOne)
{
    // -1, not January: the tenant is in no month's increase run.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "page shown" : "page not shown");
        // Clears the tenant saved by the previous pass; otherwise the second pass would find two
        // rows, or open on a unit that is already taken.
        sql(QStringLiteral("DELETE FROM tenantinfo WHERE AptID = %1").arg(other));
        CTenantSheet moveIn(0, QStringLiteral("Move In Tenant"));
        // This sheet is built directly and not through openTenantFile, so it must be given the
        // session before it loads.
        moveIn.m_pDB = &session;
        ASSERT_EQ(0, moveIn.LoadTenant(property, other));
        auto* page = dynamic_cast<CTenantInfo2*>(moveIn.otherInformationPage());
        ASSERT_NE(nullptr, page);
        if (shown) {
            moveIn.showPage(moveIn.tabs()->indexOf(page));
            // Makes sure the month box exists before it is read. The other pass leaves this out on
            // purpose and asks the page for the month instead.
            page->ensureCreated();
            EXPECT_EQ(-1, page->monthBox()->currentIndex());
        }
        EXPECT_EQ(-1, page->rentIncreaseMonth());
        ASSERT_TRUE(moveIn.save());
        EXPECT_EQ((std::vector<QStringList>{{"-1"}}),
                  rows(QStringLiteral("SELECT RentIncreaseMonth FROM tenantinfo WHERE AptID = %1").arg(other)));
    }
}

TEST_F(OtherInfoPageTest, TheLmrCreditIsWrittenOnlyWhenEditedAndDirectLmrIsOn)
{
    // Each case gives the option, the typed text and the credit expected in the database. In
    // "12,50x" reading stops at the comma, so 12.00 is stored.
    const struct {
        const char* directLmr;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"1", "1250.5", "1250.50"},
        {"1", "", "0.00"},           // an empty edit is a number too
        {"1", "12,50x", "12.00"},    // and a text with more than a number in it
        {"0", "1250.5", "1000.00"},  // without direct LMR the credit is the ledger's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("direct_lmr %1, typed '%2'").arg(c.directLmr, c.typed).toStdString());
        // Each round starts from 1000 again, so the last case proves that nothing was written and
        // does not merely see an earlier round's result.
        sql(QStringLiteral("UPDATE tenantinfo SET LMRCredit = 1000 WHERE ID = %1").arg(tenant));
        // The option is set before the file is opened, since the edit's enabled state is checked
        // on the freshly opened page.
        session.options[QStringLiteral("direct_lmr")] = QString::fromLatin1(c.directLmr);
        CTenantInfo2* page = openOther(unit);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(QLatin1String(c.directLmr) == QLatin1String("1"), page->lmrCreditEdit()->isEnabled());
        page->lmrCreditEdit()->setText(QString::fromLatin1(c.typed));
        // Qt emits textEdited only for typing, not for setText, so the signal is sent by hand to
        // make the change count as the user's.
        emit page->lmrCreditEdit()->textEdited(page->lmrCreditEdit()->text());
        ASSERT_TRUE(save());
        EXPECT_EQ(QString::fromLatin1(c.stored), tenantValue(QStringLiteral("LMRCredit")));
    }
}

TEST_F(OtherInfoPageTest, ANewLmrAmountFromElsewhereIsShownButNotWritten)
{
    // With direct LMR on, an edited credit would be saved. The unchanged 1000.00 at the end
    // therefore shows that an amount set from outside does not count as an edit.
    session.options[QStringLiteral("direct_lmr")] = QStringLiteral("1");
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    // No dates: no interest yet.
    setDate(page->startDateEdit(), QDate(1900, 1, 1));
    setDate(page->lastLmrDateEdit(), QDate(1900, 1, 1));
    // As the sheet hears of it: told, and the page's credit set.
    EXPECT_EQ(1, sheet->newLmrAmount(QStringLiteral("1400.00")));
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The tenant's new LMR amount is 1400.00")));
    EXPECT_EQ(QStringLiteral("$1400.00"), page->lmrToDate()->text());
    ASSERT_TRUE(save());
    EXPECT_EQ(QStringLiteral("1000.00"), tenantValue(QStringLiteral("LMRCredit")));
}

// The information page's "Balance" follows this page's account history, so a
// row changed there does not leave the balance (nor the letters' "Balance")
// at the old amount.
TEST_F(OtherInfoPageTest, TheInformationPagesBalanceFollowsTheAccountHistory)
{
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    ASSERT_NE(nullptr, page->ledger());
    auto* balance = sheet->informationPage()->findChild<QLabel*>(QStringLiteral("balance"));
    ASSERT_NE(nullptr, balance);
    // The signal is emitted without any ledger row changing, so only the connection between the
    // two pages is tested. A negative balance carries its sign after the dollar sign.
    emit page->ledger()->balanceChanged(-42.5);
    EXPECT_EQ(QStringLiteral("$-42.50"), balance->text());
}

// The account history opens as the office left it (its kept widths) and only shows the rows: a click selects a
// whole row and a typed key opens no editor on an amount.
TEST_F(OtherInfoPageTest, TheAccountHistoryIsAReadOnlyListWithItsKeptWidths)
{
    sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, `Date`, Code, Amount, Type) VALUES (%1, '2026-12-01', "
                       "(SELECT MIN(ID) FROM codes), 500, 'Cheque')")
            .arg(tenant));
    // The balance is the ledger's sum, as a posting leaves it.
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 500 WHERE ID = %1").arg(tenant));
    const QString key = ht::SettingsStore::rootKey() + QStringLiteral("\\NewTransList0");
    // The kept width is stored under the column's number, and has to be there before the file
    // opens because the grid takes its widths then.
    ht::SettingsStore::writeDword(key, QStringLiteral("6"), 91);
    CTenantInfo2* page = openOther(unit);
    // Removed before the first assertion, so a failing test cannot leave the width behind in the
    // settings for others.
    ht::SettingsStore::remove(key, QStringLiteral("6"));
    ASSERT_NE(nullptr, page);
    CTenantHistory* ledger = page->ledger();
    ASSERT_NE(nullptr, ledger);
    ledger->Flush();
    // The header plus the one posting inserted above.
    ASSERT_EQ(2, ledger->GetRowCount());
    EXPECT_EQ(91, ledger->GetColumnWidth(6));
    // Width 0 means the column is hidden.
    EXPECT_EQ(0, ledger->GetColumnWidth(4));
    QTest::mouseClick(ledger->viewport(), Qt::LeftButton, {}, ledger->CellRect(1, 1).center());
    // Grid row 1 is the view's row 0 (the header is row 0 of the grid).
    EXPECT_TRUE(ledger->selectionModel()->isSelected(ledger->model()->index(0, 0)));
    // The click landed in column 1, so finding columns 0 and 6 selected as well shows that the
    // whole row was taken.
    EXPECT_TRUE(ledger->selectionModel()->isSelected(ledger->model()->index(0, 6)));
    QTest::keyClick(ledger->viewport(), Qt::Key_5);
    EXPECT_FALSE(ledger->IsEditing());
}

TEST_F(OtherInfoPageTest, LmrToDateEarnsInterestFromTheLastCreditElseTheStartElseToday)
{
    // The unit's province pays 1% a year: a year on 1000 earns 10.
    const QDate today = QDate::currentDate();
    // Interest is simple and counted in days: 1000 x 1% x 365/365 = 10, and 730 days give 20, not
    // the 20.10 of compounding. In the first case the start is two years back, yet only one year
    // is earned, because the last credit comes first. With neither date the count starts today and
    // earns nothing.
    const struct {
        QDate lastCredit;
        QDate start;
        const char* shown;
    } cases[] = {
        {today.addDays(-365), today.addDays(-730), "$1010.00"},
        {QDate(1900, 1, 1), today.addDays(-730), "$1020.00"},
        {QDate(1900, 1, 1), QDate(1900, 1, 1), "$1000.00"},
    };
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        setDate(page->startDateEdit(), c.start);
        setDate(page->lastLmrDateEdit(), c.lastCredit);
        // Nothing is saved here; the figure has to follow the two date edits as they change.
        EXPECT_EQ(QString::fromLatin1(c.shown), page->lmrToDate()->text());
    }
}

TEST_F(OtherInfoPageTest, IncreaseSettingsFromTheDialogAreWrittenToTheTenantAndItsCharges)
{
    // Two charges exist but the tenant has only Cable, so the dialog must offer both while the
    // save may write only one.
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (7, 'Cable'), (9, 'Storage')"));
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, IncreaseType) VALUES (%1, 7, 40, 2)")
            .arg(tenant));
    const int cable = value(QStringLiteral("SELECT MAX(ID) FROM chargetenant")).toInt();
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    // Without a dialog behind it the button does nothing.
    setIncreaseDialog(nullptr);
    page->OnSetActive();
    page->increaseButton()->click();

    int opened = 0;
    IncreaseDialogData seen;
    // Stands in for the dialog: the first opening cancels before touching anything, the second
    // fills in settings and accepts. The data is copied on the way in, so the checks between the
    // two clicks see what the page offered.
    setIncreaseDialog([&](IncreaseDialogData& data) {
        ++opened;
        seen = data;
        if (opened == 1)
            return false;  // Cancel changes nothing
        data.settings.entries[0].increase_type = 2;  // rent: the property's defaults
        data.settings.entries[0].increase_amount = QStringLiteral("9");
        INCREASEINFO& parking = data.settings.entries[1];
        parking.increase_type = 1;
        parking.increase_amount = QStringLiteral("");  // empty: a number all the same
        parking.increase_round = QStringLiteral("0.25");
        parking.round_how = 2;
        parking.decrease_type = 1;
        parking.decrease_amount = QStringLiteral("1.5");
        data.settings.entries[3].increase_type = 0;
        data.settings.entries[3].increase_amount = QStringLiteral("3.5");
        // Text that is no number is stored as 0, as the 0.0000 in the chargetenant row shows.
        data.settings.entries[3].decrease_amount = QStringLiteral("abc");
        data.settings.entries[4].increase_type = 0;  // a charge the tenant has not: not written
        data.settings.lmrIncreaseAmount = QStringLiteral("");
        data.settings.lmrAction = 3;
        return true;
    });
    page->OnSetActive();
    EXPECT_FALSE(page->increaseButton()->isHidden());
    page->increaseButton()->click();
    ASSERT_EQ(1, opened);
    // Rent is entry 0 and parking entry 1; the tenant's charges begin at entry 3, with Cable at 3
    // and Storage at 4, which makes five.
    ASSERT_EQ(5u, seen.settings.entries.size());
    EXPECT_EQ(QStringLiteral("500.00"), seen.settings.entries[0].amount);
    EXPECT_EQ(cable, seen.settings.entries[3].charge_tenant_id);
    // An id of 0 marks a charge the tenant does not have. It is still listed, with increase type
    // 2.
    EXPECT_EQ(0, seen.settings.entries[4].charge_tenant_id);
    EXPECT_EQ(2, seen.settings.entries[4].increase_type);
    EXPECT_EQ(QStringLiteral("April"), seen.month);
    EXPECT_EQ(0, page->increaseSettings().entries[1].decrease_amount.toDouble());

    page->increaseButton()->click();
    ASSERT_TRUE(save());
    // The rent amount is still 2.5000 although 9 was entered: with type 2 the tenant's own amount
    // is left alone. The empty parking and LMR amounts become 0.0000.
    EXPECT_EQ((std::vector<QStringList>{{"2", "2.5000", "1", "0.0000", "0.25", "2", "1", "1.5000", "0.0000", "3"}}),
              rows(QStringLiteral("SELECT RentIncreaseType, RentIncreaseAmount, ParkingIncreaseType, "
                                  "ParkingIncreaseAmount, ParkingIncreaseRound, ParkingRoundHow, ParkingDecreaseType, "
                                  "ParkingDecreaseAmount, LMRIncreaseAmount, LMRAction FROM tenantinfo WHERE ID = %1")
                       .arg(tenant)));
    // There is no filter on the tenant or the charge, so the single row also proves that Storage
    // was not added.
    EXPECT_EQ((std::vector<QStringList>{{"7", "0", "3.5000", "0.0000"}}),
              rows(QStringLiteral("SELECT ChargeID, IncreaseType, IncreaseAmount, DecreaseAmount FROM chargetenant")));
}

TEST_F(OtherInfoPageTest, APreviousTenantsFileKeepsItsOwnMoveOutUntilTheUserChangesIt)
{
    // A former tenancy with periods in two units, to 31 May 2021 and to 30 June 2023, when it moved out.
    sql(QStringLiteral("INSERT INTO tenantinfo (AptID, MovedIn, StartDate, MoveOut) VALUES (%1, 1, '2020-01-01', "
                       "'2023-06-30')")
            .arg(other));
    const int former = value(QStringLiteral("SELECT MAX(ID) FROM tenantinfo")).toInt();
    // The first period ended in 2021 in another unit. It is there so that a move-out taken from
    // the wrong period would show.
    sql(QStringLiteral("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, enddate, active) VALUES "
                       "(%1, %2, %4, '2020-01-01', '2021-05-31', 0), (%1, %3, %4, '2021-06-01', '2023-06-30', 0)")
            .arg(former)
            .arg(unit)
            .arg(other)
            .arg(property));
    sql(QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type, onLease) VALUES (%1, 'Gone', 'Al', "
                       "'Primary', 1)")
            .arg(former));
    // NULL is turned into the word NULL so that a missing date cannot be mistaken for an empty
    // string.
    const QString moveOut = QStringLiteral("SELECT IFNULL(MoveOut, 'NULL') FROM tenantinfo WHERE ID = %1").arg(former);

    PrevTenant(&session, nullptr, property, former);
    // PrevTenant returns nothing; the sheet is picked up from the last request the frame recorded.
    // The cast gives null if that object is no tenant sheet, and the assertion stops the test.
    sheet = frame.requests.empty() ? nullptr : qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
    ASSERT_NE(nullptr, sheet);
    auto* page = dynamic_cast<CTenantInfo2*>(sheet->otherInformationPage());
    ASSERT_NE(nullptr, page);
    sheet->showPage(sheet->tabs()->indexOf(page));
    EXPECT_EQ(QDate(2023, 6, 30), page->moveOutEdit()->date());

    // A note added: the move-out stays the tenancy's own.
    addNote(page, QStringLiteral("Forwarding address"));
    ASSERT_TRUE(save());
    EXPECT_EQ(QStringLiteral("2023-06-30"), value(moveOut));

    // Another screen moved it meanwhile: a save that did not touch it leaves that.
    sql(QStringLiteral("UPDATE tenantinfo SET MoveOut = '2023-07-15' WHERE ID = %1").arg(former));
    addNote(page, QStringLiteral("Deposit returned"));
    ASSERT_TRUE(save());
    EXPECT_EQ(QStringLiteral("2023-07-15"), value(moveOut));

    // Changed by the user it is written; taken away it is NULL, never the zero date.
    setDate(page->moveOutEdit(), QDate(2023, 7, 31));
    ASSERT_TRUE(save());
    EXPECT_EQ(QStringLiteral("2023-07-31"), value(moveOut));
    setDate(page->moveOutEdit(), QDate(1900, 1, 1));
    ASSERT_TRUE(save());
    EXPECT_EQ(QStringLiteral("NULL"), value(moveOut));
}

TEST_F(OtherInfoPageTest, NotesSavedTwiceAreStoredOnce)
{
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    addNote(page, QStringLiteral("Asked for a parking spot"));
    ASSERT_TRUE(save());
    // The second save follows with no edit in between, so the first must have left the note marked
    // as stored; otherwise it would be inserted again.
    ASSERT_TRUE(save());
    EXPECT_EQ((std::vector<QStringList>{{"Asked for a parking spot", "8"}}),
              rows(QStringLiteral("SELECT Description, tableid FROM notes WHERE recordid = %1").arg(tenant)));
}

TEST_F(OtherInfoPageTest, PeriodsAreCorrectedAndDeletedAndTheCurrentOneStaysOpen)
{
    const int current = value(QStringLiteral("SELECT id FROM tenant_unit WHERE tenantid = %1").arg(tenant)).toInt();
    const int earlier = addPeriod(other, QStringLiteral("2022-01-01"), QStringLiteral("2023-12-31"));
    const int mistaken = addPeriod(other, QStringLiteral("2021-01-01"), QStringLiteral("2021-02-01"));
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    CUnitHistoryGrid* grid = page->locations();
    // The header, the current tenancy from the move-in and the two periods added above.
    ASSERT_EQ(4, grid->GetRowCount());
    EXPECT_EQ(QStringLiteral("101-Elm Court"), grid->GetItemText(rowOfPeriod(grid, current), 2));

    // The current tenancy's start corrected: its end stays open.
    const int currentRow = rowOfPeriod(grid, current);
    grid->SetTime(currentRow, 0, COleDateTime(2025, 12, 1, 0, 0, 0));
    // SetTime only changes the cell. The end-of-edit notification is what tells the grid that the
    // user finished editing, so it is sent by hand after each change. Column 0 holds the start and
    // column 1 the end.
    grid->SendNotify({gridkit::GVN_ENDLABELEDIT, currentRow, 0, QString(), 0});
    const int earlierRow = rowOfPeriod(grid, earlier);
    grid->SetTime(earlierRow, 1, COleDateTime(2024, 1, 31, 0, 0, 0));
    grid->SendNotify({gridkit::GVN_ENDLABELEDIT, earlierRow, 1, QString(), 0});
    // The delete command works on the focused row, so the focus has to be moved there first.
    grid->SetFocusCell(rowOfPeriod(grid, mistaken), 0);
    grid->OnCommand(CUnitHistoryGrid::kDeleteCommand);
    EXPECT_EQ(3, grid->GetRowCount());
    EXPECT_EQ(-1, rowOfPeriod(grid, mistaken));

    ASSERT_TRUE(save());
    // The mistaken period is absent from the list, so the save carried out the deletion as well as
    // the corrections.
    EXPECT_EQ((std::vector<QStringList>{{"2022-01-01", "2024-01-31"}, {"2025-12-01", ""}}),
              rows(QStringLiteral("SELECT startdate, IFNULL(enddate, '') FROM tenant_unit WHERE tenantid = %1 "
                                  "ORDER BY startdate")
                       .arg(tenant)));
    // IFNULL above shows an empty string and NULL alike, so this second query makes sure the open
    // end is really NULL.
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT enddate IS NULL FROM tenant_unit WHERE id = %1").arg(current)));
}

TEST_F(OtherInfoPageTest, ADepositTypeShowsTheTenantsBalance)
{
    // A deposit type is tied to its postings by deposit_into: it has to match the credit_type or
    // debit_type of the posting's code.
    sql(QStringLiteral("INSERT INTO security_deposit (id, name, deposit_into) VALUES (1, 'LMR', 5), (2, 'Keys', 6), "
                       "(3, 'Pets', 9)"));
    sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, deposit, credit_type, debit_type) VALUES "
                       "(901, 'LMR Paid', -1, 1, 5, 0), (902, 'LMR Refund', 1, 1, 0, 5), (903, 'Key Deposit', -1, 2, "
                       "6, 0), (904, 'Pet Other', -1, 3, 1, 2)"));
    // LMR takes in 800 through code 901 and gives back 150 through 902, which leaves 650. Keys
    // takes in 50. The 75 under code 904 moves types 1 and 2, neither of which is the 9 of Pets,
    // so Pets stays at 0.
    sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `Date`) VALUES (%1, 901, -800, "
                       "'2026-01-01'), (%1, 902, 150, '2026-02-01'), (%1, 903, 50, '2026-01-01'), (%1, 904, 75, "
                       "'2026-01-01')")
            .arg(tenant));
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    CSecurityDepositGrid* grid = page->deposits();
    std::vector<QStringList> shown;
    for (int row = 1; row < grid->GetRowCount(); ++row)
        shown.push_back({grid->GetItemText(row, 0), QString::number(grid->GetItemText(row, 1).toDouble())});
    EXPECT_EQ((std::vector<QStringList>{{"LMR", "650"}, {"Keys", "50"}, {"Pets", "0"}}), shown);
    // SetUp does not empty the codes table, so the test takes its own rows out again.
    sql(QStringLiteral("DELETE FROM codes WHERE ID > 900"));
}

TEST_F(OtherInfoPageTest, PrintTenantAccountHistoryAsksTheReportsModule)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    std::vector<RecordedCall>* calls = &reports.calls();
    // Cleared before the file is opened, so the count of one below also shows that opening the
    // page requests no report of its own.
    calls->clear();
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    page->OnPrintHistory();
    ASSERT_EQ(1u, calls->size());
    // The report covers this tenant from a fixed first day, 1 January 2000, up to today.
    EXPECT_EQ(QStringLiteral("Report Name=Tenant Account History;HT_BuildingList=%1;HT_TenantID=%2;"
                             "HT_Date_Start_Date=2000-01-01;HT_Date_End_Date=%3")
                  .arg(property)
                  .arg(tenant)
                  .arg(QDate::currentDate().toString(Qt::ISODate)),
              calls->front().texts.value(0));
}

TEST_F(OtherInfoPageTest, Screenshots)
{
    sql(QStringLiteral("UPDATE tenantinfo SET StartDate = '2024-03-15' WHERE ID = %1").arg(tenant));
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    addNote(page, QStringLiteral("Asked for a parking spot"));
    sheet->resize(900, 640);
    ht::test::saveScreenshot(sheet, QStringLiteral("other_information_notes"));
    // The locations grid sits on tab 8 of the notes control, counted from 0. The check on the
    // tab's text below catches a tab added or moved before it.
    page->notes()->tabBar()->setCurrentIndex(8);
    ht::test::saveScreenshot(sheet, QStringLiteral("other_information_locations"));
    EXPECT_EQ(QStringLiteral("Tenant Locations"), page->notes()->tabBar()->tabText(8));
}

}  // namespace

namespace {

TEST_F(OtherInfoPageTest, ASaveThatFailsLeavesTheDatabaseAndTheNextSaveWritesItAll)
{
    const int current = value(QStringLiteral("SELECT id FROM tenant_unit WHERE tenantid = %1").arg(tenant)).toInt();
    CTenantInfo2* page = openOther(unit);
    ASSERT_NE(nullptr, page);
    addNote(page, QStringLiteral("Keys returned"));
    setDate(page->startDateEdit(), QDate(2025, 5, 1));
    CUnitHistoryGrid* grid = page->locations();
    const int row = rowOfPeriod(grid, current);
    grid->SetTime(row, 0, COleDateTime(2025, 5, 1, 0, 0, 0));
    grid->SendNotify({gridkit::GVN_ENDLABELEDIT, row, 0, QString(), 0});

    // Only the update of the period is made to fail. The start date and the note could be written
    // by themselves, so finding them unchanged shows that the save is undone as a whole.
    failOn(QStringLiteral("tenant_unit"), QStringLiteral("UPDATE"));
    // The answer is queued beforehand because the failing save puts up a message.
    prompts.answerNext(ht::IDOK);
    EXPECT_FALSE(save());
    // 1 January 2026 is the start date the move-in gave the tenant, not the one just entered.
    EXPECT_EQ(QStringLiteral("2026-01-01"), tenantValue(QStringLiteral("StartDate")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE recordid = %1").arg(tenant)));
    EXPECT_EQ(QStringLiteral("2026-01-01"),
              value(QStringLiteral("SELECT startdate FROM tenant_unit WHERE id = %1").arg(current)));

    clearFailures();
    // Nothing is entered again before this save, so the page, the notes and the grid must keep
    // their changes marked as unsaved until a save has succeeded. Clearing those marks during the
    // failed save would lose the edits here.
    ASSERT_TRUE(save());
    EXPECT_EQ(QStringLiteral("2025-05-01"), tenantValue(QStringLiteral("StartDate")));
    // Exactly one note: the failed attempt must neither lose it nor cause it to be stored twice.
    EXPECT_EQ((std::vector<QStringList>{{"Keys returned"}}),
              rows(QStringLiteral("SELECT Description FROM notes WHERE recordid = %1").arg(tenant)));
    EXPECT_EQ(QStringLiteral("2025-05-01"),
              value(QStringLiteral("SELECT startdate FROM tenant_unit WHERE id = %1").arg(current)));
}

}  // namespace
