// "Decrease Rent" as the user works it: a property's tenants lowered by a
// percentage with their LMR deposits, letters printed by the increase month
// and filed as one batch, a note in each tenant's file and the property's
// decrease settings reset, then the view closed. The run stands or falls as
// a whole: a failure leaves every tenant as it was and a second run lowers
// each tenant once; without the notes module nothing is written.

#include "controls/parsed_edit.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/people/notes_info.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "modules/Transactions/views/rent_letters_run.h"
#include "modules/Transactions/views/rent_letters_view.h"
#include "platform/ole_date_time.h"
#include "platform/ribbon_bar.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

extern "C" std::vector<const ViewClass*> HT_GetMenuViews();

// Named, not anonymous: the suites share unity batches.
namespace rent_letters_test {

using namespace transactions::test;

// Tenant 5 (unit 101) has its increase in January; tenant 6 (unit 102) in
// June, whose standard letter is a template that is not there; tenant 8
// (unit 103) in April, whose letter is "None selected".
constexpr int kJuneTenant = 6;
// Its increase month is stored as 3, since months count from zero. Its LMR equals its old rent of
// 500, so it has to come down with the rent.
constexpr int kAprilTenant = 8;
// The ID of the one letter template SetUp stores. Its text uses a name field and the decrease
// amount, so a printed letter shows whether the merge worked.
constexpr int kJanuaryLetter = 900;
// No row in notes has this ID, so a letter asked for with it cannot be made.
constexpr int kMissingLetter = 999;

// Each charge is lowered by itself. Then rent and parking together are brought down to a multiple
// of the step, and what that takes off is subtracted from the other charges rather than from the
// rent.
TEST(DecreaseLetterRulesTest, TheChargesFallByThePercentageAndTheRoundingComesOffTheOtherCharges)
{
    // In the step 5 case the other charges first lose their cents, 19.40 to 19, and then the 3.50.
    // Without an effective step they keep them, as the 0.01 case shows. For 2.25 %, 1000 x 0.9775
    // = 977.50 and 40 x 0.9775 = 39.10.
    const struct {
        const char* name;
        double rent, parking, other, percent, step;
        const char* expected;  // rent parking other total
    } cases[] = {
        {"3 %, no step", 1000, 50, 20, 3, 0, "970.00 48.50 19.40 1037.90"},
        {"3 %, step 5: 1018.50 down to 1015, other 19 - 3.50", 1000, 50, 20, 3, 5, "970.00 48.50 15.50 1034.00"},
        {"no other charges: the difference goes below zero", 1000, 50, 0, 3, 5, "970.00 48.50 -3.50 1015.00"},
        {"a step of 0.01 rounds nothing", 1000, 50, 20, 3, 0.01, "970.00 48.50 19.40 1037.90"},
        {"2.25 %", 1000, 40, 0, 2.25, 0, "977.50 39.10 0.00 1016.60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const transactions::DecreasedCharges d =
            transactions::decreasedCharges(c.rent, c.parking, c.other, c.percent, c.step);
        // Replaces a negative zero, which compares equal to 0 but would be printed as "-0.00" and
        // fail the text comparison.
        EXPECT_EQ(QString::fromLatin1(c.expected), QString::asprintf("%.2f %.2f %.2f %.2f", d.rent, d.parking,
                                                                     d.other == 0 ? 0.0 : d.other, d.total));
    }
}

// Month texts count from zero, so "0" is January and "3" is April. An empty text must give the
// standard letter; read as the number 0 it would wrongly choose January's.
TEST(DecreaseLetterRulesTest, TheIncreaseMonthChoosesTheLetterAndAPreviewFillsTheUnsetOnes)
{
    transactions::DecreaseLetterSet set;
    set.standard = 1;
    set.january = 2;
    set.febMarch = 3;
    set.april = 4;
    const struct {
        const char* month;
        int letter;
    } months[] = {{"0", 2}, {"1", 3}, {"2", 3}, {"3", 4}, {"5", 1}, {"11", 1}, {"", 1}};
    for (const auto& m : months)
        EXPECT_EQ(m.letter, set.forMonth(QString::fromLatin1(m.month))) << m.month;

    // Letters are listed as standard, January, February/March, April. A 0 means unset and -1 means
    // "None selected". January is filled from the standard letter first, and the later ones then
    // take January's. In the second row only February/March keeps its -1.
    const struct {
        const char* name;
        transactions::DecreaseLetterSet given;
        transactions::DecreaseLetterSet filled;
    } fills[] = {
        {"all unset take the standard letter through January's", {7, 0, 0, 0}, {7, 7, 7, 7}},
        {"\"None selected\" in February stays; in January and April it is filled", {7, -1, -1, -1}, {7, 7, -1, 7}},
        {"chosen letters stay", {7, 8, 9, 10}, {7, 8, 9, 10}},
    };
    for (const auto& f : fills) {
        SCOPED_TRACE(f.name);
        // fillUnset changes the set in place, so it works on a copy and the table stays as
        // written.
        transactions::DecreaseLetterSet filled = f.given;
        filled.fillUnset();
        EXPECT_EQ((std::vector<int>{f.filled.standard, f.filled.january, f.filled.febMarch, f.filled.april}),
                  (std::vector<int>{filled.standard, filled.january, filled.febMarch, filled.april}));
    }
}

class RentDecreaseTest : public TransactionsTest {
protected:
    // Also called in the middle of a test, after TearDown, to give each failure case fresh rows.
    // Everything it inserts must therefore be cleared here or by the base fixture.
    void SetUp() override
    {
        TransactionsTest::SetUp();
        // The property list offers every property.
        for (LISTACCESS& list : session.listPerms)
            list.all = 1;
        for (const char* table : {"notes", "batches"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Tenant 5 pays 1070 in all with an LMR of 1100, so the LMR must fall. Tenant 6 pays 800
        // with an LMR of 700, already below the new 776. Tenant 8 pays 500 with an LMR of 500.
        // Only tenant 5 has its parking price set from the charge. The second building gives the
        // property list something to choose between.
        for (const char* statement : {
                 "INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, "
                 "system_id) VALUES (10, 'LMR Decrease', -1, -1, 5, 4, 0, 10)",
                 "UPDATE buildings SET DecreasePercent = 3 WHERE ID = 3",
                 "INSERT INTO buildings (ID, Name, CompanyID) VALUES (4, 'Cedar Court', 1)",
                 "UPDATE apts SET TenantID = 5 WHERE ID = 7",
                 "UPDATE tenantinfo SET RentCharge = 1000, ParkingCharge = 50, ExtraCharge = 20, MaximumRent = 1050, "
                 "LMRCredit = 1100, AutoSetParking = 1, RentIncreaseMonth = 0, RentDecreaseAmount = 3, "
                 "ParkingDecreaseAmount = 3 WHERE ID = 5",
                 "INSERT INTO apts (ID, Name, BuildingID, unit_name) VALUES (9, '102', 3, '102'), (10, '103', 3, "
                 "'103')",
                 "INSERT INTO tenantinfo (ID, AptID, RentCharge, ParkingCharge, ExtraCharge, MaximumRent, LMRCredit, "
                 "RentIncreaseMonth, RentDecreaseAmount) VALUES (6, 9, 800, 0, 0, 800, 700, 5, 3), (8, 10, 500, 0, "
                 "0, 500, 500, 3, 0)",
                 "UPDATE apts SET TenantID = 6 WHERE ID = 9",
                 "UPDATE apts SET TenantID = 8 WHERE ID = 10",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (42, 6, 'Moss', "
                 "'Ben', 'Primary', 1), (43, 8, 'Lund', 'Cy', 'Primary', 1)",
                 "INSERT INTO parking (ID, Name, BuildingID, TenantID, Price) VALUES (1, 'P1', 3, 5, 100), (2, 'P2', "
                 "3, 6, 100)",
                 "INSERT INTO notes (ID, TableID, RecordID, Description, Note) VALUES (900, 0, 0, 'January "
                 "decrease', COMPRESS('Dear <<[First Name]>>, your rent is now <<[Decrease Amount]>>.'))",
             })
            sql(QString::fromUtf8(statement));
        // Created after the base set-up and before any view, because a view takes hold of the
        // notes module when it opens.
        m_notes.emplace();
        ASSERT_TRUE(*m_notes);
        // Starts the call log empty, so that a test counts its own calls only.
        calls()->clear();
        *script() = NotesStandInScript();
    }
    void TearDown() override
    {
        view.reset();
        m_notes.reset();
        TransactionsTest::TearDown();
    }

    std::vector<RecordedCall>* calls() { return &m_notes->calls(); }
    NotesStandInScript* script() { return &m_notes->script(); }
    // Saves an editor the notes module opened, as the user would.
    NotesStandInSaveFn saveEditor() { return m_notes->save(); }

    // Writes the letter IDs straight into the view and leaves its edit boxes alone. 0 stands for
    // unset and -1 for "None selected".
    void chooseLetters(int standard, int january, int febMarch, int april)
    {
        view->m_standardLetter = standard;
        view->m_janLetter = january;
        view->m_febMarLetter = febMarch;
        view->m_aprilLetter = april;
    }

    // The view as the frame opens it on the fixture's property, that
    // property picked by the user and the letters of its tenants chosen.
    CDecreaseLettersDlg& open()
    {
        // A second call replaces the view. The new one is built first and the old one is destroyed
        // on assignment.
        view = std::make_unique<CDecreaseLettersDlg>();
        EXPORTMENU entry;
        // The menu entry names the fixture's property, yet the list must still open with nothing
        // chosen, as checked below.
        entry.context_building_id = kProperty;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        EXPECT_EQ(2, view->m_property->count());
        EXPECT_EQ(-1, view->m_property->currentIndex()) << "the view opens with no property chosen";
        view->m_property->SetCurSelData(kProperty, 0);
        // Qt emits activated only for a choice made by the user, so selecting in code has to be
        // followed by the signal for the view to react.
        emit view->m_property->activated(view->m_property->currentIndex());
        // Gives each tenant a different outcome: January's letter exists, June falls back to the
        // standard letter, which is missing, and April has none.
        chooseLetters(kMissingLetter, kJanuaryLetter, 0, -1);
        view->m_percent->setText(QStringLiteral("3.0000"));
        view->m_reduceLmr->setChecked(true);
        view->resize(560, 380);
        view->show();
        return *view;
    }
    void send()
    {
        // Drops earlier prompts, so that prompts.texts() afterwards holds only what this run told
        // the user.
        prompts.clear();
        view->sendButton->click();
        // Delivers events the run left queued before a test looks at the view.
        QApplication::processEvents();
    }
    // What the run may change.
    QString state()
    {
        QStringList parts;
        // Rows are joined in ID order, so equal data gives equal text. CONCAT_WS skips NULL
        // columns, where CONCAT would turn the whole row into NULL and GROUP_CONCAT would then
        // leave it out.
        for (const char* query :
             {"SELECT GROUP_CONCAT(CONCAT_WS(':', ID, RentCharge, ParkingCharge, ExtraCharge, MaximumRent, LMRCredit, "
              "RentDecreaseAmount, ParkingDecreaseAmount) ORDER BY ID) FROM tenantinfo",
              "SELECT GROUP_CONCAT(CONCAT_WS(':', ID, Price) ORDER BY ID) FROM parking",
              "SELECT COUNT(*) FROM notes", "SELECT COUNT(*) FROM batches",
              "SELECT DecreasePercent FROM buildings WHERE ID = 3"})
            parts << value(QString::fromUtf8(query));
        return snapshot() + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
    }
    // One text in the order rent, parking, other, maximum rent, LMR. After a run the maximum rent
    // equals the new rent: tenant 5 goes from 1050 to 970, not to 1050 less 3 %.
    QString charges(int tenant)
    {
        return rows(QStringLiteral("SELECT RentCharge, ParkingCharge, ExtraCharge, MaximumRent, LMRCredit FROM "
                                   "tenantinfo WHERE ID = %1")
                        .arg(tenant))
            .join(QLatin1Char(' '));
    }

    std::unique_ptr<CDecreaseLettersDlg> view;

private:
    // Optional, so that it can be created after the base set-up and built again when a test
    // repeats SetUp.
    std::optional<ht::test::NotesStandIn> m_notes;
};

// The full run with each tenant on its own path. It checks, in turn, the charges, ledger rows,
// parking prices, file notes, letters, batch and the property's reset.
TEST_F(RentDecreaseTest, SendAndPrintLowersEveryTenantWithNotesLettersBatchAndResetsThenCloses)
{
    // The notes module logs each print after the letter: the session's last insert is then that log row.
    script()->afterLetter = QStringLiteral("INSERT INTO notes (TableID, RecordID, Description) VALUES (99, 0, 'printed')");
    open();
    send();
    EXPECT_EQ(QStringList(), prompts.texts());

    // 1000/50/20 less 3 %; the LMR of 1100 comes down to the new total once, by a 62.10 row on December 31.
    EXPECT_EQ(QStringLiteral("970.00|48.50|19.40|970.00|1037.90"), charges(kTenant));
    // The ledger row is dated at the end of the current year, so the expected date is worked out
    // rather than fixed.
    const QString december31 = QStringLiteral("%1-12-31").arg(COleDateTime::GetCurrentTime().GetYear());
    EXPECT_EQ(QStringList{QStringLiteral("10|-62.10|") + december31 + QStringLiteral("|LMR decrease on rent decrease")},
              rows(QStringLiteral("SELECT Code, Amount, `Date`, Notes FROM tenanthistory WHERE TenantID = 5")));
    // An LMR below the new total gets no row and stays; one above it comes down too.
    EXPECT_EQ(QStringLiteral("776.00|0.00|0.00|776.00|700.00"), charges(kJuneTenant));
    EXPECT_EQ(QStringLiteral("485.00|0.00|0.00|485.00|485.00"), charges(kAprilTenant));
    // Tenant 8 gets 485 - 500 = -15.00. Tenant 6 is missing from the result because its LMR of 700
    // was already below 776.
    EXPECT_EQ(QStringList{QStringLiteral("8|10|-15.00")},
              rows(QStringLiteral("SELECT TenantID, Code, Amount FROM tenanthistory WHERE TenantID <> 5")));
    // Only the spot of a tenant whose parking follows the charge, by the factor as two decimals.
    EXPECT_EQ(QStringLiteral("1:97.00,2:100.00"),
              value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', Price) ORDER BY ID) FROM parking")));

    // A note for every tenant, also where the LMR did not change.
    EXPECT_EQ((QStringList{
                  QStringLiteral("5|Decreased Rent, LMR|<b>Old Total Rent Amount:</b> $1070.00<br /><b>New Total Rent "
                                 "Amount:</b> $1037.90<br /><b>Old LMR:</b> $1100.00<br /><b>New LMR:</b> $1037.90"),
                  QStringLiteral("6|Decreased Rent, LMR|<b>Old Total Rent Amount:</b> $800.00<br /><b>New Total Rent "
                                 "Amount:</b> $776.00<br /><b>Old LMR:</b> $700.00<br /><b>New LMR:</b> $700.00"),
                  QStringLiteral("8|Decreased Rent, LMR|<b>Old Total Rent Amount:</b> $500.00<br /><b>New Total Rent "
                                 "Amount:</b> $485.00<br /><b>Old LMR:</b> $500.00<br /><b>New LMR:</b> $485.00"),
              }),
              rows(QStringLiteral("SELECT RecordID, Description, UNCOMPRESS(Note) FROM notes WHERE TableID = 14 ORDER "
                                  "BY RecordID")));

    // The January tenant's letter, merged with the view's fields; the missing template made none, and
    // "None selected" was not even asked for.
    QStringList asked;
    // For PrintNote the recorded recordId is the tenant and mode is the letter's ID.
    for (const RecordedCall& call : *calls())
        asked << QStringLiteral("%1 %2 %3 %4").arg(call.function).arg(call.recordId).arg(call.mode).arg(
            call.texts.join(QLatin1Char(' ')));
    EXPECT_EQ((QStringList{QStringLiteral("PrintNote 5 900 1 12"), QStringLiteral("PrintNote 6 999 1 12")}), asked);
    const QStringList letters =
        rows(QStringLiteral("SELECT ID, RecordID, UNCOMPRESS(Note) FROM notes WHERE TableID = 12"));
    // Stops the test here if the count is wrong, because letters[0] is read next.
    ASSERT_EQ(1, letters.size());
    // Only the end is compared, as the row's ID at the front is given by the database. The 1037.90
    // shows that the letter is merged with the new total.
    EXPECT_TRUE(letters[0].endsWith(QStringLiteral("|5|Dear Ann, your rent is now 1037.90."))) << letters[0].toStdString();
    // Filed alone in one new batch: no other row's id strays into it.
    EXPECT_EQ(QStringList{QStringLiteral("1|4|") + letters[0].section(QLatin1Char('|'), 0, 0)},
              rows(QStringLiteral("SELECT batch_id, recordtype, recordid FROM batches")));

    EXPECT_EQ(QStringLiteral("0.0000"), value(QStringLiteral("SELECT DecreasePercent FROM buildings WHERE ID = 3")));
    // Covers the rows of all tenants, so the amounts of 3 set for tenants 5 and 6 must both have
    // been cleared.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenantinfo WHERE RentDecreaseAmount <> 0 "
                                                        "OR ParkingDecreaseAmount <> 0")));
    EXPECT_EQ(kAprilTenant, view->m_tenantId) << "the last tenant processed";
    EXPECT_FALSE(view->isVisible()) << "the view closes after the run";
}

TEST_F(RentDecreaseTest, TheLmrIsLeftAloneUnlessTheBoxIsTickedAndTheRoundingStepApplies)
{
    open();
    view->m_reduceLmr->setChecked(false);
    // Rent and parking of 1018.50 go down to 1015, and the other charges to 19 - 3.50 = 15.50, for
    // a total of 1034.00. The LMR of 1100 stays above that total because the box is not ticked.
    view->m_roundTo->setText(QStringLiteral("5.00"));
    send();
    EXPECT_EQ(QStringLiteral("970.00|48.50|15.50|970.00|1100.00"), charges(kTenant));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    EXPECT_TRUE(rows(QStringLiteral("SELECT UNCOMPRESS(Note) FROM notes WHERE TableID = 14 AND RecordID = 5"))
                    .value(0)
                    .endsWith(QStringLiteral("$1034.00<br /><b>Old LMR:</b> $1100.00<br /><b>New LMR:</b> $1100.00")));
}

// Breaks the run at five different points, checks that nothing remains, then repeats it on the
// same view without the fault. Both halves matter: a partial write would show in the first, a
// repeated decrease in the second.
TEST_F(RentDecreaseTest, AFailureMidRunLeavesTheDatabaseAsItWasAndASecondRunLowersEachTenantOnce)
{
    const struct {
        const char* name;
        const char* table;
        const char* event;
        // A condition on the new and old row, narrow enough to hit one step. The comparison of
        // RentCharge limits the second case to the update that lowers the rent; by then tenant 5
        // has been handled, so its changes must be undone too.
        const char* when;
    } failures[] = {
        {"the second tenant's note", "notes", "INSERT", "NEW.TableID = 14 AND NEW.RecordID = 6"},
        {"the second tenant's charges", "tenantinfo", "UPDATE", "NEW.ID = 6 AND NEW.RentCharge <> OLD.RentCharge"},
        {"the first tenant's LMR row", "tenanthistory", "INSERT", "NEW.Code = 10"},
        {"the first tenant's parking", "parking", "UPDATE", "NEW.TenantID = 5"},
        {"the property's reset, after every tenant", "buildings", "UPDATE", "NEW.DecreasePercent = 0"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        const QString before = state();
        open();
        // Set only once the view is open, so that it is the run that fails and not the opening.
        failOn(QString::fromLatin1(f.table), QString::fromLatin1(f.event), QString::fromLatin1(f.when));
        send();
        EXPECT_EQ(before, state());
        // Paper cannot be rolled back, so letters may go out only after the decrease has been
        // stored.
        EXPECT_TRUE(calls()->empty()) << "no letter is printed for a decrease that did not stand";
        EXPECT_TRUE(prompts.texts().join(QLatin1Char('|')).contains(QStringLiteral("could not be applied")))
            << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(view->isVisible()) << "the view stays for another try";

        clearFailures();
        send();
        // Lowered twice, the rent would be 940.90 instead of 970.00. The rows left by the failed
        // run would likewise raise the counts below.
        EXPECT_EQ(QStringLiteral("970.00|48.50|19.40|970.00|1037.90"), charges(kTenant));
        EXPECT_EQ(QStringLiteral("776.00|0.00|0.00|776.00|700.00"), charges(kJuneTenant));
        // One row each for tenants 5 and 8, whose LMR came down; the notes below number three
        // because each tenant gets one.
        EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
        EXPECT_EQ(QStringLiteral("3"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID = 14")));
        EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM batches")));
        EXPECT_FALSE(view->isVisible());
        // Rebuilds the rows for the next failure, since the second send has lowered the rents for
        // good.
        TearDown();
        SetUp();
    }
}

// Filing the batch comes after the decrease is stored and the letters are printed, so its failure
// must not undo either.
TEST_F(RentDecreaseTest, ABatchThatCannotBeStoredLeavesTheDecreaseAndItsPrintedLettersAndSaysSo)
{
    open();
    // No condition is given, so any insert into batches fails.
    failOn(QStringLiteral("batches"), QStringLiteral("INSERT"), QString());
    send();
    EXPECT_EQ(QStringLiteral("970.00|48.50|19.40|970.00|1037.90"), charges(kTenant));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID = 12")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM batches")));
    const QString told = prompts.texts().join(QLatin1Char('|'));
    EXPECT_TRUE(told.contains(QStringLiteral("could not be filed in a print batch"))) << told.toStdString();
    // The two messages must stay apart. Told that the decrease was not applied, the user would run
    // it again and lower the rents a second time.
    EXPECT_FALSE(told.contains(QStringLiteral("could not be applied"))) << told.toStdString();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(RentDecreaseTest, WithoutTheNotesModuleTheUserIsToldAndNothingIsWritten)
{
    // The first name stands for a module that cannot be loaded, the second for one that loads but
    // lacks the needed export.
    for (const char* module : {"ht_test_no_such_module", "ht_test_plugin"}) {
        SCOPED_TRACE(module);
        const QString before = state();
        // Must be set before open(), because a view that is already open keeps the notes module it
        // has.
        ht::test::setModuleStandIn(QStringLiteral("Notes"), QString::fromLatin1(module));
        open();
        send();
        EXPECT_EQ(before, state());
        EXPECT_FALSE(prompts.texts().isEmpty()) << "the missing module or export is told";
        EXPECT_TRUE(view->isVisible());
    }
}

TEST_F(RentDecreaseTest, TheNotesModuleLoadedWithTheViewServesItForItsWholeLife)
{
    open();
    // Taken from the program folder once the view is open: the view still has it.
    ht::test::setModuleStandIn(QStringLiteral("Notes"), QStringLiteral("ht_test_no_such_module"));
    script()->chosenTemplate = kJanuaryLetter;
    // Choosing, previewing and sending each call a different export, so together they show that
    // the view still reaches the module after it was swapped.
    view->ChooseLetter(view->janEdit, view->m_janLetter);
    view->previewButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    send();
    ht::test::setModuleStandIn(QStringLiteral("Notes"), QStringLiteral("ht_test_notes"));
    EXPECT_EQ(QStringList(), prompts.texts());
    QStringList asked;
    for (const RecordedCall& call : *calls())
        asked << call.function;
    // A letter for each tenant: the preview filled April's "None selected" with January's.
    EXPECT_EQ((QStringList{"ChooseTemplate", "NoteFromTemplate", "PrintNote", "PrintNote", "PrintNote"}), asked);
    EXPECT_EQ(QStringLiteral("970.00|48.50|19.40|970.00|1037.90"), charges(kTenant));
}

TEST_F(RentDecreaseTest, TheLmrRowIsPostedThroughTheModulesExportAndWithoutItNothingIsWritten)
{
    const QString before = state();
    // This module loads but has no ExecuteTransaction. Tenant 5 needs an LMR row, so the run fails
    // on it and the lowered charges must be undone with it.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_test_plugin"));
    open();
    send();
    EXPECT_EQ(before, state());
    const QString told = prompts.texts().join(QLatin1Char('|'));
    EXPECT_TRUE(told.contains(QStringLiteral("Cannot load function ExecuteTransaction"))) << told.toStdString();
    EXPECT_TRUE(view->isVisible());
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
}

TEST_F(RentDecreaseTest, PreviewShowsTheFirstTenantsLetterFillsTheUnsetLettersAndWritesNothing)
{
    open();
    // Only the standard letter is set, so the preview has to fill January's before it can show
    // anything for tenant 5.
    chooseLetters(kJanuaryLetter, 0, 0, 0);
    const QString before = state();
    view->previewButton->click();
    EXPECT_EQ(before, state());
    ASSERT_EQ(1u, calls()->size());
    const RecordedCall& call = calls()->front();
    EXPECT_EQ(QStringLiteral("NoteFromTemplate"), call.function);
    EXPECT_EQ(0, call.recordId);
    // For NoteFromTemplate mode carries the template's ID. The record ID is 0, as a preview is not
    // filed under a tenant.
    EXPECT_EQ(kJanuaryLetter, call.mode) << "unit 101's January letter, filled from the standard one";
    EXPECT_EQ(kTenant, view->m_tenantId);
    // The filled letters are written back to the view, so a later send uses them as well.
    EXPECT_EQ((std::vector<int>{kJanuaryLetter, kJanuaryLetter, kJanuaryLetter, kJanuaryLetter}),
              (std::vector<int>{view->m_standardLetter, view->m_janLetter, view->m_febMarLetter,
                                view->m_aprilLetter}));
}

// Each preview opens a letter of its own that lives while its editor is open;
// closing the view closes the editors still open on it.
TEST_F(RentDecreaseTest, EachPreviewedLetterLivesWhileItsEditorIsOpen)
{
    open();
    chooseLetters(kJanuaryLetter, 0, 0, 0);
    script()->openEditor = true;
    for (int preview = 0; preview < 3; ++preview)
        view->previewButton->click();
    ASSERT_EQ(3u, calls()->size());
    auto* first = static_cast<NOTESINFO*>((*calls())[0].pointer);
    auto* last = static_cast<NOTESINFO*>((*calls())[2].pointer);
    ASSERT_NE(first, last);
    // Saves through the first editor only. The new description must reach the first letter and
    // leave the last one empty, which would fail if the previews shared one letter.
    saveEditor()((*calls())[0].frame, QStringLiteral("First preview"), "edited");
    EXPECT_EQ(QStringLiteral("First preview"), first->Description);
    EXPECT_EQ(QString(), last->Description);

    // A QPointer turns null when its widget is destroyed, so it can be checked after the view is
    // gone.
    const QPointer<QWidget> editor((*calls())[2].frame);
    ASSERT_FALSE(editor.isNull());
    view.reset();
    EXPECT_TRUE(editor.isNull());
}

TEST_F(RentDecreaseTest, ChangeTakesTheChosenTemplateNoneOrNothing)
{
    // The chosen value is a template ID, -1 for "None" or 0 for cancel. 555 has no row in notes,
    // so it must be treated like a cancel and not stored as a letter.
    const struct {
        const char* name;
        int chosen;
        const char* shown;
        int letter;
    } cases[] = {
        {"a template", kJanuaryLetter, "January decrease", kJanuaryLetter},
        {"\"None\"", -1, "None selected", -1},
        {"cancelled: nothing changes", 0, "", 0},
        {"a template that is gone: nothing changes", 555, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case keeps the text of an earlier choice out of the April box.
        open();
        chooseLetters(0, 0, 0, 0);
        calls()->clear();
        script()->chosenTemplate = c.chosen;
        view->ChooseLetter(view->aprilEdit, view->m_aprilLetter);
        EXPECT_EQ(QString::fromLatin1(c.shown), view->aprilEdit->text());
        EXPECT_EQ(c.letter, view->m_aprilLetter);
        ASSERT_EQ(1u, calls()->size());
        EXPECT_EQ(0, calls()->front().mode) << "the first tab";
        EXPECT_EQ(3, calls()->front().recordId) << "\"&Select\" and \"None\"";
    }
    open();
    script()->chosenTemplate = kJanuaryLetter;
    view->ChooseLetter(view->janEdit, view->m_janLetter);
    script()->chosenTemplate = -1;
    view->ChooseLetter(view->aprilEdit, view->m_aprilLetter);
    ht::test::saveScreenshot(view.get(), QStringLiteral("decrease_rent_view"));
}

TEST_F(RentDecreaseTest, SendAndPrintWithoutTheRightToApplyNewRentsChangesNothing)
{
    // Seeing the ledger offers the screen; lowering the rents is applying new ones.
    open();
    // Changed after opening, so the check must be made when the button is pressed. Only the right
    // to see the ledger remains.
    session.rights.assign(600, 0);
    session.rights[size_t(ht::Right::ViewLedger)] = 1;
    const QString before = state();
    send();
    // The frame opens the screen only with that right; here too a missing right is silent.
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(before, state());
    EXPECT_TRUE(calls()->empty()) << "no letter printed";
    EXPECT_TRUE(view->isVisible());
    // Given the right, the same screen lowers the rents.
    session.rights[size_t(ht::Right::ApplyIncreases)] = 1;
    // The same view and data now succeed, which shows that the missing right alone held back the
    // first attempt.
    send();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("970.00|48.50|19.40|970.00|1037.90"), charges(kTenant));
}

TEST_F(RentDecreaseTest, TheViewIsOfferedFromTheBatchButtonWithRight25AndRunsOnlyWithRight10)
{
    const std::vector<const ViewClass*> views = HT_GetMenuViews();
    EXPECT_NE(views.end(), std::find(views.begin(), views.end(), &CDecreaseLettersDlg::kViewClass));
    // The export behind the menu entry must resolve; Quiet keeps a missing one from raising a
    // message.
    EXPECT_TRUE(ht::BoundExport(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kDecreaseLetters,
                                ht::MissingExport::Quiet));
    for (int right : {1, 0}) {
        SCOPED_TRACE(right);
        // A separate session with a rights table of its own, so the fixture's rights do not affect
        // what the menu offers.
        DBPERM rights;
        rights.rights.assign(600, 0);
        rights.rights[int(ht::Right::ViewLedger)] = right;
        ht::RibbonBar ribbon;
        CommandMap commands;
        transactions::addMenuItems(&rights, &ribbon, &commands, 300, nullptr);
        const EXPORTMENU* found = nullptr;
        for (const auto& [id, entry] : commands)
            if (entry.label == QLatin1String("Decrease Rent"))
                found = &entry;
        // The entry must be there exactly when the right is held. An ASSERT ends the test before a
        // null entry could be used.
        ASSERT_EQ(right == 1, found != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(QStringLiteral("DecreaseLetters"), found->view_name);
        EXPECT_EQ(&CDecreaseLettersDlg::kViewClass, found->view_class);
        EXPECT_EQ(6, found->call_type);
        EXPECT_EQ(QStringLiteral("Receivables"), found->category);
        EXPECT_EQ(QStringLiteral("Charges/Payments"), found->panel);
        EXPECT_EQ(QStringLiteral("Batch"), found->parent_button);
        EXPECT_EQ(70, found->int_arg);
        EXPECT_EQ(80, found->order);
        EXPECT_EQ(23024, found->icon_id);
        EXPECT_FALSE(found->large_button);
        EXPECT_NE(nullptr, ribbon.findByCommand(found->command_id));
        // Offered with 25 alone, it runs only with "Apply New Rents" too.
        EXPECT_EQ(ht::Right::ApplyIncreases, ht::missingRight(&rights, *found));
        rights.rights[int(ht::Right::ApplyIncreases)] = 1;
        EXPECT_TRUE(ht::entryAllowed(&rights, *found));
        // Takes the right away again once the entry has been allowed with it.
        rights.rights[int(ht::Right::ApplyIncreases)] = 0;
        // The drop-down lists its entries as registered: Add Transactions, then Decrease Rent.
        for (const auto& [id, entry] : commands) {
            if (entry.label == QLatin1String("Add Transactions")) {
                // Command IDs stand for the order of registration here, so a lower ID means an
                // earlier place in the list.
                EXPECT_LT(id, found->command_id);
            }
        }
    }
}

}  // namespace rent_letters_test
