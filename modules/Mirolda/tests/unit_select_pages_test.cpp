// The current tenant's unit selection page in its sheet: the property choice
// clearing the unit choice, the text for a property without occupied units,
// and the scheduled items below, shown and reloaded only for a user with
// right 0.

#include "controls/scheduled/future_list.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// Declared by hand with C linkage, which carries no parameter types into the linker: if the
// definition's parameters change, this line must follow, as a mismatch would still link.
extern "C" void EditTenant(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

// Each test starts from two properties: one whose unit 101 is occupied by a tenant and has a
// scheduled move-out, and one whose only unit is vacant.
class UnitSelectPageTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        property = addProperty(QStringLiteral("Elm Court"));
        empty = addProperty(QStringLiteral("Fir Lane"));
        unit = addUnit(property, QStringLiteral("101"));
        // A unit without a tenant, so that the second property tests "none occupied" rather than
        // "no units at all".
        addUnit(empty, QStringLiteral("1"));
        moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"));
        // Dated relative to the database's today, so the item stays one month ahead whenever the
        // test runs. Its type 2 and due date fall within the page's filter, which the second test
        // checks as types "0, 2" up to 2038-12-31.
        sql(QStringLiteral("INSERT INTO futureitems (Type, Date, DueDate, AptID, BuildingID, Done, Description) VALUES "
                           "(2, DATE_ADD(CURDATE(), INTERVAL 1 MONTH), DATE_ADD(CURDATE(), INTERVAL 1 MONTH), %1, %2, "
                           "0, 'Move Hart out')")
                .arg(unit)
                .arg(property));
    }

    // Opens the sheet and takes it from the last request recorded by the fixture's frame. Gives
    // null when that object is no tenant sheet, so callers assert on the result before using the
    // page or `sheet`.
    CExistingTenant* open()
    {
        EditTenant(&session, nullptr, property, 0);
        sheet = qobject_cast<CTenantSheet*>(frame.requests.back().icon_object);
        return sheet ? sheet->existingTenant : nullptr;
    }

    // Set by each open(); null or stale before it.
    CTenantSheet* sheet = nullptr;
    int property = 0, empty = 0, unit = 0;
};

TEST_F(UnitSelectPageTest, AnotherPropertyClearsTheUnitChoice)
{
    CExistingTenant* page = open();
    ASSERT_NE(nullptr, page);
    // Selecting from code does not count as a user's choice, so the signal is emitted by hand with
    // the index that SetCurSelData returns.
    emit page->unitBox->activated(page->unitBox->SetCurSelData(unit, 0));
    EXPECT_TRUE(sheet->nextButton()->isEnabled());

    emit page->propertyBox->activated(page->propertyBox->SetCurSelData(empty, 0));
    EXPECT_FALSE(sheet->nextButton()->isEnabled());
    EXPECT_EQ(0, page->unitBox->count());
    EXPECT_FALSE(page->noUnitsText->isHidden());
    EXPECT_EQ(QStringLiteral("Sorry, but no units are occupied in this property."), page->noUnitsText->text());
    EXPECT_FALSE(page->unitBox->isEnabled());

    // Going back must undo the empty state: the text hides, the box is enabled, and a unit can be
    // chosen again.
    emit page->propertyBox->activated(page->propertyBox->SetCurSelData(property, 0));
    EXPECT_TRUE(page->noUnitsText->isHidden());
    EXPECT_TRUE(page->unitBox->isEnabled());
    emit page->unitBox->activated(page->unitBox->SetCurSelData(unit, 0));
    EXPECT_TRUE(sheet->nextButton()->isEnabled());
}

TEST_F(UnitSelectPageTest, TheScheduledItemsAreShownOnlyWithRightZero)
{
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        // Set before open(), as the links' visibility is checked on the freshly opened page.
        session.rights[0] = granted ? 1 : 0;
        CExistingTenant* page = open();
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(QStringLiteral("0, 2"), page->filter.Type);
        EXPECT_EQ(COleDateTime(2038, 12, 31, 0, 0, 0), page->filter.DueDate);
        // isHidden() reads the widget's own flag, so the check does not depend on the sheet being
        // on screen.
        EXPECT_EQ(granted, !page->showListLink->isHidden());
        EXPECT_EQ(granted, !page->futureItemsLink->isHidden());
        EXPECT_TRUE(page->list->isHidden());
        const int before = page->list->GetRowCount();

        // Emitted in both passes, even where the link is hidden: without the right the list still
        // appears, but its filter keeps property -1 and no rows are added.
        emit page->showListLink->notifyParent(1);
        EXPECT_FALSE(page->list->isHidden());
        EXPECT_FALSE(page->goButton->isHidden());
        // Loaded for the chosen property, and again on every property change.
        EXPECT_EQ(granted ? property : -1, page->filter.BuildingID);
        EXPECT_EQ(granted, page->list->GetRowCount() > before);
        emit page->propertyBox->activated(page->propertyBox->SetCurSelData(empty, 0));
        EXPECT_EQ(granted ? empty : -1, page->filter.BuildingID);
    }
}

// The work-order link is read where its sentence leaves room for it:
// "Or, click here to go there right now.", not after the sentence's end.
TEST_F(UnitSelectPageTest, TheWorkOrderLinkSitsInItsSentence)
{
    // Without this right the link under test would be hidden, as the test above shows.
    session.rights[0] = 1;
    CExistingTenant* page = open();
    ASSERT_NE(nullptr, page);
    // Positions are only meaningful once the sheet is shown at a known size and the pending layout
    // events have run.
    sheet->resize(900, 700);
    sheet->show();
    QApplication::processEvents();
    const QLabel* before = nullptr;
    const QLabel* after = nullptr;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text().endsWith(QLatin1String("Or, click")))
            before = label;
        if (label->text().contains(QLatin1String("to go there right now.")))
            after = label;
    }
    ASSERT_NE(nullptr, before);
    ASSERT_NE(nullptr, after);
    // Mapped into the page's coordinates, so widgets with different parents can be compared.
    const auto box = [page](const QWidget* widget) { return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size()); };
    const QRect link = box(page->futureItemsLink);
    EXPECT_EQ(QStringLiteral("here"), page->futureItemsLink->text());
    // QRect::right() is left + width - 1: a label at 10 that is 50 wide ends at 59, so a link
    // starting at 60 passes.
    EXPECT_LE(box(before).right(), link.left());
    EXPECT_LE(link.right(), box(after).left());
    // Pairs each label's own centre column with the link's centre row, so only the vertical
    // position counts: all three must share a line.
    for (const QLabel* label : {before, after})
        EXPECT_TRUE(box(label).contains(QPoint(box(label).center().x(), link.center().y())));
    ht::test::saveScreenshot(sheet, "unit_select_work_order_link");
}

}  // namespace
