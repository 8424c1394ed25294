// The rent-geared-to-income dialog on the test server: which tenancies it lists
// for a property and a month, the new rent it works out from the income (and
// again as the user edits an income), confirming the ticked tenants (incomes
// stored, new rents made their rents, in one transaction), and a confirmation
// that fails leaving the database as it was.

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/modules/module_call.h"
#include "core/tenants/mirolda_exports.h"
#include "modules/Mirolda/tenant_file/rgi_calculations.h"
#include "modules/Mirolda/tests/grid_texts.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// April, as `rentincreasemonth` stores it (January is 0).
constexpr int kApril = 3;

// The fixture drives the real dialog against the test database: `property` and `tenant` file the
// data, `open` and `choose` load the grid, `typeIncome` and `confirm` act as the user, and
// `listed`, `rowOf` and `state` read back the screen and the tables. Data has to be filed before
// `choose`, since that is what makes the dialog read it.
class RgiCalculationsTest : public mirolda::test::MiroldaSessionTest {
protected:
    // `custom_fields` is emptied because `state` compares the whole table and the rent depends on
    // what is found there, so a leftover row could change either.
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        sql(QStringLiteral("DELETE FROM custom_fields"));
    }

    // The dialog goes first because it was given a pointer to the session, which must still be
    // there while it is destroyed. The trigger is dropped here as well because a failed ASSERT can
    // leave the test before its own DROP, and the trigger would then outlive the test in the
    // database.
    void TearDown() override
    {
        dialog.reset();
        sql(QStringLiteral("DROP TRIGGER IF EXISTS rgi_fail_second_rent"));
        MiroldaSessionTest::TearDown();
    }

    // A property whose market rent is `ceiling` (none when empty).
    int property(const QString& name, const QString& ceiling)
    {
        const int id = addProperty(name);
        if (!ceiling.isEmpty())
            sql(QStringLiteral("INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES (7, 3, %1, "
                               "'%2')")
                    .arg(id)
                    .arg(ceiling));
        // The market rent is filed as text under recordtype 7, recordid 3, with the property's id
        // in recordid2. The empty case leaves no row at all, not a row with an empty value.
        return id;
    }
    // A tenancy of a new unit whose increase falls in `month`, paying `rent`, with `income` on file (none when null).
    int tenant(int propertyId, const QString& unit, const QString& income, int month = kApril, double rent = 700)
    {
        const int id = moveIn(addUnit(propertyId, unit), unit, QStringLiteral("T"), rent);
        // `MaximumRent` starts equal to `RentCharge`, so a later difference between the two, or
        // from the starting rent, can only come from the confirmation.
        sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = RentCharge, RentIncreaseMonth = %1 WHERE ID = %2")
                .arg(month)
                .arg(id));
        // The test is for null, not empty: an empty string would still file a row. The value is
        // text, so something like "none" can be stored too.
        if (!income.isNull())
            sql(QStringLiteral("INSERT INTO custom_fields (recordtype, recordid, recordid2, value) VALUES (2, 7, %1, "
                               "'%2')")
                    .arg(id)
                    .arg(income));
        return id;
    }

    // Each call replaces the previous dialog, so a reference returned earlier is dangling after
    // the next call.
    CRGICalculations& open()
    {
        dialog = std::make_unique<CRGICalculations>(&session, nullptr);
        dialog->show();
        return *dialog;
    }
    // The property and the month picked as the user picks them.
    void choose(int propertyId, int month)
    {
        // Qt emits `activated` only for a user's choice, not when the index is set from code, so
        // both signals are emitted by hand. The month box's index is the stored month number,
        // January being 0.
        emit dialog->propertyBox->activated(dialog->propertyBox->SetCurSelData(propertyId, 0));
        dialog->monthBox->setCurrentIndex(month);
        emit dialog->monthBox->activated(month);
    }
    // The income of `row` typed over, ended with Enter.
    void typeIncome(int row, const QString& text)
    {
        dialog->activateWindow();
        // The first character opens the editor and the rest is typed into it: for "675", '6' goes
        // to `EditCell` and "75" follows as key clicks. The text must therefore not be empty. Row
        // 0 is the headings and column 2 the income.
        dialog->grid->EditCell(row, 2, text.at(0).toLatin1());
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(dialog->grid->IsEditing());
        QTest::keyClicks(dialog->grid->GetEditWnd(), text.mid(1));
        QTest::keyClick(dialog->grid->GetEditWnd(), Qt::Key_Return);
    }
    // The heading row is left out, so grid row 1 is `listed()[0]`.
    std::vector<QStringList> listed() const { return mirolda::test::gridRowTexts(*dialog->grid); }
    // Looks the tenant up by id, so the tests need not assume the order in which the grid lists
    // the units. The result is a grid row, one more than the index into `listed()`.
    int rowOf(int tenantId) const { return mirolda::test::gridRowOf(*dialog->grid, tenantId); }
    // What confirming may change: the incomes and the rents.
    std::vector<QStringList> state()
    {
        // Both queries are ordered, so two snapshots are equal exactly when the selected values
        // are, whatever order the server would otherwise return them in.
        std::vector<QStringList> all =
            rows(QStringLiteral("SELECT ID, MaximumRent, RentCharge FROM tenantinfo ORDER BY ID"));
        for (const QStringList& row : rows(QStringLiteral(
                 "SELECT recordtype, recordid, recordid2, value FROM custom_fields ORDER BY recordtype, recordid2")))
            all.push_back(row);
        return all;
    }
    // The answer is queued before the click because the question is asked while the click is being
    // handled. Clearing first means that `prompts` afterwards holds only what this confirmation
    // showed.
    void confirm(int answer)
    {
        prompts.clear();
        prompts.answerNext(answer);
        dialog->confirmButton->click();
    }

    // Null until `open` is called.
    std::unique_ptr<CRGICalculations> dialog;
};

TEST_F(RgiCalculationsTest, NewRentIsGearedToTheIncomeOrIsTheMarketRent)
{
    // `shown` is the income cell's text at the end of the case. An income on file appears as it
    // was stored ("875"), while a typed one is reformatted ("675" becomes "675.00").
    struct Case {
        const char* unit;
        const char* ceiling;
        QString income;  // null: none on file
        const char* shown;
        const char* typed;  // the income typed over, or null
        const char* rent;
    };
    const Case cases[] = {
        {"101", "900", QStringLiteral("875"), "875", nullptr, "276.00"},
        {"102", "850", QStringLiteral("0"), "0", nullptr, "850.00"},
        {"103", "850", QString(), "", nullptr, "850.00"},
        {"104", "850", QStringLiteral("none"), "none", nullptr, "850.00"},  // not a number reads as 0
        {"105", "900", QStringLiteral("75"), "75", nullptr, "36.00"},
        {"106", "900", QStringLiteral("30"), "30", nullptr, "22.50"},  // no floor
        {"107", "900", QStringLiteral("3500"), "3500", nullptr, "1063.50"},  // no ceiling either
        {"108", "", QStringLiteral("0"), "0", nullptr, "0.00"},
        {"109", "900", QStringLiteral("1000"), "675.00", "675", "216.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Each case gets a property of its own, so the grid lists that case's tenancy alone and
        // row 1 is known to be it.
        const int building = property(QStringLiteral("Court ") + QLatin1String(c.unit), QLatin1String(c.ceiling));
        const int id = tenant(building, QLatin1String(c.unit), c.income);
        open();
        choose(building, kApril);
        ASSERT_EQ(1u, listed().size());
        EXPECT_EQ(id, dialog->grid->GetItemData(1, 0));
        if (c.typed)
            typeIncome(1, QLatin1String(c.typed));
        EXPECT_EQ((QStringList{c.unit, "700.00", c.shown, c.ceiling, c.rent}), listed()[0]);
    }
    // Typing recomputes the rent on the screen alone.
    EXPECT_EQ("1000", value(QStringLiteral("SELECT value FROM custom_fields WHERE recordtype = 2 AND recordid2 = "
                                           "(SELECT MAX(ID) FROM tenantinfo)")));
    EXPECT_DOUBLE_EQ(276.0, CRGICalculations::NewRent(875, 900));
}

// Each of the other tenancies misses the list for one reason only: 102 has the wrong month, 201
// the wrong property, and 103 is no longer current.
TEST_F(RgiCalculationsTest, ListsTheCurrentTenantsOfThePropertyWhoseIncreaseFallsInTheMonth)
{
    const int elm = property(QStringLiteral("Elm Court"), QStringLiteral("900"));
    const int oak = property(QStringLiteral("Oak Court"), QStringLiteral("800"));
    const int april = tenant(elm, QStringLiteral("101"), QStringLiteral("875"));
    tenant(elm, QStringLiteral("102"), QStringLiteral("875"), kApril + 1);
    tenant(oak, QStringLiteral("201"), QStringLiteral("875"));
    // A tenancy that is no longer the unit's current one.
    const int former = tenant(elm, QStringLiteral("103"), QStringLiteral("875"));
    // The tenancy and its income stay on file; only the unit's link to it is cut, so that link
    // alone must decide who is current.
    sql(QStringLiteral("UPDATE apts SET TenantID = 0 WHERE TenantID = %1").arg(former));

    CRGICalculations& shown = open();
    // Nothing is chosen at the start, which is why a month can be picked before a property below.
    EXPECT_EQ(-1, shown.propertyBox->currentIndex());
    EXPECT_EQ(-1, shown.monthBox->currentIndex());
    EXPECT_EQ("January", shown.monthBox->itemText(0));
    EXPECT_EQ("December", shown.monthBox->itemText(11));
    QStringList headings;
    for (int column = 0; column < shown.grid->GetColumnCount(); ++column)
        headings << shown.grid->GetItemText(0, column);
    EXPECT_EQ(QStringList({"Unit", "Cur Rent", "Income", "Mkt Rent", "New Rent"}), headings);

    // A month with no property chosen lists nothing.
    shown.monthBox->setCurrentIndex(kApril);
    emit shown.monthBox->activated(kApril);
    EXPECT_TRUE(listed().empty());

    choose(elm, kApril);
    ASSERT_EQ(1u, listed().size());
    EXPECT_EQ(april, shown.grid->GetItemData(1, 0));
    EXPECT_EQ(CGridCellCheck::Class(), shown.grid->GetCell(1, 0)->type);
    EXPECT_FALSE(shown.grid->GetCheck(1, 0));
    // Only the income is the user's to change; the unit's cell holds the tick.
    for (int column = 1; column < 5; ++column)
        EXPECT_EQ(column == 2, shown.grid->IsCellEditable(1, column)) << column;
    choose(oak, kApril);
    // `at` throws on an empty list, so a missing row fails the test instead of reading out of
    // bounds.
    EXPECT_EQ("201", listed().at(0).at(0));
    choose(elm, 0);
    EXPECT_TRUE(listed().empty());
}

TEST_F(RgiCalculationsTest, TheMonthsAreNamedAsTheBoxListsThemWhateverTheDesktopLanguage)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    CRGICalculations& shown = open();
    // Restored before the check, so the French default lasts only while the dialog is built and
    // shown and cannot reach later tests.
    QLocale::setDefault(before);
    EXPECT_EQ(mirolda::test::listedMonthNames(), mirolda::test::itemTexts(*shown.monthBox));
}

// The three tenancies cover a ticked one with a typed income, a ticked one with no income on file
// and one left unticked, which must come through untouched.
TEST_F(RgiCalculationsTest, ConfirmingStoresTheIncomesAndMakesTheNewRentsTheRents)
{
    const int building = property(QStringLiteral("Elm Court"), QStringLiteral("900"));
    const int edited = tenant(building, QStringLiteral("101"), QStringLiteral("1000"));
    const int unfiled = tenant(building, QStringLiteral("102"), QString());
    const int unticked = tenant(building, QStringLiteral("103"), QStringLiteral("875"));
    open();
    choose(building, kApril);
    ASSERT_EQ(3u, listed().size());
    const std::vector<QStringList> before = state();

    // No ticks: nothing written, the grid loaded again (the typed income gone).
    typeIncome(rowOf(edited), QStringLiteral("675"));
    confirm(ht::IDYES);
    EXPECT_EQ(before, state());
    EXPECT_EQ("1000", dialog->grid->GetItemText(rowOf(edited), 2));

    // The income is typed again because the confirmation without ticks reloaded the grid and
    // dropped the first entry.
    typeIncome(rowOf(edited), QStringLiteral("675"));
    dialog->grid->SetCheck(rowOf(edited), 0, true);
    dialog->grid->SetCheck(rowOf(unfiled), 0, true);
    // No: nothing written, and the grid as it was.
    confirm(ht::IDNO);
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ("Are you sure?", prompts.shown()[0].caption);
    EXPECT_EQ("This will permanently change the tenant's rents! Are you sure you would like to do this?",
              prompts.shown()[0].text);
    // No is the default, so a stray Enter does not change the rents.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(before, state());
    EXPECT_EQ("675.00", dialog->grid->GetItemText(rowOf(edited), 2));
    EXPECT_TRUE(dialog->grid->GetCheck(rowOf(edited), 0));

    confirm(ht::IDYES);
    // One text means the question alone, with no failure message after it.
    EXPECT_EQ(1u, prompts.texts().size());
    // 675 gives 202.50 + 13.50 = 216.00, and the tenant without an income gets the market rent of
    // 900. Both rent columns take the new figure.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(edited), "216.00", "216.00"},
                                        {QString::number(unfiled), "900.00", "900.00"},
                                        {QString::number(unticked), "700.00", "700.00"}}),
              rows(QStringLiteral("SELECT ID, MaximumRent, RentCharge FROM tenantinfo ORDER BY ID")));
    // A ticked tenant with no income gains a row with an empty value, and the unticked one keeps
    // "875" unformatted.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(edited), "675.00"},
                                        {QString::number(unfiled), ""},
                                        {QString::number(unticked), "875"}}),
              rows(QStringLiteral("SELECT recordid2, value FROM custom_fields WHERE recordtype = 2 AND recordid = 7 "
                                  "ORDER BY recordid2")));
    // The grid shows the rents now stored, nothing ticked.
    ASSERT_EQ(3u, listed().size());
    EXPECT_EQ((QStringList{"101", "216.00", "675.00", "900", "216.00"}), listed()[size_t(rowOf(edited) - 1)]);
    for (int row = 1; row <= 3; ++row)
        EXPECT_FALSE(dialog->grid->GetCheck(row, 0));
}

// The three faults strike at different steps: storing an income, the first rent written, and the
// rent of one particular tenant. The last can come after other writes have succeeded, so only a
// rollback puts those back.
TEST_F(RgiCalculationsTest, AFailedConfirmationLeavesTheDatabaseAndTheGridAsTheyWere)
{
    enum Fault { IncomeRefused, RentRefused, SecondRentRefused };
    const std::pair<Fault, const char*> cases[] = {
        {IncomeRefused, "income refused"}, {RentRefused, "rent refused"}, {SecondRentRefused, "second rent refused"}};
    const int building = property(QStringLiteral("Elm Court"), QStringLiteral("900"));
    const int first = tenant(building, QStringLiteral("101"), QStringLiteral("1000"));
    const int second = tenant(building, QStringLiteral("102"), QStringLiteral("875"));
    open();
    choose(building, kApril);
    typeIncome(rowOf(first), QStringLiteral("675"));
    dialog->grid->SetCheck(rowOf(first), 0, true);
    dialog->grid->SetCheck(rowOf(second), 0, true);
    // Taken once, after the typing and ticking, which write nothing. As each failure must leave
    // the grid alone too, the same entries serve every round of the loop and the final
    // confirmation.
    const std::vector<QStringList> before = state();
    for (const auto& [fault, name] : cases) {
        SCOPED_TRACE(name);
        if (fault == IncomeRefused)
            failOn(QStringLiteral("custom_fields"), QStringLiteral("INSERT"));
        if (fault == RentRefused)
            failOn(QStringLiteral("tenantinfo"), QStringLiteral("UPDATE"));
        // The trigger refuses only the second tenant's row, so an update of the first tenant's
        // rent goes through.
        if (fault == SecondRentRefused)
            sql(QStringLiteral("CREATE TRIGGER rgi_fail_second_rent BEFORE UPDATE ON tenantinfo FOR EACH ROW IF "
                               "NEW.ID = %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'; "
                               "END IF")
                    .arg(second));
        confirm(ht::IDYES);

        EXPECT_EQ(before, state());
        // The question comes first and the failure message second. It is an ASSERT because the
        // next line reads index 1.
        ASSERT_EQ(2u, prompts.texts().size());
        EXPECT_EQ("The rents could not be confirmed; nothing was changed.", prompts.texts()[1]);
        EXPECT_EQ("675.00", dialog->grid->GetItemText(rowOf(first), 2));
        EXPECT_TRUE(dialog->grid->GetCheck(rowOf(first), 0));
        EXPECT_TRUE(dialog->grid->GetCheck(rowOf(second), 0));
        // Each fault is lifted before the next round, so that a round fails for its own reason and
        // the last confirmation meets none.
        clearFailures();
        sql(QStringLiteral("DROP TRIGGER IF EXISTS rgi_fail_second_rent"));
    }
    // With the fault gone the same confirmation goes through.
    confirm(ht::IDYES);
    EXPECT_EQ(1u, prompts.texts().size());
    // In order of id: 675 gives 216.00 and 875 gives 276.00.
    EXPECT_EQ((std::vector<QStringList>{{"216.00"}, {"276.00"}}),
              rows(QStringLiteral("SELECT RentCharge FROM tenantinfo ORDER BY ID")));
}

TEST_F(RgiCalculationsTest, TheModuleExportRunsTheDialogUntilClosed)
{
    QString title;
    bool emptyGrid = false;
    // The export blocks until the dialog is closed, so the checks are queued beforehand and run
    // from the dialog's own event loop. The title and the grid's state are copied to locals there,
    // to be tested after the call returns.
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, modal);
        title = modal->windowTitle();
        auto* grid = modal->findChild<CGridCtrl*>(QStringLiteral("rgiGrid"));
        // One row is the headings alone. A grid that is not found also leaves this false, so the
        // test fails without a null access.
        emptyGrid = grid && grid->GetRowCount() == 1;
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Close"))
                button->click();
        // Never left waiting when the button is not there.
        if (modal->isVisible())
            modal->reject();
    });
    EXPECT_TRUE(
        ht::BoundExport(QStringLiteral("Mirolda"), ht::mirolda::kRGICalculations).callIfBound(&session, nullptr, 0, 0));
    EXPECT_EQ("RGI Calculations", title);
    EXPECT_TRUE(emptyGrid);
}

// The three rows show a rent worked out from an income, a market rent for want of one, and a
// tenancy with a different current rent whose income of 1250.00 gives 375.00 + 13.50 = 388.50.
TEST_F(RgiCalculationsTest, Screenshot)
{
    const int building = property(QStringLiteral("Elm Court"), QStringLiteral("900"));
    const int first = tenant(building, QStringLiteral("101"), QStringLiteral("875"));
    tenant(building, QStringLiteral("102"), QString());
    tenant(building, QStringLiteral("103"), QStringLiteral("1250.00"), kApril, 650);
    open();
    choose(building, kApril);
    dialog->grid->SetCheck(rowOf(first), 0, true);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("rgi_calculations"));
    EXPECT_EQ(3u, listed().size());
}

}  // namespace
