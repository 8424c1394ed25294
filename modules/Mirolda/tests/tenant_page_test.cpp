// The page base of the tenant file with a recording sheet: which units its
// unit box offers by mode, the question to save before another unit is
// loaded (and that a save not written loads nothing), a replaced page
// leaving, Back and Finish, and the merge-field items.

#include "core/db/dbperm.h"
#include "modules/Mirolda/tenant_file/tenant_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/prompt_service.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <functional>

namespace {

// Appends a line to `calls` for the calls the tests care about, in the order they arrive, so a
// test can compare the whole sequence at once. The page lookups return null and the remaining
// calls return 0.
class RecordingSheet : public mirolda::TenantSheetLink {
public:
    bool save() override
    {
        calls << QStringLiteral("save");
        return saveWrites;
    }
    int loadBuildingAndRecord(int building, int record) override
    {
        // Logged before onLoad runs, so "load" stays ahead of anything the hook's changes lead the
        // page to do next.
        calls << QStringLiteral("load %1 %2").arg(building).arg(record);
        if (onLoad)
            onLoad();
        return 0;
    }
    int toModePage() override { return 0; }
    int mergeMenu(ht::FieldMap&, QMenu*) override { return 0; }
    void back() override { calls << QStringLiteral("back"); }
    void pageShown() override { calls << QStringLiteral("shown"); }
    void setWizardButtons(int buttons) override { calls << QStringLiteral("buttons %1").arg(buttons); }
    int newLmrAmount(const QString&) override { return 0; }
    void removePage(CTenantPage*) override { calls << QStringLiteral("remove"); }
    CTenantPage* modePage() const override { return nullptr; }
    CTenantPage* informationPage() const override { return nullptr; }
    CTenantPage* otherInformationPage() const override { return nullptr; }
    CTenantPage* parkingPage() const override { return nullptr; }
    QWidget* sheetWindow() override { return nullptr; }
    CTenantPage* activePage() const override { return nullptr; }
    bool loadingTenancy() const override { return false; }

    QStringList calls;
    bool saveWrites = true;
    // Runs inside the load, before control returns to the page. Empty by default, and tested
    // before the call because calling an empty std::function throws.
    std::function<void()> onLoad;
};

class TenantPageTest : public mirolda::test::MiroldaSessionTest {
protected:
    // Two of the three units get a tenant. 103 stays empty, which is what tells the current-tenant
    // list apart from the full one.
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        property = addProperty(QStringLiteral("Elm Court"));
        occupied = addUnit(property, QStringLiteral("101"));
        other = addUnit(property, QStringLiteral("102"));
        vacant = addUnit(property, QStringLiteral("103"));
        moveIn(occupied, QStringLiteral("Hart"), QStringLiteral("Ida"));
        moveIn(other, QStringLiteral("Moss"), QStringLiteral("Ben"));
    }

    // A page of `mode` on the first unit, as the sheet hands it over.
    void open(int mode)
    {
        // Assigning destroys the page of an earlier call, so a test can open one page after
        // another in a loop. The fields are set before ensureCreated(), and the tests read the
        // boxes straight after it.
        page = std::make_unique<CTenantPage>(mode, QStringLiteral("Page"));
        page->m_pDB = &session;
        page->m_nBuilding = property;
        page->m_nUnit = occupied;
        page->m_sUnitName = QStringLiteral("101");
        page->sheet = &sheet;
        page->ensureCreated();
    }

    QStringList unitNames() const
    {
        QStringList names;
        for (int i = 0; i < page->unitBox->count(); ++i)
            names << page->unitBox->itemText(i);
        return names;
    }

    void choose(int unit)
    {
        // QComboBox does not emit activated() for a selection made in code, so the helper selects
        // the unit and then sends the signal a user's pick would send.
        emit page->unitBox->activated(page->unitBox->SetCurSelData(unit, 0));
    }

    int property = 0, occupied = 0, other = 0, vacant = 0;
    RecordingSheet sheet;
    // Declared after `sheet`, so it is destroyed first and its pointer to the sheet never outlives
    // the sheet.
    std::unique_ptr<CTenantPage> page;
};

TEST_F(TenantPageTest, TheUnitBoxListsOccupiedUnitsForACurrentTenantAndEveryUnitOtherwise)
{
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        open(mode);
        // Mode 1 leaves out 103, the unit nobody moved into; modes 0, 2 and 3 list it too.
        const QStringList expected = mode == 1 ? QStringList{"101", "102"} : QStringList{"101", "102", "103"};
        EXPECT_EQ(expected, unitNames());
        EXPECT_EQ(property, page->propertyBox->GetData());
        EXPECT_EQ(occupied, page->unitBox->GetData());
    }
}

TEST_F(TenantPageTest, AnotherUnitIsLoadedAfterTheSaveQuestion)
{
    struct Case {
        const char* name;
        int answer;
        bool saveWrites;
        QStringList calls;
    };
    // Built at run time because the IDs come from the rows SetUp() added.
    const QString load = QStringLiteral("load %1 %2").arg(property).arg(other);
    const Case cases[] = {
        {"yes saves, then loads", ht::IDYES, true, {"save", load, "shown"}},
        {"a save not written loads nothing", ht::IDYES, false, {"save"}},
        {"no loads without saving", ht::IDNO, true, {load, "shown"}},
        {"cancel loads nothing", ht::IDCANCEL, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        // Drops whatever opening the page logged, so the comparison covers the pick alone.
        sheet.calls.clear();
        sheet.saveWrites = c.saveWrites;
        prompts.clear();
        // The question is asked while choose() runs, so its answer has to be queued first.
        prompts.answerNext(c.answer);
        choose(other);
        EXPECT_EQ(c.calls, sheet.calls);
        // The question names the unit being left, 101 from m_sUnitName, not the 102 just picked.
        EXPECT_EQ(QStringList{"Would you like to save the changes you made to unit 101 ?"}, prompts.texts());
        ASSERT_EQ(1u, prompts.shown().size());
        EXPECT_EQ(QStringLiteral("Question"), prompts.shown()[0].caption);
        EXPECT_EQ(ht::PromptButtons::YesNoCancel, prompts.shown()[0].buttons);
        // Whatever the answer, the box shows what the user chose.
        EXPECT_EQ(other, page->unitBox->GetData());
    }
}

TEST_F(TenantPageTest, TheLoadedUnitAsksNothingAndLoadsNothing)
{
    open(1);
    sheet.calls.clear();
    // The picked unit equals the page's m_nUnit, so there is nothing to leave and no reason to
    // ask.
    choose(occupied);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(sheet.calls.isEmpty());
}

TEST_F(TenantPageTest, APageTheLoadReplacedLeavesTheSheet)
{
    open(1);
    sheet.calls.clear();
    // A building of -1 marks a page that has been taken out of the sheet. Setting it during the
    // load mimics a load that swaps this page for another; the page then has to ask for its own
    // removal.
    sheet.onLoad = [this] { page->m_nBuilding = -1; };
    prompts.answerNext(ht::IDNO);
    choose(other);
    // value() gives an empty string for an index out of range, so an empty log fails the
    // comparison instead of reading outside the list.
    EXPECT_EQ(QStringLiteral("remove"), sheet.calls.value(sheet.calls.size() - 1));
}

TEST_F(TenantPageTest, BackLetsTheSheetChooseAndFinishSaves)
{
    open(1);
    sheet.calls.clear();
    // The -1 keeps the wizard from moving by itself; the sheet's back() picks the page.
    EXPECT_EQ(-1, page->OnWizardBack());
    EXPECT_EQ(QStringList{"back"}, sheet.calls);
    sheet.calls.clear();
    // Finish passes on the result of save(): false when nothing was written, true when it was.
    // Both attempts are logged.
    sheet.saveWrites = false;
    EXPECT_FALSE(page->OnWizardFinish());
    sheet.saveWrites = true;
    EXPECT_TRUE(page->OnWizardFinish());
    // The inner parentheses keep the macro from splitting its argument at the comma between the
    // braces.
    EXPECT_EQ((QStringList{"save", "save"}), sheet.calls);
}

TEST(TenantPageMenuTest, AnItemKeepsItsValueByNameAndByCommandId)
{
    ht::FieldMap values;
    QMenu popup;
    // One call stores the value twice, under "UnitName" and under "MENU_" plus the command ID,
    // here "MENU_41". The action carries 41 as its data, so a picked item leads back to its value.
    AddMenuItem(values, &popup, 41, QStringLiteral("UnitName"), QStringLiteral("&Unit Name"), QStringLiteral("101"));
    EXPECT_EQ(QStringLiteral("101"), values.value(QStringLiteral("UnitName")));
    EXPECT_EQ(QStringLiteral("101"), values.value(QStringLiteral("MENU_41")));
    ASSERT_EQ(1, popup.actions().size());
    EXPECT_EQ(QStringLiteral("&Unit Name"), popup.actions()[0]->text());
    EXPECT_EQ(41, popup.actions()[0]->data().toInt());
}

}  // namespace
