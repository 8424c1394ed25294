// The tenant file as the office works it, with a small information page in
// place of the real ones: opened from the ribbon and by its commands, a
// property and unit picked, Next loading the tenant, the wizard's buttons and
// Back, the save in one transaction (a statement made to fail leaves the
// database and the pages as they were), the right to save, and the page
// chosen by the unit's style type.

#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_values.h"
#include "core/tenants/mirolda_exports.h"
#include "modules/Mirolda/mirolda_ribbon.h"
#include "modules/Mirolda/moves/future_tenant_pages.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/other_info_page.h"
#include "modules/Mirolda/tenant_file/parking_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/ribbon_bar.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

// C linkage leaves the parameter types out of the symbol, so the linker cannot notice a mismatch.
// These declarations must be kept in step with the definitions by hand.
extern "C" void EditTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);
extern "C" void ViewTenant(DBPERM* session, QWidget* frame, int tenantId, int);
extern "C" void MoveInWizard(DBPERM* session, QWidget* frame, int mode, int buildingId);
extern "C" void AddTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

// The tenancy whose occupants name no primary occupant, so no e-mail address.
int tenantWithoutPrimary = 0;

// Shows and writes one charge, and writes the occupants' charge after the tenant row.
class StandInInfoPage : public CTenantPage, public mirolda::InformationPageLink {
public:
    // The property and unit boxes belong to the base page, whose constructor has already run here,
    // so the layout can take them. `commercial` records which kind of page the sheet asked for.
    explicit StandInInfoPage(bool isCommercial)
        : CTenantPage(0, QStringLiteral("Main Information")), commercial(isCommercial), rentEdit(new QLineEdit(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(propertyBox);
        layout->addWidget(unitBox);
        layout->addWidget(rentEdit);
    }

    // Fills the members only; the edit box follows with UpdateData(false). An empty row resets
    // both to 0, so a unit without a tenant does not keep the previous tenant's rent.
    bool MakeFromRow(CRow row) override
    {
        loadedTenant = row.IsEmpty() ? 0 : row("ID").intVal();
        rent = row.IsEmpty() ? 0.0 : row("RentCharge").doubleVal();
        return true;
    }
    bool UpdateData(bool save) override
    {
        // The flag gives the direction: true reads the box into `rent`, false writes `rent` to the
        // box with two decimals, so 1000 shows as "1000.00". Typed text that is not a number
        // becomes 0.
        if (save)
            rent = rentEdit->text().toDouble();
        else
            rentEdit->setText(QString::number(rent, 'f', 2));
        return true;
    }
    bool OnInitDialog() override
    {
        CTenantPage::OnInitDialog();
        UpdateData(false);
        return true;
    }
    // Starts with a comma because the sheet appends it to the column list of its own UPDATE of the
    // tenant row.
    ht::SqlFragment GetWriteData() override { return ht::trustedSql(", RentCharge = ") + ht::sqlNumber(rent, 2); }
    bool AfterSave() override
    {
        // Joins the sheet's transaction.
        ht::TransactionScope scope(*m_pDB);
        // The commit is reached only if the update ran. A failure of either returns false, which
        // tells the sheet that the save as a whole has failed.
        return scope.run(ht::trustedSql("UPDATE people SET Charge = ") + ht::sqlNumber(rent, 2)
                         + ht::trustedSql(" WHERE TenantID = ") + ht::sqlNumber(m_nTenant))
               && scope.commit();
    }

    void setPendingPerson(int personId) override { pendingPerson = personId; }
    bool sameUnit() const override { return true; }
    // Kept so that a test can see which of several scheduled move-outs the load handed over.
    void setFutureMoveOut(const COleDateTime& date) override { futureMoveOut = date; }
    void resetRentTab() override { ++rentTabResets; }
    void reloadFutureChanges() override {}
    QString primaryOccupantEmail() const override
    {
        // The address is made from the tenant's ID, so a test can tell whose it is. No tenant, or
        // the one named by tenantWithoutPrimary, gives an empty string.
        return loadedTenant > 0 && loadedTenant != tenantWithoutPrimary
                   ? QStringLiteral("tenant%1@example.com").arg(loadedTenant)
                   : QString();
    }
    bool mayDropQueuedPostings(int) override { return true; }

    bool commercial;
    QLineEdit* rentEdit;
    double rent = 0;
    int loadedTenant = 0;
    int pendingPerson = -1;
    int rentTabResets = 0;
    COleDateTime futureMoveOut;
};

// A plain function, since its address is what setInformationPageMaker() is given.
CTenantPage* makeStandIn(bool commercial) { return new StandInInfoPage(commercial); }

class TenantSheetTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Remembered before it is replaced, because the maker is set globally and TearDown() has
        // to put it back for tests that follow in the same process.
        previousMaker = mirolda::informationPageMaker();
        mirolda::setInformationPageMaker(&makeStandIn);
        property = addProperty(QStringLiteral("Elm Court"));
        unitA = addUnit(property, QStringLiteral("101"));
        unitB = addUnit(property, QStringLiteral("102"));
        vacant = addUnit(property, QStringLiteral("103"));
        // The trailing 1 sets this unit apart from the others: loading it takes the commercial
        // information page, while 101 and 102 take the residential one.
        shop = addUnit(property, QStringLiteral("Shop 1"), 1);
        // The three rents differ, so a rent shown on the page also tells which tenancy was loaded.
        tenantA = moveIn(unitA, QStringLiteral("Hart"), QStringLiteral("Ida"), 900);
        tenantB = moveIn(unitB, QStringLiteral("Moss"), QStringLiteral("Ben"), 1000);
        tenantShop = moveIn(shop, QStringLiteral("Kiln"), QStringLiteral("Bakery"), 2500);
    }
    void TearDown() override
    {
        // This variable outlives the fixture, so a value left in it would take the address from a
        // tenant with the same ID in a later test.
        tenantWithoutPrimary = 0;
        mirolda::setInformationPageMaker(previousMaker);
        MiroldaSessionTest::TearDown();
    }

    // The sheet of the latest request the frame hosted.
    CTenantSheet* hosted() const
    {
        // Null when nothing was requested or the hosted object is not a tenant sheet, so tests
        // check the result before using it.
        return frame.requests.empty() ? nullptr : qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
    }
    static StandInInfoPage* info(CTenantSheet* sheet) { return dynamic_cast<StandInInfoPage*>(sheet->informationPage()); }
    // As the user picks the unit.
    static void choose(CDBCBox<APT>* box, int unit)
    {
        // A negative row means the box does not list the unit. The assertion then leaves this
        // helper before the signal is sent, but the calling test runs on.
        const int row = box->SetCurSelData(unit, 0);
        ASSERT_GE(row, 0);
        emit box->activated(row);
    }
    static QStringList names(QComboBox* box)
    {
        QStringList all;
        for (int i = 0; i < box->count(); ++i)
            all << box->itemText(i);
        return all;
    }
    // Which of Back, Next and Finish are offered.
    static QString buttons(CTenantSheet* sheet)
    {
        // One letter or dash per button in a fixed order: "-N-" means only Next is enabled, "B-F"
        // means Back and Finish.
        QString on;
        on += sheet->backButton()->isEnabled() ? QLatin1Char('B') : QLatin1Char('-');
        on += sheet->nextButton()->isEnabled() ? QLatin1Char('N') : QLatin1Char('-');
        on += sheet->finishButton()->isEnabled() ? QLatin1Char('F') : QLatin1Char('-');
        return on;
    }

    mirolda::InformationPageMaker previousMaker = nullptr;
    int property = 0, unitA = 0, unitB = 0, vacant = 0, shop = 0;
    int tenantA = 0, tenantB = 0, tenantShop = 0;
};

TEST_F(TenantSheetTest, FromTheRibbonAPropertyAndUnitPickedNextLoadsTheTenant)
{
    ht::RibbonBar ribbon;
    CommandMap commands;
    // Registers the ribbon entries from command ID 300, where the test then looks up the tenant
    // entry.
    mirolda::addMenuItems(&session, &ribbon, &commands, 300, 5, nullptr);
    const EXPORTMENU& entry = commands.at(300);
    EXPECT_EQ(QStringLiteral("Add/View/Edit Tenants"), entry.label);
    // The entry names its command as text. The test checks that name and then calls the function
    // of that name directly.
    ASSERT_EQ(QStringLiteral("EditTenant"), entry.function);
    // The frame puts its current property for the entry's 0.
    EditTenant(&session, nullptr, property, entry.record_id);

    ASSERT_EQ(1u, frame.requests.size());
    const EXPORTMENU& request = frame.requests[0];
    EXPECT_EQ(9, request.call_type);
    EXPECT_EQ(QStringLiteral("Mirolda"), request.module);
    EXPECT_EQ(QStringLiteral("Edit Tenant"), request.panel);
    EXPECT_EQ(QStringLiteral("Edit Tenant"), request.view_name);
    EXPECT_EQ(QStringLiteral("Tenants"), request.label);
    EXPECT_EQ(property, request.context_building_id);
    // Record 0 means that no unit was named, which is why the sheet stops at the unit choice
    // instead of loading a tenant.
    EXPECT_EQ(0, request.context_record_id);
    EXPECT_FALSE(request.view_lock);
    CTenantSheet* sheet = hosted();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(1, sheet->m_nMode);
    ASSERT_EQ(sheet->existingTenant, sheet->tabs()->currentWidget());
    CExistingTenant* page = sheet->existingTenant;
    EXPECT_EQ(property, page->propertyBox->GetData());
    // 103 is missing because mode 1 lists occupied units only; the shop is listed since it has a
    // tenant.
    EXPECT_EQ((QStringList{"101", "102", "Shop 1"}), names(page->unitBox));
    // A property alone is not enough: Next stays off until a unit is chosen.
    EXPECT_EQ(QStringLiteral("---"), buttons(sheet));
    // Before any load: the mode page, "Other Information" and "Parking", all in the sheet's mode.
    std::vector<QWidget*> pages;
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        pages.push_back(sheet->GetPage(i));
    // There is no information page yet. The first load inserts it at index 1, ahead of the other
    // two, and later checks for tab 1 rely on that.
    EXPECT_EQ((std::vector<QWidget*>{page, sheet->otherInformationPage(), sheet->parking}), pages);
    EXPECT_EQ(1, sheet->parking->m_nMode);
    ht::test::saveScreenshot(sheet, QStringLiteral("tenant_unit_selection"));

    // On the unit choice a pick merely enables Next. It neither loads nor asks about saving,
    // unlike a pick on the information page.
    choose(page->unitBox, unitB);
    EXPECT_EQ(QStringLiteral("-N-"), buttons(sheet));
    sheet->nextButton()->click();
    ASSERT_EQ(1, sheet->tabs()->currentIndex());
    StandInInfoPage* loaded = info(sheet);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(loaded, sheet->tabs()->currentWidget());
    EXPECT_FALSE(loaded->commercial);
    EXPECT_EQ(tenantB, loaded->loadedTenant);
    EXPECT_EQ(tenantB, loaded->m_nTenant);
    EXPECT_EQ(unitB, loaded->m_nUnit);
    EXPECT_EQ(property, loaded->m_nBuilding);
    EXPECT_EQ(QStringLiteral("102"), loaded->m_sUnitName);
    // The 1000 given to moveIn() passed through MakeFromRow() into `rent` and then through
    // UpdateData(false) into the box, so this shows that the load ran both steps.
    EXPECT_EQ(QStringLiteral("1000.00"), loaded->rentEdit->text());
    EXPECT_EQ(QStringLiteral("B-F"), buttons(sheet));

    sheet->backButton()->click();
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    // The chosen unit is still selected after Back, so Next is offered again at once.
    EXPECT_EQ(QStringLiteral("-N-"), buttons(sheet));
    // Neither Next nor Back led to a save question.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Enter in a page's box presses the wizard's default: Next on the unit's
// page once a unit is chosen, Save on the tenancy's pages, nothing while
// neither is offered.
TEST_F(TenantSheetTest, EnterPressesNextOnceAUnitIsChosenElseSave)
{
    EditTenant(&session, nullptr, property, 0);
    CTenantSheet* sheet = hosted();
    ASSERT_NE(nullptr, sheet);
    CExistingTenant* page = sheet->existingTenant;
    const auto enterIn = [](QWidget* box) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    };
    // No unit is chosen yet, so Enter has no button to press and the first page stays.
    enterIn(page->propertyBox);
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    choose(page->unitBox, unitB);
    enterIn(page->unitBox);
    ASSERT_EQ(1, sheet->tabs()->currentIndex());
    StandInInfoPage* loaded = info(sheet);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(tenantB, loaded->loadedTenant);
    // Differs from the loaded 1000.00, so finding 1040.00 in the row shows that Enter really
    // saved.
    loaded->rentEdit->setText(QStringLiteral("1040.00"));
    enterIn(loaded->rentEdit);
    EXPECT_EQ(QStringLiteral("1040.00"),
              value(QStringLiteral("SELECT RentCharge FROM tenantinfo WHERE ID = %1").arg(tenantB)));
    // A completed save goes back to the unit choice, just as a click on Finish does.
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
}

TEST_F(TenantSheetTest, ViewTenantOpensACurrentFormerOrFutureTenancyAsItStands)
{
    // A former tenancy is one whose own row remains while the unit no longer points to it: move
    // someone in, then clear the unit's TenantID.
    const int former = moveIn(vacant, QStringLiteral("Gone"), QStringLiteral("Al"));
    sql(QStringLiteral("UPDATE apts SET TenantID = NULL WHERE ID = %1").arg(vacant));
    // MovedIn 'no' makes this a future tenancy. It shares unit 101 with its current tenant, and
    // that unit still points to tenantA.
    sql(QStringLiteral("INSERT INTO tenantinfo (AptID, MovedIn) VALUES (%1, 'no')").arg(unitA));
    // IDs ascend, so the highest one belongs to the row just inserted.
    const int future = value(QStringLiteral("SELECT MAX(ID) FROM tenantinfo")).toInt();
    const struct {
        const char* name;
        int tenant;
        QString title;
        int mode;
        // A current tenancy is requested by its unit, a past or future one by its tenant ID. The
        // unit could not identify those: for the future tenancy, unit 101 would lead to tenantA.
        int record;
    } cases[] = {
        {"the unit's current tenant", tenantA, "Edit Tenant", 1, unitA},
        {"a tenant the unit no longer has", former, "Past Tenant", 2, former},
        {"a tenant not moved in", future, "New Tenant", 3, future},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that requests[0] and hosted() refer to the sheet this case
        // opened.
        frame.requests.clear();
        ViewTenant(&session, nullptr, c.tenant, 0);
        ASSERT_EQ(1u, frame.requests.size());
        EXPECT_EQ(c.title, frame.requests[0].panel);
        EXPECT_EQ(c.record, frame.requests[0].context_record_id);
        EXPECT_EQ(property, frame.requests[0].context_building_id);
        CTenantSheet* sheet = hosted();
        ASSERT_NE(nullptr, sheet);
        EXPECT_EQ(c.mode, sheet->m_nMode);
        // It opens on the tenancy itself.
        ASSERT_NE(nullptr, info(sheet));
        EXPECT_EQ(c.tenant, info(sheet)->loadedTenant);
        EXPECT_EQ(info(sheet), sheet->tabs()->currentWidget());
    }
    frame.requests.clear();
    // No tenancy has this ID, so nothing is hosted.
    ViewTenant(&session, nullptr, 9999, 0);
    EXPECT_TRUE(frame.requests.empty());
    // An existing tenancy is refused as well once right 26 is gone. The list is still empty from
    // the check before, so a request would show.
    session.rights[26] = 0;
    ViewTenant(&session, nullptr, tenantA, 0);
    EXPECT_TRUE(frame.requests.empty());
}

// The load hands the other-information page the primary occupant's e-mail
// address (for notes sent by e-mail) and the span of the account history:
// the unit, the tenant's start date and the end of 2038.
TEST_F(TenantSheetTest, TheLoadHandsTheNotesTheEmailAndTheAccountHistoryItsSpan)
{
    // Gives the tenancy a known start date, which has to come back as the start of the range
    // below.
    sql(QStringLiteral("UPDATE tenantinfo SET StartDate = '2025-04-01' WHERE ID = %1").arg(tenantA));
    ViewTenant(&session, nullptr, tenantA, 0);
    CTenantSheet* sheet = hosted();
    ASSERT_NE(nullptr, sheet);
    auto* other = qobject_cast<CTenantInfo2*>(sheet->otherInformationPage());
    ASSERT_NE(nullptr, other);
    const QString email = QStringLiteral("tenant%1@example.com").arg(tenantA);
    // The address is held by the note tab and by the list inside it. Both are checked, since one
    // could be updated without the other.
    EXPECT_EQ(email, other->notes()->GetEmail());
    EXPECT_EQ(email, other->notes()->GetListCtrl()->GetEmail());
    const CTenantInfo2::AccountHistoryRange& range = other->accountHistoryRange();
    EXPECT_EQ(unitA, range.unit);
    EXPECT_EQ(QStringLiteral("2025-04-01"), range.start.Format(QStringLiteral("%Y-%m-%d")));
    EXPECT_EQ(QStringLiteral("2038-12-31"), range.end.Format(QStringLiteral("%Y-%m-%d")));
}

// A tenancy with no primary occupant offers no address for e-mailed notes,
// not the one of the tenancy the sheet showed before.
TEST_F(TenantSheetTest, ATenantWithoutAPrimaryOccupantKeepsNoEarlierTenantsEmail)
{
    tenantWithoutPrimary = tenantB;
    EditTenant(&session, nullptr, property, unitA);
    CTenantSheet* sheet = hosted();
    ASSERT_NE(nullptr, sheet);
    auto* other = qobject_cast<CTenantInfo2*>(sheet->otherInformationPage());
    ASSERT_NE(nullptr, other);
    // The first tenant's address must be in place, or the empty one expected later would prove
    // nothing.
    ASSERT_EQ(QStringLiteral("tenant%1@example.com").arg(tenantA), other->notes()->GetEmail());

    // Called directly, so no save question comes up and no answer has to be queued.
    sheet->LoadTenant(property, unitB);
    ASSERT_EQ(tenantB, info(sheet)->loadedTenant);
    EXPECT_EQ(QString(), other->notes()->GetEmail());
    EXPECT_EQ(QString(), other->notes()->GetListCtrl()->GetEmail());
}

TEST_F(TenantSheetTest, CommandsOpenOnlyWithTheirRight)
{
    const QString saveRefused = QStringLiteral("You do not have permission to save tenant information.");
    const struct {
        const char* name;
        std::function<void()> run;
        std::vector<int> rights;  // all of them needed; none: none asked
        QString title;
    } cases[] = {
        {"EditTenant", [&] { EditTenant(&session, nullptr, property, unitA); }, {26}, "Edit Tenant"},
        {"MoveInWizard, current tenant", [&] { MoveInWizard(&session, nullptr, 1, property); }, {26}, "Move In Tenant"},
        {"MoveInWizard, another mode", [&] { MoveInWizard(&session, nullptr, 7, property); }, {}, "Move In Tenant"},
        // A move-in ends in a save: it needs that right before it opens.
        {"MoveInWizard, new tenant", [&] { MoveInWizard(&session, nullptr, 0, property); }, {6, 27}, "Move In Tenant"},
        {"AddTenant", [&] { AddTenant(&session, nullptr, property, 0); }, {6, 27}, "New Tenant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rights are looked up by number in this list. Each case starts with none of them held.
        session.rights.assign(600, 0);
        frame.requests.clear();
        prompts.clear();
        c.run();
        // With no rights the commands host nothing, except the move-in in mode 7, which asks for
        // none and opens at once.
        EXPECT_EQ(c.rights.empty() ? 1u : 0u, frame.requests.size());
        // A right lacking refuses without a word.
        EXPECT_EQ(QStringList(), prompts.texts());
        // Each right alone opens nothing; a move-in without the right to save says why.
        for (int right : c.rights.size() > 1 ? c.rights : std::vector<int>()) {
            // Runs for commands needing two rights. With only 6 held, the missing 27 brings the
            // message about saving; with only 27 held, the refusal is silent.
            session.rights.assign(600, 0);
            session.rights[size_t(right)] = 1;
            prompts.clear();
            c.run();
            EXPECT_EQ(0u, frame.requests.size()) << right;
            EXPECT_EQ(right == 6 ? QStringList{saveRefused} : QStringList(), prompts.texts()) << right;
        }
        // The refused runs added no request, so after this run there must be exactly one. A
        // command that needs no right keeps the request from its first run, and the title check
        // below reads that.
        if (!c.rights.empty()) {
            for (int right : c.rights)
                session.rights[size_t(right)] = 1;
            c.run();
            ASSERT_EQ(1u, frame.requests.size());
        }
        EXPECT_EQ(c.title, frame.requests[0].panel);
    }
    // A record opens on the information page; none on the unit selection.
    session.rights.assign(600, 1);
    EditTenant(&session, nullptr, property, unitA);
    EXPECT_EQ(1, hosted()->tabs()->currentIndex());
    // Back is off although this is tab 1: the sheet opened here, so no earlier page was shown to
    // return to.
    EXPECT_EQ(QStringLiteral("--F"), buttons(hosted()));
    MoveInWizard(&session, nullptr, 1, property);
    EXPECT_EQ(0, hosted()->tabs()->currentIndex());
}

TEST_F(TenantSheetTest, BackReturnsAlongThePagesShown)
{
    EditTenant(&session, nullptr, property, 0);
    CTenantSheet* sheet = hosted();
    ASSERT_NE(nullptr, sheet);
    choose(sheet->existingTenant->unitBox, unitA);
    sheet->nextButton()->click();
    // Two more pages, as the sheet's later pages will be.
    for (const QString& title : {QStringLiteral("Two"), QStringLiteral("Three")}) {
        // The sheet already holds four pages by now, so these two land at indexes 4 and 5. The
        // page gets its sheet pointer before it is inserted.
        auto* page = new CTenantPage(1, title);
        page->sheet = sheet;
        sheet->InsertPage(page, sheet->GetPageCount());
    }
    // Jumps from tab 1 to tab 3. Back must then go to 1, the page shown before, and not to 2, the
    // neighbouring tab.
    sheet->showPage(3);
    EXPECT_EQ(QStringLiteral("B-F"), buttons(sheet));
    sheet->backButton()->click();
    EXPECT_EQ(1, sheet->tabs()->currentIndex());
    EXPECT_EQ(QStringLiteral("B-F"), buttons(sheet));
    sheet->backButton()->click();
    // The second Back goes one step further along the same trail, to the unit choice the test
    // began on.
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ(QStringLiteral("-N-"), buttons(sheet));
}

TEST_F(TenantSheetTest, SaveWritesTheFileAndReturnsToTheUnitChoice)
{
    EditTenant(&session, nullptr, property, unitA);
    CTenantSheet* sheet = hosted();
    ASSERT_NE(nullptr, info(sheet));
    // Finish reads "950" into `rent`. GetWriteData() puts it in the tenant row and AfterSave() in
    // the occupants' rows, so both queries below return 950.00.
    info(sheet)->rentEdit->setText(QStringLiteral("950"));
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringList(), problemReports());
    EXPECT_EQ(QStringLiteral("950.00"), value(QStringLiteral("SELECT RentCharge FROM tenantinfo WHERE ID = %1").arg(tenantA)));
    EXPECT_EQ(QStringLiteral("950.00"), value(QStringLiteral("SELECT Charge FROM people WHERE TenantID = %1").arg(tenantA)));
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    // No unit stays selected after a save, so the next tenancy has to be picked afresh.
    EXPECT_EQ(-1, sheet->existingTenant->unitBox->currentIndex());
}

TEST_F(TenantSheetTest, ASaveNotWrittenLeavesTheDatabaseThePageAndTheValues)
{
    const struct {
        const char* name;
        // The first failure comes after the tenant row was written, so that row must be rolled
        // back. The second hits the tenant row itself, and the third refuses before anything is
        // stored.
        std::function<void()> refuse;
        QString told;
    } cases[] = {
        {"a statement of a page fails", [&] { failOn(QStringLiteral("people"), QStringLiteral("UPDATE")); },
         "The tenant information could not be saved."},
        {"the tenant row fails", [&] { failOn(QStringLiteral("tenantinfo"), QStringLiteral("UPDATE")); },
         "The tenant information could not be saved."},
        {"no right to save", [&] { session.rights[27] = 0; }, "You do not have permission to save tenant information."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditTenant(&session, nullptr, property, unitA);
        CTenantSheet* sheet = hosted();
        ASSERT_NE(nullptr, info(sheet));
        // Put in place after the sheet is open, so that the save meets it and not the load.
        c.refuse();
        prompts.clear();
        info(sheet)->rentEdit->setText(QStringLiteral("975"));
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList{c.told}, prompts.texts());
        // 900.00 is the rent from SetUp(). In the first case this shows that the update already
        // made was undone.
        EXPECT_EQ(QStringLiteral("900.00"),
                  value(QStringLiteral("SELECT RentCharge FROM tenantinfo WHERE ID = %1").arg(tenantA)));
        EXPECT_EQ(QStringLiteral("0.00"), value(QStringLiteral("SELECT Charge FROM people WHERE TenantID = %1").arg(tenantA)));
        EXPECT_EQ(1, sheet->tabs()->currentIndex());
        // Still "975" and not "975.00": the box was not refilled from `rent`, so the user can try
        // again with the text as typed.
        EXPECT_EQ(QStringLiteral("975"), info(sheet)->rentEdit->text());
        EXPECT_EQ(tenantA, info(sheet)->m_nTenant);
        // Lifts both kinds of refusal, since the next case opens a new sheet in the same session
        // and brings its own.
        clearFailures();
        session.rights.assign(600, 1);
    }
}

TEST_F(TenantSheetTest, AUnitWithTwoScheduledMoveOutsOpensWithTheEarliest)
{
    // The later date is inserted first, so taking the first row by insertion would give September
    // 30 and fail the check for August 31.
    for (const char* date : {"2026-09-30", "2026-08-31"})
        sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, AptID, BuildingID, Done) VALUES (2, '%1', '%1', "
                           "%2, %3, 0)")
                .arg(QLatin1String(date))
                .arg(unitA)
                .arg(property));
    EditTenant(&session, nullptr, property, unitA);
    ASSERT_NE(nullptr, info(hosted()));
    EXPECT_EQ(tenantA, info(hosted())->loadedTenant);
    EXPECT_EQ(COleDateTime(2026, 8, 31, 0, 0, 0), info(hosted())->futureMoveOut);
}

TEST_F(TenantSheetTest, TheUnitsStyleTypeChoosesTheInformationPage)
{
    EditTenant(&session, nullptr, property, unitA);
    CTenantSheet* sheet = hosted();
    StandInInfoPage* residential = info(sheet);
    ASSERT_NE(nullptr, residential);
    EXPECT_FALSE(residential->commercial);
    // Picked on the information page itself while it is shown.
    prompts.answerNext(ht::IDNO);
    // Here the pick itself loads the unit, after the save question. The queued No lets the load go
    // ahead without saving.
    choose(residential->unitBox, shop);
    StandInInfoPage* commercial = info(sheet);
    ASSERT_NE(nullptr, commercial);
    EXPECT_TRUE(commercial->commercial);
    EXPECT_EQ(tenantShop, commercial->loadedTenant);
    EXPECT_EQ(commercial, sheet->tabs()->currentWidget());
    EXPECT_EQ(1, sheet->tabs()->currentIndex());
    EXPECT_EQ(4, sheet->GetPageCount());  // the mode, information, "Other Information" and parking pages
    // indexOf() gives -1 for a widget that is not in the tabs. The page has left the sheet but
    // still exists, as the test gets the same object back further down.
    EXPECT_LT(sheet->tabs()->indexOf(residential), 0);

    // Style types 3 and 0 take the residential page; another keeps the page there is.
    sql(QStringLiteral("UPDATE unit_style SET type = 7 WHERE ID = (SELECT Bedroom FROM apts WHERE ID = %1)").arg(unitB));
    // Type 7 is neither residential nor commercial, so the commercial page stays and simply shows
    // tenantB.
    sheet->LoadTenant(property, unitB);
    EXPECT_EQ(commercial, info(sheet));
    EXPECT_EQ(tenantB, commercial->loadedTenant);
    sql(QStringLiteral("UPDATE unit_style SET type = 3 WHERE ID = (SELECT Bedroom FROM apts WHERE ID = %1)").arg(unitA));
    prompts.answerNext(ht::IDNO);
    choose(commercial->unitBox, unitA);
    // The same object as at the start: the sheet brings back the page it had set aside instead of
    // making another.
    EXPECT_EQ(residential, info(sheet));
    EXPECT_EQ(tenantA, residential->loadedTenant);
    EXPECT_EQ(residential, sheet->tabs()->currentWidget());
    EXPECT_EQ(4, sheet->GetPageCount());
}

TEST_F(TenantSheetTest, AUnitPickedWhileThePropertyBoxShowsNoneLoadsInThePagesPropertyAndKeepsThePage)
{
    // A property taken out of the database is not in the property box; its units still are in the unit box.
    sql(QStringLiteral("UPDATE buildings SET InDatabase = -1 WHERE ID = %1").arg(property));
    EditTenant(&session, nullptr, property, unitA);
    CTenantSheet* sheet = hosted();
    StandInInfoPage* page = info(sheet);
    ASSERT_NE(nullptr, page);
    // The starting point of this test: with no property selected in the box, the property for the
    // load has to come from the page's own m_nBuilding.
    ASSERT_EQ(-1, page->propertyBox->currentIndex());
    prompts.answerNext(ht::IDNO);
    choose(page->unitBox, unitB);
    EXPECT_EQ(tenantB, page->loadedTenant);
    // No page takes the mark of a page leaving the sheet, and the page in use stays.
    EXPECT_EQ(page, sheet->tabs()->currentWidget());
    const std::vector<CTenantPage*> pages{sheet->existingTenant, page, sheet->otherInformationPage(), sheet->parking};
    // A page leaving the sheet is marked with a building of -1. An empty property box must not
    // pass such a value on, or pages in use would count as removed.
    for (const CTenantPage* each : pages)
        EXPECT_EQ(property, each->m_nBuilding) << each->metaObject()->className();
}

TEST_F(TenantSheetTest, AStyleTypeOfNoKnownKindOnTheFirstLoadTakesTheResidentialPage)
{
    // The same type 7 as in the test of style types, but set before any load: there is no
    // information page to keep, so the residential one is the fallback.
    sql(QStringLiteral("UPDATE unit_style SET type = 7 WHERE ID = (SELECT Bedroom FROM apts WHERE ID = %1)")
            .arg(unitA));
    EditTenant(&session, nullptr, property, unitA);
    StandInInfoPage* shown = info(hosted());
    ASSERT_NE(nullptr, shown);
    EXPECT_FALSE(shown->commercial);
    EXPECT_EQ(tenantA, shown->loadedTenant);
    EXPECT_EQ(4, hosted()->GetPageCount());
}

TEST_F(TenantSheetTest, TheListPaneOffersEveryKindOfTenantAndSwitchesToItsPage)
{
    EditTenant(&session, nullptr, property, unitA);
    CTenantSheet* sheet = hosted();
    // The frame fills its list pane and reports picks through this interface, so the test plays
    // the frame's part.
    ht::ViewInterface* view = ht::viewOf(sheet);
    ASSERT_NE(nullptr, view);
    QTreeWidget pane;
    view->FillList(&pane);
    EXPECT_EQ(QStringLiteral("Tenant Type"), pane.headerItem()->text(0));
    const struct {
        const char* text;
        int mode;
    } kinds[] = {{"Current Tenants", 1}, {"Move In Tenant", 0}, {"Previous Tenants", 2}, {"Future Tenants", 3}};
    // Checked as an assertion because the loop below reads the items by index.
    ASSERT_EQ(4, pane.topLevelItemCount());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(QString::fromLatin1(kinds[i].text), pane.topLevelItem(i)->text(0));
        // Each item carries its mode as user data. Position and mode differ: the first item is
        // mode 1 and the second mode 0.
        EXPECT_EQ(kinds[i].mode, pane.topLevelItem(i)->data(0, Qt::UserRole).toInt());
    }
    // The sheet was opened in mode 1, so the item for current tenants is the one marked.
    EXPECT_EQ(pane.topLevelItem(0), pane.currentItem());
    // Its own kind keeps the page shown.
    view->OnListPane(1, 1);
    EXPECT_EQ(1, sheet->m_nMode);
    EXPECT_EQ(1, sheet->tabs()->currentIndex());
    // The move-in wizard's kind switches to its page.
    view->OnListPane(1, 0);
    EXPECT_EQ(0, sheet->m_nMode);
    EXPECT_EQ(sheet->modePage(), sheet->tabs()->currentWidget());
    EXPECT_EQ(QStringLiteral("CMoveIn"), sheet->modePage()->objectName());
    // The other kinds: that kind's unit choice.
    view->OnListPane(1, 3);
    EXPECT_EQ(3, sheet->m_nMode);
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ(sheet->futureTenant, sheet->tabs()->currentWidget());
    view->OnListPane(1, 2);
    EXPECT_EQ(2, sheet->m_nMode);
    EXPECT_EQ(sheet->previousTenant, sheet->tabs()->currentWidget());
    // A kind whose right the user lacks is refused without a word; only the
    // move-in, which could only end in a save, says why.
    const struct {
        const char* what;
        // `from` is a mode the user may enter, `to` the one refused, and `lacking` the single
        // right taken away in between.
        int from;
        int to;
        int lacking;
        QStringList told;
    } refused[] = {
        {"move in without the right to move in", 2, 0, 6, {}},
        {"move in without the right to save", 2, 0, 27,
         {QStringLiteral("You do not have permission to save tenant information.")}},
        {"current tenants without their right", 2, 1, 26, {}},
        {"previous tenants without their right", 3, 2, 12, {}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Done while every right this step needs is still held, so the refusal below can only come
        // from the right removed next.
        view->OnListPane(1, c.from);
        ASSERT_EQ(c.from, sheet->m_nMode);
        // Remembered to show that a refusal leaves the page as well as the mode unchanged.
        QWidget* shown = sheet->tabs()->currentWidget();
        session.rights[size_t(c.lacking)] = 0;
        prompts.clear();
        view->OnListPane(1, c.to);
        EXPECT_EQ(c.from, sheet->m_nMode);
        EXPECT_EQ(shown, sheet->tabs()->currentWidget());
        EXPECT_EQ(c.told, prompts.texts());
        // Given back at once, because the next case needs it to reach its own starting mode.
        session.rights[size_t(c.lacking)] = 1;
    }
}

TEST_F(TenantSheetTest, AUnitWithoutATenantShowsTheUnitChoice)
{
    // The unit is named, yet it has no tenancy to show, so the sheet opens on tab 0 and not on the
    // information page.
    EditTenant(&session, nullptr, property, vacant);
    CTenantSheet* sheet = hosted();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
}

}  // namespace
