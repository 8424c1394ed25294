// The "Parking" page of the tenant file as the office works it, in the real
// sheet with its real information page: spots and lockers added, repriced,
// removed and scrolled, a locker taken from another tenant, the parking
// charge following the spots, all saved and opened again (released spots
// cleared); a failed statement in the save leaving every row as it was;
// "Make Form" through the legal-forms module with each log flag, and
// without the module or its export.

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/parking_page.h"
#include "modules/Mirolda/tenant_file/rent_tab.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/shown_form.h"
#include "tests/support/test_modules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>


namespace {

// Gives each test one property with two units and a tenant in each. A test adds its spots, lockers
// and forms by SQL first, because the page reads them when the file opens. It then works the
// widgets, presses Finish, and checks the result in the tables or in a file opened anew.
class ParkingPageTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // The tests count box items and read whole tables without a filter, so a locker or form
        // left from elsewhere would change the expected lists.
        for (const char* table : {"parking", "parking_building", "lockers", "lockers_buildings", "legalforms"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM chargetenant"));
        property = addProperty(QStringLiteral("Elm Court"));
        // The legal form box offers only forms of the property's province. The tests insert theirs
        // with Province 7, so this must be set before a file is opened.
        sql(QStringLiteral("UPDATE buildings SET Province = 7 WHERE ID = %1").arg(property));
        unit = addUnit(property, QStringLiteral("101"));
        neighbourUnit = addUnit(property, QStringLiteral("102"));
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
        neighbour = moveIn(neighbourUnit, QStringLiteral("Kiln"), QStringLiteral("Bo"), 600);
    }
    void TearDown() override
    {
        // The name that stands in for the module is set outside the fixture, so it is dropped
        // after each test. Otherwise a test that needs the real module would still get the
        // replacement.
        ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QString());
        MiroldaSessionTest::TearDown();
    }

    // A spot of the property, held by `holder` (0: free); its id.
    int addSpot(const QString& name, double price, int holder = 0, const QString& location = QStringLiteral("Outdoor"))
    {
        // The values go into the statement as plain text, so a name or location given here must
        // hold no quote. The car and licence are filled in so that a release can be seen to clear
        // them.
        sql(QStringLiteral("INSERT INTO parking (Name, BuildingID, TenantID, Price, Location, car, license) VALUES "
                           "('%1', %2, %3, %4, %5, 'old car', 'old licence')")
                .arg(name)
                .arg(property)
                .arg(holder > 0 ? QString::number(holder) : QStringLiteral("NULL"))
                .arg(price)
                .arg(location.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + location + QLatin1Char('\'')));
        // The highest id is taken for the new row's. That holds while ids grow and nothing else
        // inserts between the two statements.
        const int id = value(QStringLiteral("SELECT MAX(ID) FROM parking")).toInt();
        // A spot is tied to the property twice, by its BuildingID and by this link row. A locker
        // below has only its building_id.
        sql(QStringLiteral("INSERT INTO parking_building (buildingid, parkingid) VALUES (%1, %2)")
                .arg(property)
                .arg(id));
        return id;
    }
    // As with a spot, a holder of 0 is stored as NULL, which means nobody has the locker.
    int addLocker(const QString& name, double price, int holder = 0)
    {
        sql(QStringLiteral("INSERT INTO lockers (Name, building_id, tenantid, Price, Included) VALUES ('%1', %2, %3, "
                           "%4, 0)")
                .arg(name)
                .arg(property)
                .arg(holder > 0 ? QString::number(holder) : QStringLiteral("NULL"))
                .arg(price));
        return value(QStringLiteral("SELECT MAX(ID) FROM lockers")).toInt();
    }

    // The file opened on `unitId` from its command, Next pressed, and the parking page shown.
    CTenantSheet* openParking(int unitId)
    {
        CTenantSheet* sheet = openTenantFile(property, unitId);
        if (!sheet)
            return nullptr;
        // The index is looked up because the place of the page among the tabs is not fixed here.
        // The check that follows turns a page that did not come to the front into null, which the
        // caller's ASSERT_NE reports.
        sheet->showPage(sheet->tabs()->indexOf(sheet->parking));
        return sheet->tabs()->currentWidget() == sheet->parking ? sheet : nullptr;
    }
    // The names the rows show, empty rows left out.
    static QStringList shownRows(CTenantInfo3* page)
    {
        QStringList names;
        // The page has two rows of widgets however many records there are; further records are
        // reached by scrolling. isVisibleTo asks about the row itself, so the answer does not
        // depend on whether the window is on screen.
        for (int index = 0; index < 2; ++index)
            if (page->row(index).name->isVisibleTo(page))
                names << page->row(index).name->text();
        return names;
    }
    static QStringList boxItems(QComboBox* box)
    {
        QStringList items;
        for (int row = 0; row < box->count(); ++row)
            items << box->itemText(row);
        return items;
    }
    static void pick(QComboBox* box, const QString& text)
    {
        // Matching the start lets the item carry more text after the name. Without a match
        // findText gives -1, which leaves the box with no selection.
        box->setCurrentIndex(box->findText(text, Qt::MatchStartsWith));
    }
    // The user picks the form at `index` from the list.
    static void chooseForm(CTenantInfo3* page, int index)
    {
        // setCurrentIndex alone does not send activated, which Qt keeps for a choice made by the
        // user. The page enables "Make Form" on that signal, so it is sent by hand on the next
        // line.
        page->legalFormBox()->setCurrentIndex(index);
        emit page->legalFormBox()->activated(index);
    }

    // Row ids filled by SetUp. The two tenants are ids in tenantinfo, and the same ids stand as
    // holder in parking and lockers.
    int property = 0, unit = 0, neighbourUnit = 0, tenant = 0, neighbour = 0;
};

// Takes one file through a whole round: A1 is released, B2 is added and edited, L2 is taken from
// the neighbour, then all is saved and read back from the tables and from a new sheet.
TEST_F(ParkingPageTest, SpotsAndLockersAreAssignedEditedSavedAndOpenAgain)
{
    // The three spots cover the three cases the page must tell apart: held by this tenant, free,
    // and held by somebody else.
    const int a = addSpot(QStringLiteral("A1"), 10, tenant);
    const int b = addSpot(QStringLiteral("B2"), 20);
    addSpot(QStringLiteral("C3"), 30, neighbour);
    addLocker(QStringLiteral("L1"), 5);
    const int l2 = addLocker(QStringLiteral("L2"), 7, neighbour);

    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo3* page = sheet->parking;
    // The neighbour's spot is not offered; the tenant's own is in the rows.
    EXPECT_EQ(QStringList{"A1"}, shownRows(page));
    EXPECT_EQ(1, boxItems(page->spotBox()).filter(QStringLiteral("B2")).size());
    EXPECT_EQ(0, boxItems(page->spotBox()).filter(QStringLiteral("C3")).size());

    // A1 is in the rows and C3 belongs to the neighbour, so B2 is the only item left and index 0
    // is sure to be B2.
    ASSERT_EQ(1, page->spotBox()->count());
    page->spotBox()->setCurrentIndex(0);
    page->addButton()->click();
    EXPECT_EQ((QStringList{"A1", "B2"}), shownRows(page));
    // An assigned spot leaves the box at once, before any save, so it cannot be added twice.
    EXPECT_EQ(0, page->spotBox()->count());
    // B2 is edited while it stands in the second row. The removal of A1 further down changes which
    // rows are in use, so these edits have to come first.
    const CTenantInfo3::Row& added = page->row(1);
    added.price->setText(QStringLiteral("25.5"));
    added.included->click();
    added.plate->setText(QStringLiteral("ABC 123"));
    // The location is chosen as a user would choose it: the index is set, then activated is sent
    // by hand, because setting the index does not send it.
    added.location->setCurrentIndex(added.location->findText(QStringLiteral("Garage")));
    emit added.location->activated(added.location->currentIndex());
    // The apostrophe here and the backslash in the next field have a special meaning inside an SQL
    // string. The check after the save wants both back unchanged.
    added.car->setText(QStringLiteral("O'Brien's van"));
    added.other->setText(QStringLiteral("back \\ left"));

    // The answer is queued before the click, because the question comes up and must be answered
    // while the click is still being handled.
    prompts.answerNext(ht::IDYES);
    page->row(0).remove->click();
    EXPECT_EQ(QStringList{"Are you sure you would like to remove this tenant from A1?"}, prompts.texts());
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(ht::PromptIcon::None, prompts.shown()[0].icon);
    EXPECT_EQ(QStringLiteral("Question!"), prompts.shown()[0].caption);
    EXPECT_EQ(QStringList{"B2"}, shownRows(page));
    // The released spot can be chosen again straight away, although the table still names this
    // tenant until the file is saved.
    EXPECT_EQ(1, boxItems(page->spotBox()).filter(QStringLiteral("A1")).size());

    // Lockers: every locker of the property, the neighbour's too, which moves to this tenant.
    page->tabBar()->setCurrentIndex(1);
    // The second tab shows the lockers in the same two rows. The tenant holds none yet, so both
    // are empty even though B2 is still assigned on the first tab.
    EXPECT_EQ(QStringList(), shownRows(page));
    EXPECT_EQ(2, page->lockerBox()->count());
    pick(page->lockerBox(), QStringLiteral("L2"));
    page->addButton()->click();
    EXPECT_EQ(QStringList{"L2"}, shownRows(page));
    // A locker has no place or car, so the rows hide those fields on this tab.
    EXPECT_FALSE(page->row(0).location->isVisibleTo(page));
    EXPECT_FALSE(page->row(0).car->isVisibleTo(page));
    page->row(0).price->setText(QStringLiteral("8"));

    // The removal question is still in the record. It is cleared so that the empty list after
    // Finish shows that the save itself asked nothing.
    prompts.clear();
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    // For a spot without a tenant the query blanks price and Included itself, so only the last
    // column says something about A1: the old licence and car must be gone. For B2 that column
    // joins plate, location, car and other with bars, and the typed 25.5 comes back as 25.50.
    EXPECT_EQ((std::vector<QStringList>{{"A1", "", "", "", ""},
                                        {"B2", QString::number(tenant), "25.50", "1",
                                         "ABC 123|Garage|O'Brien's van|back \\ left"}}),
              rows(QStringLiteral("SELECT Name, IFNULL(TenantID, ''), IF(TenantID IS NULL, '', Price), IF(TenantID "
                                  "IS NULL, '', Included), IF(TenantID IS NULL, CONCAT(license, car, other), "
                                  "CONCAT_WS('|', LicensePlate, Location, car, other)) FROM parking WHERE ID IN "
                                  "(%1, %2) ORDER BY Name")
                       .arg(a)
                       .arg(b)));
    // L1 was offered but not chosen and stays free. L2 changes from the neighbour to this tenant
    // without being released first.
    EXPECT_EQ((std::vector<QStringList>{{"L1", ""}, {"L2", QString::number(tenant)}}),
              rows(QStringLiteral("SELECT Name, IFNULL(tenantid, '') FROM lockers ORDER BY Name")));
    EXPECT_EQ(QStringLiteral("8.00"), value(QStringLiteral("SELECT Price FROM lockers WHERE ID = %1").arg(l2)));

    // A second sheet reads the tables again, so this checks loading as well as saving. B2 is now
    // the tenant's only spot and stands in the first row.
    CTenantSheet* reopened = openParking(unit);
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ(QStringList{"B2"}, shownRows(reopened->parking));
    EXPECT_EQ(QStringLiteral("25.50"), reopened->parking->row(0).price->text());
    EXPECT_EQ(QStringLiteral("Garage"), reopened->parking->row(0).location->currentText());
    EXPECT_EQ(QStringLiteral("O'Brien's van"), reopened->parking->row(0).car->text());
    reopened->parking->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(QStringList{"L2"}, shownRows(reopened->parking));
}

// Checks the scroll bar with one record more than there are rows. The offset of the first row
// shown is worked out differently for lines, the thumb and pages, so each kind of step is tried
// from a known position.
TEST_F(ParkingPageTest, ThreeSpotsScrollTwoRowsAtATime)
{
    for (const char* name : {"P1", "P2", "P3"})
        addSpot(QString::fromLatin1(name), 10, tenant);
    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo3* page = sheet->parking;
    ASSERT_TRUE(page->scrollBar()->isVisibleTo(page));
    EXPECT_EQ(2, page->scrollBar()->pageStep());
    // The range runs to 2, although with three records and two rows the offset that still fills
    // both rows is 3 - 2 = 1. The steps below show which actions stop at 1 and which reach 2.
    EXPECT_EQ(2, page->scrollBar()->maximum());
    EXPECT_EQ((QStringList{"P1", "P2"}), shownRows(page));
    QScrollBar* bar = page->scrollBar();
    // By lines and by the thumb the rows stop with the last two shown.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ((QStringList{"P2", "P3"}), shownRows(page));
    // The first step moved the offset from 0 to 1. This one would go to 2 and leave a row empty,
    // so the rows stay as they are.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ((QStringList{"P2", "P3"}), shownRows(page));
    bar->setSliderPosition(0);
    EXPECT_EQ((QStringList{"P1", "P2"}), shownRows(page));
    // Position 2 is within the bar's range, but the thumb is held to the same last full view as
    // the line steps, so P2 and P3 are shown.
    bar->setSliderPosition(2);
    EXPECT_EQ((QStringList{"P2", "P3"}), shownRows(page));
    // A page down goes a page on while it stays in the range, else back to the range's end less a page.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // From P2 a page further would pass the maximum of 2, so the offset becomes 2 - 2 = 0 and the
    // first two records are shown.
    EXPECT_EQ((QStringList{"P1", "P2"}), shownRows(page));
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // From offset 0 a page on is 0 + 2 = 2, which is still in the range. Only the third record is
    // left to show, and the second row stays empty.
    EXPECT_EQ(QStringList{"P3"}, shownRows(page));
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ((QStringList{"P1", "P2"}), shownRows(page));
    // The bar's own Bottom and Top leave the rows as they are.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ((QStringList{"P1", "P2"}), shownRows(page));
    // One line down from P1 gives P2 and P3, which also shows that Bottom did not move the offset
    // unseen. Top then leaves that view alone.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ((QStringList{"P2", "P3"}), shownRows(page));

    // A removal while scrolled shows the first records again.
    page->scrollBar()->setValue(1);
    prompts.answerNext(ht::IDYES);
    // With the offset at 1 the first row is P2, so P2 is the one released. P1 and P3 remain, shown
    // from the first record on.
    page->row(0).remove->click();
    EXPECT_EQ((QStringList{"P1", "P3"}), shownRows(page));
    // Two records fit in two rows, so the bar is no longer needed and hides.
    EXPECT_FALSE(page->scrollBar()->isVisibleTo(page));
    // No answers No: the spot stays.
    prompts.answerNext(ht::IDNO);
    page->row(0).remove->click();
    EXPECT_EQ((QStringList{"P1", "P3"}), shownRows(page));
}

// Follows the charge from a typed amount, through the sum of the spot prices, to the ParkingCharge
// and AutoSetParking columns and back into a new sheet.
TEST_F(ParkingPageTest, ParkingChargeFollowsTheSpotsIntoTheTenantRow)
{
    // A spot whose location was never set keeps none.
    const int a = addSpot(QStringLiteral("A1"), 10, tenant, QString());
    addSpot(QStringLiteral("B2"), 20.25);
    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo3* page = sheet->parking;
    // The sheet hands out the page under a more general type. The cast gives null if it is another
    // kind of page, and the assertion then stops the test before the pointer is used.
    auto* info = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
    ASSERT_NE(nullptr, info);
    // The tenant already holds a spot priced at 10, yet the charge is 0.00: prices count only once
    // the box for following the spots is ticked.
    EXPECT_EQ(QStringLiteral("0.00"), page->parkingChargeEdit()->text());

    // Typed by hand it reaches the rent tab at once.
    page->parkingChargeEdit()->setText(QStringLiteral("12.5"));
    EXPECT_EQ(12.5, info->parkingCharge().parking);

    // Ticking the box replaces the typed 12.5 with the sum of the spots, here 10 for A1 alone, and
    // locks the field so that typing cannot disagree with the sum.
    page->followsSpotsBox()->click();
    EXPECT_EQ(QStringLiteral("10.00"), page->parkingChargeEdit()->text());
    EXPECT_FALSE(page->parkingChargeEdit()->isEnabled());
    ASSERT_EQ(1, page->spotBox()->count());
    page->spotBox()->setCurrentIndex(0);
    page->addButton()->click();
    // Adding B2 recalculates at once: 10 + 20.25 = 30.25.
    EXPECT_EQ(QStringLiteral("30.25"), page->parkingChargeEdit()->text());
    // A price edited in a row counts as well, without a save: 10 + 15 = 25.
    page->row(1).price->setText(QStringLiteral("15"));
    EXPECT_EQ(QStringLiteral("25.00"), page->parkingChargeEdit()->text());
    EXPECT_EQ(25.0, page->GetParkingTotal());

    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    // Both the amount and the choice to follow the spots are stored. Without the flag the reopened
    // file would show the right sum but no longer keep it up to date.
    EXPECT_EQ(
        (QStringList{"25.00", "1"}),
        rows(QStringLiteral("SELECT ParkingCharge, AutoSetParking FROM tenantinfo WHERE ID = %1").arg(tenant)).at(0));
    // IFNULL makes a NULL visible as 'none'. An empty text or a default location written by the
    // save would show up here as something else.
    EXPECT_EQ(QStringLiteral("none"),
              value(QStringLiteral("SELECT IFNULL(Location, 'none') FROM parking WHERE ID = %1").arg(a)));

    CTenantSheet* reopened = openParking(unit);
    ASSERT_NE(nullptr, reopened);
    EXPECT_TRUE(reopened->parking->followsSpotsBox()->isChecked());
    EXPECT_EQ(QStringLiteral("25.00"), reopened->parking->parkingChargeEdit()->text());
}

// The page shows the parking state of the tenant the sheet holds now: the
// check box the previous tenant left ticked does not carry over to the next one.
TEST_F(ParkingPageTest, AnotherTenantLoadedUnderThePageKeepsItsOwnFollowsSpotsChoice)
{
    // The neighbour's stored charge of 25 differs from the price of C3, which is 30. A tick
    // carried over from the first tenant would therefore change the amount as well as the box.
    addSpot(QStringLiteral("A1"), 10, tenant);
    addSpot(QStringLiteral("C3"), 30, neighbour);
    sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 10, AutoSetParking = 1 WHERE ID = %1").arg(tenant));
    sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 25, AutoSetParking = 0 WHERE ID = %1").arg(neighbour));
    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo3* page = sheet->parking;
    ASSERT_TRUE(page->followsSpotsBox()->isChecked());

    prompts.answerNext(ht::IDNO);
    // SetCurSelData selects the item by unit id, and its result serves as the index for the
    // signal. Sending activated is what makes the sheet load the other tenant.
    emit page->unitBox->activated(page->unitBox->SetCurSelData(neighbourUnit, 0));
    EXPECT_EQ(QStringList{"C3"}, shownRows(page));
    EXPECT_FALSE(page->followsSpotsBox()->isChecked());
    EXPECT_TRUE(page->parkingChargeEdit()->isEnabled());
    auto* info = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
    ASSERT_NE(nullptr, info);
    // The information page keeps its own copy of the choice, so it has to change along with the
    // check box.
    EXPECT_FALSE(info->parkingCharge().followsSpots);

    // The sheet now stands for the neighbour, so this save writes the neighbour's row. A leftover
    // tick would be stored there as 1.
    sheet->finishButton()->click();
    EXPECT_EQ(QStringLiteral("0"),
              value(QStringLiteral("SELECT AutoSetParking FROM tenantinfo WHERE ID = %1").arg(neighbour)));
}

// Another tenant loaded under the page keeps its stored parking charge: the
// previous tenant's spot or typed charge, still on the page while the sheet
// loads, is not taken over and saved on the new one.
TEST_F(ParkingPageTest, AnotherTenantLoadedUnderThePageKeepsItsOwnParkingCharge)
{
    // The neighbour has no spots. A charge taken over from the first tenant would be 10 and one
    // summed from spots would be 0, so 25 can only be the stored amount.
    addSpot(QStringLiteral("A1"), 10, tenant);
    sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 25, AutoSetParking = 0 WHERE ID = %1").arg(neighbour));
    // The first pass has a charge that stands on its own, the second one that follows the spots.
    // The first tenant shows 10.00 either way, because A1 costs the same as the stored amount.
    for (const int followsSpots : {0, 1}) {
        SCOPED_TRACE(followsSpots);
        sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 10, AutoSetParking = %1 WHERE ID = %2")
                .arg(followsSpots)
                .arg(tenant));
        CTenantSheet* sheet = openParking(unit);
        ASSERT_NE(nullptr, sheet);
        CTenantInfo3* page = sheet->parking;
        ASSERT_EQ(QStringLiteral("10.00"), page->parkingChargeEdit()->text());

        prompts.answerNext(ht::IDNO);
        emit page->unitBox->activated(page->unitBox->SetCurSelData(neighbourUnit, 0));
        EXPECT_EQ(QStringLiteral("25.00"), page->parkingChargeEdit()->text());
        sheet->finishButton()->click();
        // The table is read after the save because a wrong charge could pass from the page to the
        // neighbour's row even when the field looks right.
        EXPECT_EQ(QStringLiteral("25.00"),
                  value(QStringLiteral("SELECT ParkingCharge FROM tenantinfo WHERE ID = %1").arg(neighbour)));
    }
}

// Changes the tenant row, a spot and a locker in one file and lets one of the statements fail, so
// that the save must take back whatever it had already written.
TEST_F(ParkingPageTest, AStatementThatFailsInTheSaveLeavesEveryRowAsItWas)
{
    const int a = addSpot(QStringLiteral("A1"), 10, tenant);
    addSpot(QStringLiteral("B2"), 20);
    const int locker = addLocker(QStringLiteral("L1"), 5, neighbour);
    // Puts the three tables the save writes into one list of rows. The empty texts fill up the
    // fifth column, since every part of a UNION needs the same number of columns.
    const auto state = [this] {
        return rows(QStringLiteral("SELECT 'spot', Name, IFNULL(TenantID, ''), Price, car FROM parking UNION ALL "
                                   "SELECT 'locker', Name, IFNULL(tenantid, ''), Price, '' FROM lockers UNION ALL "
                                   "SELECT 'tenant', ID, ParkingCharge, AutoSetParking, '' FROM tenantinfo"));
    };
    const auto before = state();

    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo3* page = sheet->parking;
    // One edit for each table: the tick changes tenantinfo, B2 changes parking, and L1 moves over
    // from the neighbour in lockers.
    page->followsSpotsBox()->click();
    page->spotBox()->setCurrentIndex(0);
    page->addButton()->click();
    page->tabBar()->setCurrentIndex(1);
    page->lockerBox()->setCurrentIndex(0);
    page->addButton()->click();
    // The fault is set only after the sheet is open and edited, and it strikes updates of lockers
    // alone.
    failOn(QStringLiteral("lockers"), QStringLiteral("UPDATE"));
    prompts.answerNext(ht::IDOK);
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList{"The tenant information could not be saved."}, prompts.texts());
    EXPECT_EQ(before, state());
    // The tables go back but the page does not: it still holds both spots and the locker, so the
    // user can try again without entering them anew.
    EXPECT_EQ(2u, page->spots().size());
    ASSERT_EQ(1u, page->lockers().size());
    EXPECT_EQ(locker, page->lockers().front().ID);

    // Once the fault is gone the same file saves whole.
    clearFailures();
    prompts.clear();
    // The second press saves the edits kept on the page, with nothing typed again.
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QString::number(tenant), value(QStringLiteral("SELECT tenantid FROM lockers WHERE ID = %1").arg(locker)));
    EXPECT_EQ(QString::number(tenant), value(QStringLiteral("SELECT TenantID FROM parking WHERE ID = %1").arg(a)));
}

// Replaces the forms module with a recorder and checks what "Make Form" passes to it for every
// combination of log place and log box.
TEST_F(ParkingPageTest, MakeFormFillsTheChosenFormWithTheLogFlags)
{
    // Another province's form stays out of this property's box.
    sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province) VALUES ('N4', 7), ('N12', 7), ('TAL-1', 11)"));
    const int n4 = value(QStringLiteral("SELECT ID FROM legalforms WHERE PDFName = 'N4'")).toInt();
    // The recorder has to be in place before the button is pressed, and it stays alive until the
    // end of the test because calls refers to its list.
    const ht::test::RecordingStandIn pelmira(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
    ASSERT_TRUE(pelmira);
    std::vector<RecordedCall>& calls = pelmira.calls();
    calls.clear();

    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo3* page = sheet->parking;
    // TAL-1 belongs to province 11 and is left out. The box is not in text order, which would put
    // N12 before N4, so index 0 is N4 below.
    EXPECT_EQ((QStringList{"N4", "N12"}), boxItems(page->legalFormBox()));
    EXPECT_FALSE(page->makeFormButton()->isEnabled());
    // A selection the program makes is not the user's choice.
    page->legalFormBox()->SetCurSelData(n4, 0);
    EXPECT_FALSE(page->makeFormButton()->isEnabled());
    chooseForm(page, 0);
    ASSERT_TRUE(page->makeFormButton()->isEnabled());

    // The expected flags are twice the place plus one if the log box is ticked: "Pending Forms"
    // with the log gives 2 + 1 = 3.
    const struct {
        int place;  // 0 "Tenant File", 1 "Pending Forms"
        bool log;
        int flags;
    } cases[] = {{0, false, 0}, {0, true, 1}, {1, false, 2}, {1, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The list is emptied in each pass, so that exactly one call has to come from this click.
        calls.clear();
        page->logPlaceBox()->setCurrentIndex(c.place);
        page->logBox()->setChecked(c.log);
        page->makeFormButton()->click();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(QStringLiteral("LegalForm"), calls[0].function);
        EXPECT_EQ(c.flags, calls[0].mode);
        EXPECT_EQ(tenant, calls[0].recordId);
        EXPECT_EQ(&session, calls[0].session);
        // The form is passed by its id as text, not by its name.
        EXPECT_EQ((QStringList{QString::number(n4), "open", "1", "1"}), calls[0].texts);
    }
    EXPECT_EQ(QStringList(), prompts.texts());
}

// Runs the same button with no recorder in place, so the form is really filled and handed to the
// frame to be shown.
TEST_F(ParkingPageTest, MakeFormWithTheLegalFormsModuleShowsTheFilledFormInItsView)
{
    // The statement goes to sql without arg(), so the percent sign in the PDF text is left as it
    // is.
    sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province, PDFFile) VALUES ('N4', 7, '%PDF-1.4 N4')"));
    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    CTenantInfo3* page = sheet->parking;
    chooseForm(page, 0);
    page->logBox()->setChecked(true);
    // Opening the file may already have sent requests to the frame, so the form is expected as
    // exactly one more than this count.
    const std::size_t before = frame.requests.size();
    page->makeFormButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(before + 1, frame.requests.size());
    const EXPORTMENU& shown = frame.requests.back();
    const ht::FdfData fdf = ht::test::shownForm(shown);
    // The tenant was moved in with last name Hart and first name Ida; the form wants them in the
    // other order and in capitals.
    EXPECT_EQ(QStringList{"IDA HART"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nftenant_name")));
    EXPECT_EQ(1, shown.building_id);  // open for review
    // With the log box ticked, a note is written for the tenant, and the view is given that note's
    // id as its record.
    EXPECT_EQ(value(QStringLiteral("SELECT ID FROM notes WHERE TableID = 5000 AND RecordID = %1").arg(tenant)).toInt(),
              shown.record_id);
}

TEST_F(ParkingPageTest, WithoutTheLegalFormsModuleOrItsExportTheUserIsToldAndNothingRuns)
{
    sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province) VALUES ('N4', 7)"));
    // The stand-in without LegalForm stands for a module of an older make; the other name for none at all.
    const std::pair<const char*, const char*> cases[] = {
        {"ht_test_notes", "Cannot load function LegalForm"},
        {"ht_test_no_such_module", "Invalid handle to DLL. Cannot load LegalForm"},
    };
    for (const auto& [standIn, told] : cases) {
        SCOPED_TRACE(standIn);
        ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QString::fromLatin1(standIn));
        CTenantSheet* sheet = openParking(unit);
        ASSERT_NE(nullptr, sheet);
        // The form can still be chosen and the button pressed without a usable module. The lack is
        // found only at the click, and then told once.
        chooseForm(sheet->parking, 0);
        prompts.clear();
        prompts.answerNext(ht::IDOK);
        sheet->parking->makeFormButton()->click();
        EXPECT_EQ(QStringList{told}, prompts.texts());
    }
}

// Checks the merge fields the page adds: each value is filed under its own name and under its menu
// id, and each gets an entry in the unit menu.
TEST_F(ParkingPageTest, MergeFieldsNameTheSpotsAndCountThemByLocation)
{
    // Two garage spots, one outdoor and one without a location, and none covered, so that the
    // counts differ enough to show a mix-up.
    addSpot(QStringLiteral("A1"), 10, tenant, QStringLiteral("Garage"));
    addSpot(QStringLiteral("B2"), 10, tenant, QStringLiteral("Outdoor"));
    addSpot(QStringLiteral("C3"), 10, tenant, QString());
    addSpot(QStringLiteral("D4"), 10, tenant, QStringLiteral("Garage"));
    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    ht::FieldMap values;
    QMenu unitMenu;
    MergeMenuContext context;
    // The context only points to the map and the menu. Both are locals of the test and must live
    // through the call.
    context.values = &values;
    context.popups[QStringLiteral("unit")] = &unitMenu;
    context.nextId = 40;
    // The row passed is empty, so the names and counts have to come from the spots the page holds.
    sheet->parking->AddMergeFields(CRow(), &context);

    const struct {
        const char* key;
        const char* value;
        const char* label;
    } fields[] = {
        {"Parking", "A1, B2, C3, D4", "&Parking Spots"},
        {"Number Parking", "4", "Total Nu&mber Parking Spaces"},
        {"Number Inside Parking", "1", "Number &Inside Parking Space"},  // the spot without a place
        {"Number Outside Parking", "1", "Number &Outside Parking Spaces"},
        {"Number Covered Parking", "0", "Number &Covered Parking Spaces"},
        {"Number Garage Parking", "2", "Number &Garage Parking Spaces"},
    };
    ASSERT_EQ(6, unitMenu.actions().size());
    // Six fields use the ids 40 to 45, and the next free one is left for whoever adds fields after
    // this page.
    EXPECT_EQ(46, context.nextId);
    // The table is in menu order, so the place gives the id: the third field, "Number Inside
    // Parking", is at 2, has id 42 and is also found as "MENU_42".
    for (int at = 0; at < 6; ++at) {
        SCOPED_TRACE(fields[at].key);
        EXPECT_EQ(QString::fromLatin1(fields[at].value), values.value(QString::fromLatin1(fields[at].key)));
        EXPECT_EQ(QString::fromLatin1(fields[at].value), values.value(QStringLiteral("MENU_%1").arg(40 + at)));
        EXPECT_EQ(QString::fromLatin1(fields[at].label), unitMenu.actions().at(at)->text());
        EXPECT_EQ(40 + at, unitMenu.actions().at(at)->data().toInt());
    }

    // A tenant without spots: no names, a count of 0.
    sql(QStringLiteral("UPDATE parking SET TenantID = NULL"));
    // The file is opened again because the first sheet still holds the four spots it read earlier.
    CTenantSheet* none = openParking(unit);
    ASSERT_NE(nullptr, none);
    values.clear();
    // Without a unit menu the values must still be filled in; the menu entries are an extra.
    context.popups.clear();
    none->parking->AddMergeFields(CRow(), &context);
    EXPECT_EQ(QString(), values.value(QStringLiteral("Parking")));
    EXPECT_EQ(QStringLiteral("0"), values.value(QStringLiteral("Number Parking")));
}

TEST_F(ParkingPageTest, Screenshots)
{
    addSpot(QStringLiteral("A1"), 10, tenant, QStringLiteral("Indoor"));
    addSpot(QStringLiteral("B2"), 20, tenant, QStringLiteral("Covered"));
    addSpot(QStringLiteral("C3"), 30);
    addLocker(QStringLiteral("L1"), 5, tenant);
    sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province) VALUES ('N4', 7)"));
    CTenantSheet* sheet = openParking(unit);
    ASSERT_NE(nullptr, sheet);
    // A set size keeps the picture the same from run to run.
    sheet->resize(820, 640);
    EXPECT_EQ((QStringList{"A1", "B2"}), shownRows(sheet->parking));
    ht::test::saveScreenshot(sheet, QStringLiteral("tenant_parking_spots"));
    sheet->parking->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(QStringList{"L1"}, shownRows(sheet->parking));
    ht::test::saveScreenshot(sheet, QStringLiteral("tenant_parking_lockers"));
}

// Lockers that could not be read are not taken for none: the user is told, and
// the save that would release what the tenant holds is refused.
TEST_F(ParkingPageTest, AssignmentsThatCouldNotBeReadAreNeitherReleasedNorSaved)
{
    const int spot = addSpot(QStringLiteral("A1"), 10, tenant);
    const int locker = addLocker(QStringLiteral("L1"), 5, tenant);
    // Reads who holds what from both tables, so a release of either kind would show in the
    // comparison.
    const auto held = [this] {
        return rows(QStringLiteral("SELECT 'spot', ID, IFNULL(TenantID, '') FROM parking UNION ALL SELECT 'locker', "
                                   "ID, IFNULL(tenantid, '') FROM lockers"));
    };
    const auto before = held();
    recordProblemReports();
    // With the table renamed, reading the lockers fails while the parking spots can still be read.
    // That is the case in which an empty list could be taken for "holds none".
    sql(QStringLiteral("RENAME TABLE lockers TO lockers_away"));
    CTenantSheet* sheet = openParking(unit);
    // The name is put back before the first assertion. A failed ASSERT leaves the test at once,
    // and the tests after it would then find no lockers table.
    sql(QStringLiteral("RENAME TABLE lockers_away TO lockers"));
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(QStringList{"The tenant's parking spots and lockers could not be read; the tenant information cannot be "
                          "saved until the tenant file is opened again."},
              prompts.texts());

    prompts.clear();
    // The whole save is refused, the spots included, although those were read. The table is there
    // again by now, so the refusal comes from the failed read and not from a new error.
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList{"The tenant information could not be saved."}, prompts.texts());
    EXPECT_EQ(before, held());
    EXPECT_EQ(QString::number(tenant), value(QStringLiteral("SELECT tenantid FROM lockers WHERE ID = %1").arg(locker)));
    EXPECT_EQ(QString::number(tenant), value(QStringLiteral("SELECT TenantID FROM parking WHERE ID = %1").arg(spot)));
}

}  // namespace
