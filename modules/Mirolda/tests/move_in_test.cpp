// The move-in wizard as the office works it, from its command: a unit
// picked, the tenant's charges, occupant, Start Date and parking spots
// entered, and "&Save". A move-in now points the unit at the tenant, opens
// one tenancy row and posts the prorated first-month charges; one on a
// later date stores its statements as a scheduled item that the list runs
// or, deleted, undoes with the tenant's scheduled charges. The checks of
// Next, a missing "Transactions" and statements made to fail; the tenant's
// pages without Back to the unit choice; a posting entered before the user
// returns to it and picks another unit.

#include "controls/foo_button.h"
#include "controls/people/person_edit.h"
#include "controls/people/tenant_people.h"
#include "controls/scheduled/future_command_runner.h"
#include "controls/scheduled/future_list.h"
#include "controls/transaction_button.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Mirolda/moves/move_in_wizard.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/other_info_page.h"
#include "modules/Mirolda/tenant_file/parking_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/view_interface.h"
#include "tests/support/menu_script.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"
#include "tests/support/transaction_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <optional>

// Declared by hand with C linkage, which carries no parameter types: a changed signature would
// still link, so this line must be kept in step with the definition.
extern "C" void AddTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

// What the user enters for one move-in.
struct MoveInEntry {
    // The unit's id in apts, looked up among the box items' data; it is not a position in the
    // list. Each test sets it.
    int unit = 0;
    QString lastName = QStringLiteral("Lee");
    // Left invalid, it keeps the Start Date the wizard itself proposes.
    QDate start;
    // Amounts for a whole month. What is posted for the first month depends on the prorate flags
    // below and on the Start Date.
    double rent = 0, parking = 0, other = 0;
    bool typeCharges = true;  // else the charges stay as the wizard fills them
    bool prorateRent = false, prorateParking = false, prorateOther = false;
    std::optional<QDate> on;  // "Move in &on" this day, else now
    QStringList plates;       // free spots of the property given to the tenant, with these licence plates
    bool primary = false;     // the occupant entered is the primary tenant, on the lease
};

// Drives the wizard through its widgets in a fixed order: openWizard, chooseUnit, fillTenant, then
// "&Save". filledWizard and moveInThroughWizard chain these steps, while tests that look at an
// intermediate state call them one by one. Results are read back from the database and from
// `prompts`.
class MoveInTest : public mirolda::test::MiroldaSessionTest {
protected:
    void TearDown() override
    {
        // The handler is static, so it outlives the fixture; left in place it would choose menu
        // entries in later tests.
        FooButton::setPopupHandler(nullptr);
        MiroldaSessionTest::TearDown();
    }
    void SetUp() override
    {
        // Must come first: it opens the session and grants every right, one of which is taken back
        // just below.
        MiroldaSessionTest::SetUp();
        // The office's scheduled move-ins, not only its work orders.
        session.rights[size_t(ht::Right::WorkOrdersOnly)] = 0;
        // These tables are not in the base fixture's list. Several tests count all of
        // tenanthistory or of the taken parking spots, so rows left by an earlier test would break
        // them.
        for (const char* table : {"tenanthistory", "chargetenant", "parking", "parking_building"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        property = addProperty(QStringLiteral("Elm Court"));
        // Seven units, because the table of prorated move-ins below has seven cases and each one
        // occupies a unit.
        for (const char* name : {"101", "102", "103", "104", "105", "106", "107"})
            units.push_back(addUnit(property, QString::fromLatin1(name)));
    }
    // A spot takes two rows, the spot itself and its link to the property. TenantID is left unset,
    // which is how the tests recognise a free spot.
    int addSpot(const QString& name)
    {
        sql(QStringLiteral("INSERT INTO parking (Name, BuildingID, Price, Location) VALUES ('%1', %2, 40, 'Garage')")
                .arg(name)
                .arg(property));
        const int id = value(QStringLiteral("SELECT MAX(ID) FROM parking")).toInt();
        sql(QStringLiteral("INSERT INTO parking_building (buildingid, parkingid) VALUES (%1, %2)")
                .arg(property)
                .arg(id));
        return id;
    }

    // The wizard opened from its command on the property.
    CTenantSheet* openWizard()
    {
        // The null frame does not matter to the test: the window is taken from the last request
        // recorded by `frame`. Calling this again adds another sheet to `host` and does not close
        // the earlier one.
        AddTenant(&session, nullptr, property, 0);
        return frame.requests.empty() ? nullptr : qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
    }

    // The first page filled in for `entry` and Next pressed: whether the information page is shown.
    bool chooseUnit(CTenantSheet* sheet, const MoveInEntry& entry)
    {
        CMoveIn* page = sheet->moveInPage;
        // Qt raises activated for a user's choice, not for a selection made in code, so the signal
        // is emitted by hand with the index found for the unit.
        emit page->unitBox->activated(page->unitBox->SetCurSelData(entry.unit, 0));
        if (entry.on) {
            // Clicked and not merely checked, so that handlers of the click run before the date is
            // set.
            page->onRadio->click();
            page->datePicker->setDate(*entry.on);
        } else {
            page->nowRadio->click();
        }
        page->prorateRent->setChecked(entry.prorateRent);
        page->prorateParking->setChecked(entry.prorateParking);
        page->prorateOther->setChecked(entry.prorateOther);
        // A click on a disabled button does nothing in Qt, so a greyed-out Next also ends in
        // false. Answers to questions raised here must be queued by the caller beforehand.
        sheet->nextButton()->click();
        // Success is judged by the page shown: a refusal or an answer of No leaves the move-in
        // page in front.
        return sheet->tabs()->currentWidget() == sheet->informationPage();
    }

    // The tenant's pages filled in for `entry`, ending on "Other Information".
    void fillTenant(CTenantSheet* sheet, const MoveInEntry& entry)
    {
        auto* info = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
        ASSERT_NE(nullptr, info);
        // When false, the three charge fields are not touched at all, which lets a test see what
        // the wizard put there.
        if (entry.typeCharges) {
            info->rentTab()->findChild<QLineEdit*>(QStringLiteral("rentCharge"))->setText(QString::number(entry.rent));
            info->rentTab()
                ->findChild<QLineEdit*>(QStringLiteral("parkingCharge"))
                ->setText(QString::number(entry.parking));
            info->rentTab()
                ->findChild<QLineEdit*>(QStringLiteral("otherCharge"))
                ->setText(QString::number(entry.other));
        }
        CTenantPeople* list = info->occupants();
        list->clearSelection();
        list->OnCommand(CTenantPeople::kEdit);  // no row chosen: a new person
        // The editor is built here and fed by hand. Its first hint takes the request that the edit
        // command just recorded, so OnCommand has to run before it, and no other request may come
        // between.
        CPersonEdit editor;
        editor.OnUpdate(ht::ViewInterface::OpenedHint, &session, &frame.requests.back());
        editor.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        editor.lastNameEdit()->setText(entry.lastName);
        editor.firstNameEdit()->setText(QStringLiteral("Ann"));
        // One flag sets both marks: an occupant is either primary and on the lease, or neither.
        editor.primaryCheck()->setChecked(entry.primary);
        editor.onLeaseCheck()->setChecked(entry.primary);
        editor.OnOK();
        // The parking page is visited only when there are plates, so in other runs it does not
        // enter the page history.
        if (!entry.plates.isEmpty()) {
            sheet->showPage(sheet->tabs()->indexOf(sheet->parking));
            for (const QString& plate : entry.plates) {
                ASSERT_GT(sheet->parking->spotBox()->count(), 0);
                // Index 0 serves for each plate because an added spot leaves the box: with A1 and
                // A2 free, the first plate goes to A1 and the second to A2.
                sheet->parking->spotBox()->setCurrentIndex(0);
                sheet->parking->addButton()->click();
                // The new spot is the last row, so its index is the number of spots less one.
                sheet->parking->row(int(sheet->parking->spots().size()) - 1).plate->setText(plate);
            }
        }
        CTenantPage* other = sheet->otherInformationPage();
        // Ends on this page on purpose: tests of a failed save expect to find it still in front
        // afterwards.
        sheet->showPage(sheet->tabs()->indexOf(other));
        ASSERT_EQ(other, sheet->tabs()->currentWidget());
        if (entry.start.isValid())
            static_cast<CTenantInfo2*>(other)->startDateEdit()->setDate(entry.start);
    }

    // The wizard filled in for `entry`, ready to save; null when it could not be.
    CTenantSheet* filledWizard(const MoveInEntry& entry)
    {
        CTenantSheet* sheet = openWizard();
        if (!sheet || !chooseUnit(sheet, entry))
            return nullptr;
        fillTenant(sheet, entry);
        // Turns a failed ASSERT inside fillTenant into null. It also sees fatal failures from
        // earlier in the same test.
        return HasFatalFailure() ? nullptr : sheet;
    }

    // The whole move-in, saved; the new tenant's id, 0 when nothing was saved.
    int moveInThroughWizard(const MoveInEntry& entry)
    {
        CTenantSheet* sheet = filledWizard(entry);
        if (!sheet)
            return 0;
        sheet->finishButton()->click();
        // A successful save brings the wizard back to its first page, while a failed one stays on
        // the tenant's pages. The page index therefore tells the two apart, and tenantId() is read
        // only after success.
        return sheet->tabs()->currentIndex() == 0 ? sheet->tenantId() : 0;
    }

    // Gives the count as text, as the database returns it, so it is compared with strings such as
    // "0". The default condition "1" is true for each row and counts the whole table.
    QString count(const QString& table, const QString& where = QStringLiteral("1"))
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
    }

    // Filled by SetUp. units[0] is "101", units[1] is "102" and so on up to "107".
    int property = 0;
    std::vector<int> units;
};

// Runs seven move-ins on the same database and checks for each the unit, the tenancy, the ledger
// and the balance.
TEST_F(MoveInTest, AMoveInNowTakesTheUnitOpensOneTenancyAndPostsTheProratedCharges)
{
    struct Case {
        const char* start;
        double rent, parking, other;
        bool rentTicked, parkingTicked, otherTicked;
        std::vector<QStringList> ledger;  // notes, amount
        const char* balance;
    };
    // The day of the move-in counts: from 15 April 16 of 30 days remain, so 900 gives 900 / 30 *
    // 16 = 480, 60 gives 32 and 30 gives 16, together 528. The first of a month gives the full 900
    // and its last day one day's share: 900 / 30, 310 / 31, 280 / 28 and, in the leap year 2028,
    // 290 / 29. A charge that is not ticked is not posted, as the 60 for parking in the second
    // case shows.
    const Case cases[] = {
        {"2026-04-15",
         900,
         60,
         30,
         true,
         true,
         true,
         {{"Prorated 1st month rent", "480.00"},
          {"Prorated 1st month parking", "32.00"},
          {"Prorated 1st month other charge", "16.00"}},
         "528.00"},
        {"2026-04-01", 900, 60, 0, true, false, false, {{"Prorated 1st month rent", "900.00"}}, "900.00"},
        {"2026-04-30", 900, 0, 0, true, false, false, {{"Prorated 1st month rent", "30.00"}}, "30.00"},
        {"2026-12-31", 310, 0, 0, true, false, false, {{"Prorated 1st month rent", "10.00"}}, "10.00"},
        {"2026-02-28", 280, 0, 0, true, false, false, {{"Prorated 1st month rent", "10.00"}}, "10.00"},
        {"2028-02-29", 290, 0, 0, true, false, false, {{"Prorated 1st month rent", "10.00"}}, "10.00"},
        {"2026-04-15", 900, 60, 30, false, false, false, {}, "0.00"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.start) + " case " + std::to_string(i));
        MoveInEntry entry;
        // A unit of its own for each case, since the unit of the case before is occupied by then.
        entry.unit = units[i];
        entry.start = QDate::fromString(QLatin1String(c.start), Qt::ISODate);
        entry.rent = c.rent;
        entry.parking = c.parking;
        entry.other = c.other;
        entry.prorateRent = c.rentTicked;
        entry.prorateParking = c.parkingTicked;
        entry.prorateOther = c.otherTicked;
        // Drops earlier messages, so the empty list expected below speaks for this move-in alone.
        prompts.clear();
        const int tenant = moveInThroughWizard(entry);
        ASSERT_GT(tenant, 0);
        EXPECT_EQ(QStringList(), prompts.texts());
        const QString id = QString::number(tenant);
        EXPECT_EQ(id, value(QStringLiteral("SELECT TenantID FROM apts WHERE ID = %1").arg(entry.unit)));
        // Adding 0 makes the database return MovedIn as a plain number, whatever the column's
        // type.
        EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT MovedIn+0 FROM tenantinfo WHERE ID = ") + id));
        // This finds the open tenancy; the count after it, taken without the enddate condition,
        // shows that no closed row was written beside it.
        EXPECT_EQ((std::vector<QStringList>{{QString::number(entry.unit), QLatin1String(c.start), "1"}}),
                  rows(QStringLiteral("SELECT unitid, startdate, active FROM tenant_unit WHERE enddate IS NULL AND "
                                      "tenantid = ")
                       + id));
        EXPECT_EQ(QStringLiteral("1"), count(QStringLiteral("tenant_unit"), QStringLiteral("tenantid = ") + id));
        std::vector<QStringList> ledger;
        // Each posting is expected under code 4 and dated on the Start Date, not on the day the
        // test runs. ORDER BY ID makes the sequence rent, parking, other part of the check.
        for (const QStringList& row : c.ledger)
            ledger.push_back({QStringLiteral("4"), row[0], row[1], QLatin1String(c.start), "Charge"});
        EXPECT_EQ(ledger,
                  rows(QStringLiteral("SELECT Code, Notes, Amount, `Date`, Type FROM tenanthistory WHERE "
                                      "TenantID = %1 ORDER BY ID")
                           .arg(tenant)));
        // The stored balance has to equal the sum of the posted rows: 480 + 32 + 16 = 528.00 in
        // the first case, and 0.00 when nothing was ticked.
        EXPECT_EQ(QLatin1String(c.balance), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = ") + id));
    }
}

// Nothing typed in the Start Date: the tenancy starts the day the tenant moves
// in. The rent charge of a new tenant starts at 0.00 whatever the unit's rent.
TEST_F(MoveInTest, ATenantMovedInStartsOnTheMoveInDay)
{
    // Two units get a rent and units[2] none, so the expected 0.00 shows that the unit's rent is
    // not carried into the charge.
    sql(QStringLiteral("UPDATE apts SET Rent = 1250 WHERE ID = %1").arg(units[0]));
    sql(QStringLiteral("UPDATE apts SET Rent = 980.5 WHERE ID = %1").arg(units[1]));
    const QDate today = QDate::currentDate();
    const QDate later = today.addDays(12);
    struct Case {
        const char* name;
        int unit;
        std::optional<QDate> on;
        QDate start;
        const char* rent;
    };
    const Case cases[] = {{"now", units[0], std::nullopt, today, "0.00"},
                          {"on a later day", units[1], later, later, "0.00"},
                          {"a unit without a rent", units[2], std::nullopt, today, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        MoveInEntry entry;
        entry.unit = c.unit;
        entry.on = c.on;
        // Together with the unset entry.start this leaves both the charges and the Start Date as
        // the wizard filled them.
        entry.typeCharges = false;
        CTenantSheet* sheet = openWizard();
        ASSERT_NE(nullptr, sheet);
        ASSERT_TRUE(chooseUnit(sheet, entry));
        auto* info = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
        ASSERT_NE(nullptr, info);
        // Read straight after Next, before fillTenant works on the page.
        EXPECT_EQ(QLatin1String(c.rent), info->rentTab()->findChild<QLineEdit*>(QStringLiteral("rentCharge"))->text());
        fillTenant(sheet, entry);
        auto* other = static_cast<CTenantInfo2*>(sheet->otherInformationPage());
        // Checked on the page before the save; the queries below then check that the same day
        // reached both tenantinfo and tenant_unit.
        EXPECT_EQ(c.start, other->startDateEdit()->date());
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList(), prompts.texts());
        const int tenant = sheet->tenantId();
        ASSERT_GT(tenant, 0);
        const QString start = c.start.toString(Qt::ISODate);
        EXPECT_EQ((std::vector<QStringList>{{start, c.rent, c.rent}}),
                  rows(QStringLiteral("SELECT StartDate, RentCharge, MaximumRent FROM tenantinfo WHERE ID = %1")
                           .arg(tenant)));
        EXPECT_EQ(start, value(QStringLiteral("SELECT startdate FROM tenant_unit WHERE tenantid = %1").arg(tenant)));
    }
}

// Follows two scheduled move-ins through the list: Lee's is run, Moss's is deleted. Along the way
// it checks that saving alone leaves the unit, the parking spots and the ledger as they were.
TEST_F(MoveInTest, AMoveInOnALaterDateIsStoredRunFromTheListOrUndoneWithItsScheduledCharges)
{
    const int a1 = addSpot(QStringLiteral("A1"));
    const int a2 = addSpot(QStringLiteral("A2"));
    MoveInEntry entry;
    entry.unit = units[0];
    // The Start Date and the scheduled day are the same here, so the move-in item and its charge
    // both carry 2030-04-15.
    entry.start = QDate(2030, 4, 15);
    entry.on = QDate(2030, 4, 15);
    entry.rent = 900;
    entry.prorateRent = true;
    // A ";" would end a stored command; a letter beyond ASCII must come back as it was.
    entry.plates = QStringList{QStringLiteral("AB;12"), QStringLiteral("Zoë 7")};
    CTenantSheet* sheet = openWizard();
    ASSERT_NE(nullptr, sheet);
    ASSERT_TRUE(chooseUnit(sheet, entry));
    fillTenant(sheet, entry);
    prompts.clear();
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(0, sheet->tabs()->currentIndex());
    const int tenant = sheet->tenantId();
    ASSERT_GT(tenant, 0);
    const QString id = QString::number(tenant);

    // Nothing moved yet: the unit, the mark and the spots wait for the scheduled item.
    EXPECT_EQ(QString(), value(QStringLiteral("SELECT IFNULL(TenantID, '') FROM apts WHERE ID = %1").arg(entry.unit)));
    // 2 marks a tenant whose move-in is still waiting; running the item turns it into 1, as
    // checked at the end.
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT MovedIn+0 FROM tenantinfo WHERE ID = ") + id));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("parking"), QStringLiteral("TenantID IS NOT NULL")));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("tenanthistory")));
    // Type 3 items are move-ins, Type 0 items charges. The SQL column is written with its table
    // name because SQL is a reserved word, which is accepted after a dot.
    const std::vector<QStringList> moveIn =
        rows(QStringLiteral("SELECT `Date`, DueDate, Description, BuildingID, AptID, FutureItems.SQL, DeleteSql FROM "
                            "futureitems WHERE Type = 3"));
    ASSERT_EQ(1u, moveIn.size());
    EXPECT_EQ((QStringList{"2030-04-15", "2030-04-15", "Move Lee into unit", QString::number(property),
                           QString::number(entry.unit)}),
              moveIn[0].mid(0, 5));
    QStringList kinds;
    // Each command is reduced to its kind and first two words. Two plates give two "Update
    // Parking" commands; had the ";" in "AB;12" ended a command, the list would not match.
    for (const FutureCommand& command : splitFutureCommands(moveIn[0][5]))
        kinds << command.kind + command.payload.section(QLatin1Char(' '), 0, 1);
    EXPECT_EQ((QStringList{"1Update Apts", "1Update TenantInfo", "1INSERT INTO", "1Update Parking", "1Update Parking"}),
              kinds);
    EXPECT_EQ(CMoveIn::undoList(tenant), moveIn[0][6]);
    // The ";" after the id matters: without it, an undo for tenant 12 could not be told from one
    // for tenant 123.
    EXPECT_TRUE(moveIn[0][6].startsWith(QStringLiteral("1DELETE FROM TenantInfo WHERE ID = ") + id + QLatin1Char(';')));
    // The charge is the posting engine's own scheduled item at the Start Date.
    EXPECT_EQ((std::vector<QStringList>{{"2030-04-15", QString::number(entry.unit)}}),
              rows(QStringLiteral("SELECT `Date`, AptID FROM futureitems WHERE Type = 0 AND FutureItems.SQL LIKE "
                                  "'3%1,4,480.00,%'")
                       .arg(tenant)));

    // A second tenant waits for another unit; deleted, everything written for it goes.
    MoveInEntry second;
    second.unit = units[1];
    second.lastName = QStringLiteral("Moss");
    second.start = QDate(2030, 5, 10);
    second.on = QDate(2030, 5, 10);
    second.rent = 620;
    second.prorateRent = true;
    // Saved through a second sheet. The first one stays open, and its list is used below for both
    // items.
    const int gone = moveInThroughWizard(second);
    ASSERT_GT(gone, 0);
    // Another tenant's scheduled charge whose id begins with the same digits stays.
    sql(QStringLiteral("INSERT INTO futureitems (Type, `Date`, DueDate, FutureItems.SQL, Description) VALUES "
                       "(0, '2030-05-10', '2030-05-10', '3")
        + QString::number(gone) + QStringLiteral("7,4,10.00,Charge;', 'other tenant')"));
    // The comma after the id keeps the tenants apart: for id 12 the pattern '312,%' finds the
    // tenant's own charge but not the other tenant's, stored as '3127,4,10.00,...'.
    EXPECT_EQ(QStringLiteral("1"),
              count(QStringLiteral("futureitems"),
                    QStringLiteral("Type = 0 AND FutureItems.SQL LIKE '3%1,%'").arg(gone)));

    CMoveIn* page = sheet->moveInPage;
    // Emitting the link's signal stands for the user's click that opens the list of scheduled
    // items.
    emit page->showListLink->notifyParent(1);
    CFutureList* list = page->list;
    ASSERT_FALSE(list->isHidden());
    // Skips the header rows and compares the description in column 2. It gives -1 when nothing
    // matches, and a found row is above 0 because the header takes row 0; hence the ASSERT_GT
    // checks.
    const auto rowOf = [list](const QString& description) {
        for (int row = list->GetFixedRowCount(); row < list->GetRowCount(); ++row)
            if (list->GetItemText(row, 2) == description)
                return row;
        return -1;
    };
    ASSERT_GT(rowOf(QStringLiteral("Move Lee into unit")), 0);
    ASSERT_GT(rowOf(QStringLiteral("Move Moss into unit")), 0);
    list->DeleteTodo(rowOf(QStringLiteral("Move Moss into unit")));
    const QString goneId = QString::number(gone);
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("tenantinfo"), QStringLiteral("ID = ") + goneId));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("people"), QStringLiteral("TenantID = ") + goneId));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("tenant_unit"), QStringLiteral("tenantid = ") + goneId));
    // Covers the move-in item and the scheduled charge at once, as both carry the unit's id in
    // AptID.
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("futureitems"), QStringLiteral("AptID = %1").arg(second.unit)));
    // No comma in the pattern this time, so it matches the deleted tenant's charge as well as the
    // other tenant's; only the latter may be left.
    EXPECT_EQ((std::vector<QStringList>{{"other tenant"}}),
              rows(QStringLiteral("SELECT Description FROM futureitems WHERE FutureItems.SQL LIKE '3%1%'").arg(gone)));

    // The first runs from the list: the move-in completes as if done that day.
    const int row = rowOf(QStringLiteral("Move Lee into unit"));
    // The row is looked up again because deleting the other item may have moved it.
    ASSERT_GT(row, 0);
    list->SetCheck(row, 0, true);
    // Runs the ticked rows, here only Lee's.
    page->goButton->click();
    EXPECT_EQ(id, value(QStringLiteral("SELECT TenantID FROM apts WHERE ID = %1").arg(entry.unit)));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT MovedIn+0 FROM tenantinfo WHERE ID = ") + id));
    EXPECT_EQ((std::vector<QStringList>{{QString::number(entry.unit), "2030-04-15", "1"}}),
              rows(QStringLiteral("SELECT unitid, startdate, active FROM tenant_unit WHERE tenantid = ") + id));
    // Both plates come back exactly as typed after being stored as text in a command and run:
    // neither the ";" nor the "ë" was lost.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(a1), id, "AB;12"}, {QString::number(a2), id, "Zoë 7"}}),
              rows(QStringLiteral("SELECT ID, TenantID, LicensePlate FROM parking ORDER BY ID")));
    // A run item is kept, marked done and with its commands cleared. It is the only Type 3 row
    // left, since the other move-in was deleted.
    EXPECT_EQ((std::vector<QStringList>{{"1", ""}}),
              rows(QStringLiteral("SELECT Done, IFNULL(FutureItems.SQL, '') FROM futureitems WHERE Type = 3")));
}

TEST_F(MoveInTest, NextConfirmsAPastDateAndRefusesAUnitAwaitingAScheduledMoveIn)
{
    // Two scheduled move-ins that differ in Done: the open one on units[0] must block that unit,
    // the finished one on units[1] must not.
    sql(QStringLiteral("INSERT INTO futureitems (Type, `Date`, DueDate, AptID, BuildingID, Done, Description) VALUES "
                       "(3, '2030-01-01', '2030-01-01', %1, %2, 0, 'Move Pine into unit'), (3, '2030-01-01', "
                       "'2030-01-01', %3, %2, 1, 'Move Oak into unit')")
            .arg(units[0])
            .arg(property)
            .arg(units[1]));
    CTenantSheet* sheet = openWizard();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(QStringLiteral("New Tenant"), frame.requests.back().view_name);
    CMoveIn* page = sheet->moveInPage;
    EXPECT_EQ(page, sheet->tabs()->currentWidget());
    EXPECT_TRUE(page->nowRadio->isChecked());
    EXPECT_FALSE(page->datePicker->isEnabled());

    MoveInEntry awaited;
    awaited.unit = units[0];
    prompts.clear();
    EXPECT_FALSE(chooseUnit(sheet, awaited));
    EXPECT_EQ(QStringList{"You have already defined a future move in for this unit. You may view in the list on the "
                          "bottom of this screen."},
              prompts.texts());
    // The refusal also opens the list the message refers to, so the user sees the item in the way.
    EXPECT_FALSE(page->list->isHidden());
    EXPECT_EQ(page, sheet->tabs()->currentWidget());

    MoveInEntry past;
    past.unit = units[1];  // its scheduled move-in is done
    past.on = QDate::currentDate().addDays(-1);
    prompts.clear();
    // Answers are queued before the click that raises the question, because the prompt is answered
    // while chooseUnit is still running.
    prompts.answerNext(ht::IDNO);
    EXPECT_FALSE(chooseUnit(sheet, past));
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Continue?"), prompts.shown()[0].caption);
    // The preselected button is No, so pressing Enter without reading does not accept a past date.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("You have selected a time in the past")));
    prompts.answerNext(ht::IDYES);
    // The same entry goes through once the answer is Yes, which also shows that a finished
    // scheduled move-in does not block its unit.
    EXPECT_TRUE(chooseUnit(sheet, past));

    // Occupied units can only be moved into on a date.
    moveIn(units[2], QStringLiteral("Hart"), QStringLiteral("Ida"));
    // Back to the first page, because the accepted date led on to the information page.
    sheet->showPage(0);
    // The tenancy was inserted by SQL after the wizard opened. Ticking the box makes the unit
    // selectable, as the index of 0 or more below shows.
    page->showOccupied->click();
    EXPECT_FALSE(page->nowRadio->isEnabled());
    EXPECT_TRUE(page->onRadio->isChecked());
    EXPECT_TRUE(page->datePicker->isEnabled());
    EXPECT_GE(page->unitBox->SetCurSelData(units[2], 0), 0);
}

// The unit choice keeps out of the page history: the tenant's pages offer
// no Back to it, nor to the pages of a run before, whether the wizard has
// just opened, saved a tenant or come back from another mode.
TEST_F(MoveInTest, TheTenantsPagesOfferNoBackToTheUnitChoiceNorAnEarlierRun)
{
    CTenantSheet* sheet = openWizard();
    ASSERT_NE(nullptr, sheet);
    MoveInEntry entry;
    entry.unit = units[0];
    ASSERT_TRUE(chooseUnit(sheet, entry));
    // Checked directly after Next: the history starts with the information page, so there is
    // nothing to go back to yet.
    EXPECT_FALSE(sheet->backButton()->isEnabled());
    fillTenant(sheet, entry);
    // Within the run Back returns along the pages shown.
    ASSERT_TRUE(sheet->backButton()->isEnabled());
    // No plates were entered, so the parking page was not shown and one step back from "Other
    // Information" is the information page.
    sheet->backButton()->click();
    EXPECT_EQ(sheet->informationPage(), sheet->tabs()->currentWidget());
    sheet->showPage(sheet->tabs()->indexOf(sheet->otherInformationPage()));
    sheet->finishButton()->click();
    ASSERT_EQ(0, sheet->tabs()->currentIndex()) << prompts.texts().join(u'\n').toStdString();

    // The same sheet goes on after its save, so pages of the finished run would still be reachable
    // if the history were not cleared.
    entry.unit = units[1];
    ASSERT_TRUE(chooseUnit(sheet, entry));
    EXPECT_FALSE(sheet->backButton()->isEnabled()) << "after a save";

    sheet->showPage(sheet->tabs()->indexOf(sheet->otherInformationPage()));
    // Leaves the move-in mode for another entry of the list pane and returns to it, a second way
    // to reach the unit choice with pages already in the history.
    sheet->OnListPane(1, 1);
    sheet->OnListPane(1, 0);
    entry.unit = units[2];
    ASSERT_TRUE(chooseUnit(sheet, entry));
    EXPECT_FALSE(sheet->backButton()->isEnabled()) << "after another mode";
}

// The unit list shows what is stored: after a move-in the wizard starts again
// without the unit just taken, "Show units currently occupied" still clear.
TEST_F(MoveInTest, TheUnitListLeavesOutAUnitTakenSinceItWasLoaded)
{
    CTenantSheet* sheet = openWizard();
    ASSERT_NE(nullptr, sheet);
    CMoveIn* page = sheet->moveInPage;
    // Tells whether the box offers the unit, by trying to select it; a negative index means it
    // does not. The selection changes as a side effect.
    const auto lists = [page](int unit) { return page->unitBox->SetCurSelData(unit, 0) >= 0; };
    ASSERT_TRUE(lists(units[0]));
    MoveInEntry entry;
    entry.unit = units[0];
    entry.start = QDate(2026, 4, 1);
    ASSERT_TRUE(chooseUnit(sheet, entry));
    fillTenant(sheet, entry);
    sheet->finishButton()->click();
    ASSERT_EQ(0, sheet->tabs()->currentIndex()) << prompts.texts().join(u'\n').toStdString();
    EXPECT_FALSE(page->showOccupied->isChecked());
    // The test does not reload anything itself, so the unit can only have gone because the wizard
    // refreshed its list after the save.
    EXPECT_FALSE(lists(units[0])) << "the unit just taken";
    // A unit that is still vacant has to remain, so an emptied list would not pass.
    EXPECT_TRUE(lists(units[1]));
}

TEST_F(MoveInTest, WithoutTransactionsProratedChargesAreRefusedBeforeAnythingIsWritten)
{
    MoveInEntry entry;
    entry.unit = units[0];
    entry.start = QDate(2026, 4, 15);
    entry.rent = 900;
    entry.prorateRent = true;
    // Names a module that does not exist, so loading "Transactions" fails for as long as this is
    // set.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
    CTenantSheet* sheet = openWizard();
    ASSERT_NE(nullptr, sheet);
    prompts.clear();
    // With a charge to prorate, the missing module is noticed at Next, with one message, before
    // the user types in the tenant's details.
    EXPECT_FALSE(chooseUnit(sheet, entry));
    EXPECT_EQ(1u, prompts.texts().size());
    EXPECT_EQ(sheet->moveInPage, sheet->tabs()->currentWidget());

    // Gone between Next and "&Save": the save writes nothing and is told after its transaction.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
    ASSERT_TRUE(chooseUnit(sheet, entry));
    fillTenant(sheet, entry);
    // Taken away again after Next has passed its check, so this time the save itself meets the
    // missing module.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
    prompts.clear();
    sheet->finishButton()->click();
    // Lets queued events run before the messages are counted, so that one raised after the save's
    // transaction is included.
    QApplication::processEvents();
    EXPECT_EQ(2u, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("The tenant information could not be saved."), prompts.texts().value(0));
    EXPECT_EQ(sheet->otherInformationPage(), sheet->tabs()->currentWidget());
    // SetUp emptied these five tables, so a count of 0 means that the failed save left no row
    // behind.
    for (const char* table : {"tenantinfo", "people", "tenant_unit", "tenanthistory", "futureitems"})
        EXPECT_EQ(QStringLiteral("0"), count(QLatin1String(table))) << table;
}

// With nothing to prorate the move-in needs no posting: without the module,
// or without its export, it is saved all the same and the user told.
TEST_F(MoveInTest, WithoutTransactionsAMoveInWithNothingProratedIsSavedAndTold)
{
    struct Case {
        const char* standIn;
        const char* told;
    };
    // The first case cannot load the module at all; the second loads one that lacks
    // ExecuteTransaction. The two are told to the user in different words.
    const Case cases[] = {
        {"ht_no_such_module", "Invalid handle to DLL. Cannot load ExecuteTransaction"},
        {"ht_test_reports", "Cannot load function ExecuteTransaction"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].standIn);
        ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString::fromLatin1(cases[i].standIn));
        MoveInEntry entry;
        entry.unit = units[i];
        entry.start = QDate(2026, 4, 15);
        // A rent is entered but no prorate box is ticked, so the save has nothing to post.
        entry.rent = 900;
        CTenantSheet* sheet = filledWizard(entry);
        ASSERT_NE(nullptr, sheet);
        prompts.clear();
        sheet->finishButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(QStringList{QString::fromLatin1(cases[i].told)}, prompts.texts());
        ASSERT_EQ(0, sheet->tabs()->currentIndex());
        const int tenant = sheet->tenantId();
        EXPECT_EQ(QString::number(tenant),
                  value(QStringLiteral("SELECT TenantID FROM apts WHERE ID = %1").arg(entry.unit)));
        EXPECT_EQ(QStringLiteral("1"),
                  count(QStringLiteral("tenant_unit"), QStringLiteral("tenantid = %1").arg(tenant)));
        // Counts the whole table: neither case may post, so it stays at 0 through both rounds.
        EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("tenanthistory")));
    }
}

// Makes one statement of the save fail at a time, then checks that nothing was kept and that the
// same sheet saves once the cause is gone.
TEST_F(MoveInTest, AStatementMadeToFailLeavesTheDatabaseAsItWasAndTheSaveCanBeRetried)
{
    struct Case {
        bool later;
        const char* table;
        const char* event;
    };
    // The first three hit an immediate move-in at different statements; the last hits a scheduled
    // one when its item is stored.
    const Case cases[] = {
        {false, "apts", "UPDATE"},
        {false, "tenanthistory", "INSERT"},
        {false, "parking", "UPDATE"},
        {true, "futureitems", "INSERT"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.table) + " " + c.event);
        // One new spot per case, because the retry of an earlier case has taken the spot before
        // it.
        addSpot(QStringLiteral("P%1").arg(i));
        MoveInEntry entry;
        entry.unit = units[i];
        entry.start = QDate(2030, 4, 15);
        if (c.later)
            entry.on = entry.start;
        entry.rent = 900;
        // The prorated rent and the plate below make the save write to tenanthistory and parking;
        // without them two of the cases would have no statement to fail.
        entry.prorateRent = true;
        entry.plates = QStringList{QStringLiteral("XY 1")};
        // Compares row counts, the unit's tenant and the number of taken spots. Counts suffice
        // here because a save that was only partly undone would leave added rows or a changed
        // tenant or spot.
        const auto snapshot = [&] {
            std::vector<QStringList> all;
            for (const char* table : {"tenantinfo", "people", "tenant_unit", "tenanthistory", "futureitems"})
                all.push_back({QLatin1String(table), count(QLatin1String(table))});
            all.push_back(
                rows(QStringLiteral("SELECT IFNULL(TenantID, 'none') FROM apts WHERE ID = %1").arg(entry.unit)).at(0));
            all.push_back({count(QStringLiteral("parking"), QStringLiteral("TenantID IS NOT NULL"))});
            return all;
        };
        const auto before = snapshot();
        CTenantSheet* sheet = openWizard();
        ASSERT_NE(nullptr, sheet);
        ASSERT_TRUE(chooseUnit(sheet, entry));
        fillTenant(sheet, entry);
        // Set only after the pages are filled, so that the failure strikes the save and not the
        // steps leading to it.
        failOn(QLatin1String(c.table), QLatin1String(c.event));
        prompts.clear();
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList{"The tenant information could not be saved."}, prompts.texts());
        EXPECT_EQ(sheet->otherInformationPage(), sheet->tabs()->currentWidget());
        // Earlier statements of the same save had to be undone as well, not just the one that
        // failed.
        EXPECT_EQ(before, snapshot());

        clearFailures();
        prompts.clear();
        // Pressed again with nothing entered anew: the sheet must still hold the occupant, the
        // charges and the plate.
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(0, sheet->tabs()->currentIndex());
        // Exactly one tenancy for the unit: the failed attempt must not have left a second.
        EXPECT_EQ(QStringLiteral("1"),
                  count(QStringLiteral("tenant_unit"), QStringLiteral("unitid = %1").arg(entry.unit)));
        // A scheduled move-in keeps its charge waiting, so the ledger has none yet. The others
        // post 900 / 30 * 16 = 480 from 15 April.
        EXPECT_EQ(c.later ? QStringLiteral("0") : QStringLiteral("1"),
                  count(QStringLiteral("tenanthistory"),
                        QStringLiteral("Notes = 'Prorated 1st month rent' AND "
                                       "Amount = 480 AND TenantID = %1")
                            .arg(sheet->tenantId())));
    }
}

// A posting entered during a move-in waits for the save. The tenant's pages
// offer no Back to the unit choice; the list pane's modes lead there again,
// and another unit would leave the posting unposted: the user is asked
// first, the posting named. Yes loads the other unit without it; No keeps
// the unit and the posting, which the same unit loaded again keeps too and
// the save posts for the new tenant.
TEST_F(MoveInTest, APostingEnteredBeforeAnotherUnitIsPickedGoesOnlyWhenTheUserSaysSo)
{
    const QString asked = QStringLiteral(
        "The transactions entered for the move-in into unit 101 are posted only when the tenant is saved:\n\n"
        "Rent: $500.00\n\nIf another unit is loaded now, they will not be posted. Would you like to load it anyway?");
    MoveInEntry first;
    first.unit = units[0];
    MoveInEntry second;
    second.unit = units[1];
    // Yes comes first because that round saves nothing: unit 101 is still vacant and tenanthistory
    // still empty for the No round, which reads the whole table.
    for (const int answer : {ht::IDYES, ht::IDNO}) {
        SCOPED_TRACE(answer == ht::IDYES ? "yes" : "no");
        CTenantSheet* sheet = openWizard();
        ASSERT_NE(nullptr, sheet);
        ASSERT_TRUE(chooseUnit(sheet, first));
        auto* info = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
        ASSERT_NE(nullptr, info);
        // Supplies the amount to the transaction sheet that the click opens, so it must exist
        // before the click and stay in scope until after it.
        const ht::test::TransactionSheetAnswer sheetAnswer(
            ht::test::TransactionSheetAnswer::enter(QStringLiteral("500.00")));
        // Chooses "Rent" in place of a user, so that the click does not wait on an open menu.
        FooButton::setPopupHandler([](QMenu& menu) { return ht::test::chooseMenuPath(menu, QStringLiteral("Rent")); });
        auto* button = info->findChild<CTransactionButton*>(QStringLiteral("addTransaction"));
        ASSERT_NE(nullptr, button);
        // Given a known size so that the click at (10, 12) falls inside the button, whatever the
        // layout has done so far.
        button->resize(120, 24);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
        // The posting is only queued: there is no tenant to post it for until the save.
        ASSERT_EQ(1u, info->queuedTransactions().size());

        EXPECT_FALSE(sheet->backButton()->isEnabled());
        // With Back disabled, switching modes in the list pane is the way to reach the unit choice
        // again with the posting still queued.
        sheet->OnListPane(1, 1);
        sheet->OnListPane(1, 0);
        ASSERT_EQ(sheet->moveInPage, sheet->tabs()->currentWidget());
        prompts.clear();
        prompts.answerNext(answer);
        const bool loaded = chooseUnit(sheet, second);
        EXPECT_EQ(QStringList{asked}, prompts.texts());
        if (answer == ht::IDYES) {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(units[1], sheet->m_nRecord);
            EXPECT_TRUE(info->queuedTransactions().empty());
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(sheet->moveInPage, sheet->tabs()->currentWidget());
        // chooseUnit had already selected 102 in the box; after No it must show 101 again, in step
        // with the unit the sheet still holds.
        EXPECT_EQ(units[0], sheet->moveInPage->unitBox->GetData());
        EXPECT_EQ(units[0], sheet->m_nRecord);
        EXPECT_EQ(1u, info->queuedTransactions().size());

        // The same unit again: nothing to ask, the posting stays and the save posts it.
        prompts.clear();
        // Loading the unit already held raises no question, as nothing would be lost.
        ASSERT_TRUE(chooseUnit(sheet, first));
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(1u, info->queuedTransactions().size());
        fillTenant(sheet, first);
        sheet->finishButton()->click();
        const int tenant = sheet->tenantId();
        ASSERT_GT(tenant, 0);
        // The one row in the table is the queued posting, now under the new tenant's id and at the
        // full 500.00, as it is not prorated. The balance below follows from it.
        EXPECT_EQ((std::vector<QStringList>{{QString::number(tenant), "4", "500.00"}}),
                  rows(QStringLiteral("SELECT TenantID, Code, Amount FROM tenanthistory")));
        EXPECT_EQ(QStringLiteral("500.00"),
                  value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)));
    }
}

// A payment entered during the move-in is recorded only when the tenant is
// saved: no receipt stands for it before, none once the move-in is cancelled,
// and once saved its receipt is that of the posted payment, after the charge
// entered before it.
TEST_F(MoveInTest, AMoveInPaymentsReceiptFollowsItsPosting)
{
    // Takes the place of the receipt printer while in scope and records its calls, so receipts can
    // be counted and their contents read.
    const ht::test::RecordingStandIn printer{QStringLiteral("receipt_printer"),
                                             QStringLiteral("ht_test_receipt_printer")};
    // Starts from an empty record, so the counts below are of this test's receipts only.
    printer.calls().clear();
    MoveInEntry entry;
    entry.unit = units[2];
    // The receipt is expected to name "Lee, Ann", the tenant on the lease, so the occupant is
    // entered as primary.
    entry.primary = true;
    // The cancelled round goes first: it saves nothing, so the same unit is still vacant for the
    // saved one.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "cancelled");
        CTenantSheet* sheet = openWizard();
        ASSERT_NE(nullptr, sheet);
        ASSERT_TRUE(chooseUnit(sheet, entry));
        auto* info = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
        ASSERT_NE(nullptr, info);
        // The page names the unit moved into.
        EXPECT_EQ(units[2], info->unitBox->GetData());
        EXPECT_EQ(QStringLiteral("103"), info->unitBox->currentText());
        auto* button = info->findChild<CTransactionButton*>(QStringLiteral("addTransaction"));
        ASSERT_NE(nullptr, button);
        button->resize(120, 24);
        // The rent is entered before the payment, and each gets its own sheet answer, which ends
        // with its turn of the loop. Both wait in the queue in this order.
        for (const char* code : {"Rent", "Payment"}) {
            const ht::test::TransactionSheetAnswer sheetAnswer(
                ht::test::TransactionSheetAnswer::enter(QStringLiteral("500.00")));
            FooButton::setPopupHandler(
                [code](QMenu& menu) { return ht::test::chooseMenuPath(menu, QString::fromLatin1(code)); });
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
        }
        ASSERT_EQ(2u, info->queuedTransactions().size());
        EXPECT_TRUE(printer.calls().empty());
        if (!saved) {
            // Destroying the sheet unsaved stands for cancelling the move-in; its queued postings
            // go with it. Qt also takes the widget out of `host`.
            delete sheet;
            EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("tenanthistory")));
            EXPECT_TRUE(printer.calls().empty());
            continue;
        }
        fillTenant(sheet, entry);
        sheet->finishButton()->click();
        const int tenant = sheet->tenantId();
        ASSERT_GT(tenant, 0);
        const std::vector<QStringList> payment =
            rows(QStringLiteral("SELECT ID, Type FROM tenanthistory WHERE TenantID = %1 AND Code = 1").arg(tenant));
        ASSERT_EQ(1u, payment.size());
        // One receipt for two postings: the payment gets one, the rent charge does not.
        ASSERT_EQ(1u, printer.calls().size());
        const RecordedCall& receipt = printer.calls()[0];
        // The receipt refers to the ledger row by its id, which exists only once the payment is
        // posted; it could not have been printed earlier.
        EXPECT_EQ(payment[0][0].toInt(), receipt.recordId);
        EXPECT_EQ(units[2], receipt.mode);
        // Owing the rent before it, from the tenant on the lease, on the unit moved into.
        EXPECT_EQ((QStringList{"500.00", "500.00", "Elm Court", "103", "Lee, Ann", payment[0][1]}), receipt.texts);
    }
}

// The tenant file opened on a current tenant, then switched to a move-in from
// its list pane: the pages behind the move-in page list every unit of the
// property again and show the vacant unit moved into.
TEST_F(MoveInTest, AMoveInBegunInAFileOpenedForACurrentTenantShowsItsUnit)
{
    moveIn(units[0], QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
    CTenantSheet* sheet = openTenantFile(property, units[0]);
    ASSERT_NE(nullptr, sheet);
    CTenantPage* info = sheet->informationPage();
    ASSERT_EQ(info, sheet->tabs()->currentWidget());
    // Showing the parking page first makes it load for the current tenant, so the check at the end
    // proves that it followed the switch to unit 102.
    sheet->showPage(sheet->tabs()->indexOf(sheet->parking));
    sheet->OnListPane(1, 0);
    ASSERT_EQ(sheet->moveInPage, sheet->tabs()->currentWidget());
    MoveInEntry entry;
    entry.unit = units[1];
    ASSERT_TRUE(chooseUnit(sheet, entry));
    // Compared with all seven units: the occupied 101 is in the list too, unlike in the move-in
    // page's list of vacant units.
    EXPECT_EQ(int(units.size()), info->unitBox->count());
    EXPECT_EQ(units[1], info->unitBox->GetData());
    EXPECT_EQ(QStringLiteral("102"), info->unitBox->currentText());
    sheet->showPage(sheet->tabs()->indexOf(sheet->parking));
    EXPECT_EQ(QStringLiteral("102"), sheet->parking->unitBox->currentText());
}

TEST_F(MoveInTest, Screenshot)
{
    // Gives the list one open item to show. Its command is never run here.
    sql(QStringLiteral("INSERT INTO futureitems (Type, `Date`, DueDate, AptID, BuildingID, Done, Description, "
                       "FutureItems.SQL) VALUES (3, '2030-01-01', '2030-01-01', %1, %2, 0, 'Move Pine into unit', "
                       "'1SELECT 1;')")
            .arg(units[0])
            .arg(property));
    CTenantSheet* sheet = openWizard();
    ASSERT_NE(nullptr, sheet);
    CMoveIn* page = sheet->moveInPage;
    // Picks units[1] because units[0] has the scheduled move-in, which would make Next refuse.
    emit page->unitBox->activated(page->unitBox->SetCurSelData(units[1], 0));
    page->prorateRent->setChecked(true);
    emit page->showListLink->notifyParent(1);
    host.resize(900, 700);
    ht::test::saveScreenshot(&host, QStringLiteral("tenant_move_in_wizard"));
    // The header row and the one scheduled item.
    EXPECT_EQ(2, page->list->GetRowCount());
    // Checked before the click: a disabled Next would ignore it and the second picture would show
    // the wrong page.
    ASSERT_TRUE(sheet->nextButton()->isEnabled());
    sheet->nextButton()->click();
    ASSERT_EQ(sheet->informationPage(), sheet->tabs()->currentWidget());
    ht::test::saveScreenshot(&host, QStringLiteral("tenant_move_in_information"));
}

}  // namespace
