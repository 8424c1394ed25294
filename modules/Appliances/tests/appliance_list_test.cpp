// The appliance list as a user works it: filtering by property, unit and
// type, adding through the real editor, asking before a search throws
// changes away, and a save that stands or falls whole.

#include "controls/grids/appliance_grid.h"
#include "modules/Appliances/appliance_filter_bar.h"
#include "modules/Appliances/appliance_list_dlg.h"
#include "modules/Appliances/tests/appliances_fixture.h"
#include "tests/support/screenshot.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ht::test::AppliancesTest;

// Works the list dialog through its own buttons and checks both sides: what the grid shows and,
// with count(), what the database holds. The two differ until a save, and most tests here turn on
// that difference.
class ApplianceListTest : public AppliancesTest {
protected:
    // Sorted, so that checks do not depend on the grid's row order. The sort goes by character
    // code, which puts "stove" after "Washer".
    static QStringList names(const CApplianceGrid& grid)
    {
        QStringList list;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            list << grid.GetItemText(row, 0);
        list.sort();
        return list;
    }

    static void chooseProperty(CApplianceListDlg& dialog, const QString& name)
    {
        auto& combo = dialog.filterBar->propertyCombo;
        const int row = combo.findText(name);
        ASSERT_GE(row, 0);
        // As setCurrentIndex sends no activated signal, it is emitted here, or whatever the dialog
        // does on a user's choice would not run.
        combo.setCurrentIndex(row);
        emit combo.activated(row);
    }

    void deleteRow(CApplianceListDlg& dialog, const QString& name)
    {
        CApplianceGrid& grid = *dialog.grid;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0) == name) {
                // The delete button works on the selected row, so a real click selects it first.
                // The answer is queued before the button is pressed because the question comes up
                // inside that click.
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, 0).center());
                prompts.answerNext(ht::IDYES);
                dialog.deleteButton->click();
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }

    // Counts in the database, not in the grid; the condition is put into the SQL text as it is.
    int count(const QString& where)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM appliances WHERE ") + where).toInt();
    }
};

// Two appliances named "Stove" give one type, while "stove" counts as another. The types are
// compared in the combo's own order, where "stove" follows "Stove" directly, unlike in the sorted
// names.
TEST_F(ApplianceListTest, OpensOnEveryApplianceWithEachTypeOnce)
{
    sql(QStringLiteral("INSERT INTO appliances (id, name, manufacturer, vendor_id) VALUES (6, 'Stove', '', 0), "
                       "(7, 'stove', '', 0)"));
    CApplianceListDlg dialog(&session);
    dialog.show();
    EXPECT_EQ(QStringLiteral("Appliance List"), dialog.windowTitle());
    EXPECT_EQ((QStringList{"Dryer", "Fridge", "Stove", "Stove", "Upright Freezer", "Washer", "stove"}),
              names(*dialog.grid));
    QStringList types;
    for (int i = 0; i < dialog.filterBar->typeCombo->count(); ++i)
        types << dialog.filterBar->typeCombo->itemText(i);
    EXPECT_EQ((QStringList{"Dryer", "Fridge", "Stove", "stove", "Upright Freezer", "Washer"}), types);
    // The default button is the one Enter presses, so a typed type can be searched for without the
    // mouse.
    EXPECT_TRUE(dialog.searchButton->isDefault());
    EXPECT_EQ(QStringLiteral("[All Properties]"), dialog.filterBar->propertyCombo.itemText(0));
    ht::test::saveScreenshot(&dialog, QStringLiteral("appliance_list"));
}

TEST_F(ApplianceListTest, SearchesByPlaceAndByAnyPartOfTheName)
{
    CApplianceListDlg dialog(&session);
    dialog.show();
    struct Case {
        const char* property;  // null: left as the case before left it
        const char* type;
        QStringList listed;
    };
    // The cases share one dialog and must run in this order, since a null property keeps the one
    // before. "RIDG" finding Fridge shows that case does not matter, and "right" finding Upright
    // Freezer that the text may stand inside the name.
    const Case cases[] = {
        {"Main Street", "", {"Fridge", "Stove", "Washer"}},
        {nullptr, "e", {"Fridge", "Stove", "Washer"}},
        {nullptr, "RIDG", {"Fridge"}},
        {"[All Properties]", "right", {"Upright Freezer"}},
        {nullptr, "", {"Dryer", "Fridge", "Stove", "Upright Freezer", "Washer"}},
        {"Side Road", "", {"Dryer"}},
        {"Main Street", "100%", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property ? c.property : "-") + " / " + c.type);
        if (c.property)
            chooseProperty(dialog, QString::fromUtf8(c.property));
        dialog.filterBar->typeCombo->setEditText(QString::fromUtf8(c.type));
        dialog.searchButton->click();
        EXPECT_EQ(c.listed, names(*dialog.grid));
    }
    // "[All Properties]" lifts the property and the unit filter.
    dialog.filterBar->typeCombo->setEditText(QString());
    chooseProperty(dialog, QStringLiteral("Main Street"));
    dialog.filterBar->unitCombo.setCurrentIndex(dialog.filterBar->unitCombo.findText(QStringLiteral("102")));
    emit dialog.filterBar->unitCombo.activated(dialog.filterBar->unitCombo.currentIndex());
    // The filter takes the unit as soon as it is chosen, before any search; 8 is the id of unit
    // 102.
    EXPECT_EQ(8, dialog.filterBar->filter().unitFilter);
    dialog.searchButton->click();
    EXPECT_EQ((QStringList{"Washer"}), names(*dialog.grid));
    chooseProperty(dialog, QStringLiteral("[All Properties]"));
    // -1 stands for all properties and 0 for no unit filter. Were the 8 left over from unit 102,
    // the search below would still list only the washer.
    EXPECT_EQ(-1, dialog.filterBar->filter().buildingFilter);
    EXPECT_EQ(0, dialog.filterBar->filter().unitFilter);
    dialog.searchButton->click();
    EXPECT_EQ(5, dialog.grid->GetRowCount() - 1);
    // Covers all the searches above: with nothing changed in the grid, none of them may ask about
    // saving.
    EXPECT_TRUE(prompts.shown().empty());
}

// One dialog goes through Cancel, No and Yes in turn, each step starting from what the one before
// left, including the type "Stove" in the filter.
TEST_F(ApplianceListTest, SearchAsksBeforeUnsavedChangesGo)
{
    CApplianceListDlg dialog(&session);
    dialog.show();
    addThroughEditor(dialog.addNewButton, QStringLiteral("Heater"));
    // Five seeded appliances and the new one, which so far exists only in the grid.
    EXPECT_EQ(6, dialog.grid->GetRowCount() - 1);
    EXPECT_TRUE(dialog.grid->m_bModified);
    EXPECT_EQ(0, count(QStringLiteral("name='Heater'")));
    // Cancel: the grid and its new row stay, though the type was taken.
    dialog.filterBar->typeCombo->setEditText(QStringLiteral("Stove"));
    prompts.answerNext(ht::IDCANCEL);
    dialog.searchButton->click();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Would you like to save your changes?"), prompts.shown()[0].text);
    EXPECT_EQ(QStringLiteral("Question"), prompts.shown()[0].caption);
    EXPECT_EQ(ht::PromptButtons::YesNoCancel, prompts.shown()[0].buttons);
    EXPECT_EQ(ht::PromptIcon::Question, prompts.shown()[0].icon);
    EXPECT_EQ(6, dialog.grid->GetRowCount() - 1);
    EXPECT_TRUE(dialog.grid->m_bModified);
    EXPECT_EQ(QStringLiteral("Stove"), dialog.filterBar->filter().GetName());
    // No: the list reloads and the new appliance is gone.
    prompts.answerNext(ht::IDNO);
    dialog.searchButton->click();
    EXPECT_EQ((QStringList{"Stove"}), names(*dialog.grid));
    EXPECT_FALSE(dialog.grid->m_bModified);
    EXPECT_EQ(0, count(QStringLiteral("name='Heater'")));
    // Yes: written, then reloaded.
    addThroughEditor(dialog.addNewButton, QStringLiteral("Stove top"));
    prompts.answerNext(ht::IDYES);
    dialog.searchButton->click();
    // The filter still says "Stove", and the new name was chosen to contain it; another name would
    // have been saved but not listed.
    EXPECT_EQ((QStringList{"Stove", "Stove top"}), names(*dialog.grid));
    EXPECT_EQ(1, count(QStringLiteral("name='Stove top'")));
}

TEST_F(ApplianceListTest, CloseAndSave)
{
    {
        CApplianceListDlg dialog(&session);
        dialog.show();
        dialog.closeButton->click();
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_EQ(ht::Dialog::IDCANCEL, dialog.result());
    }
    // Expected outcome for each answer, after the stove was deleted in the grid. The stove leaves
    // the database only on Yes; Cancel and No both keep it, but Cancel also keeps the dialog open.
    struct Case {
        int answer;  // to "save your changes?" on Close
        bool open;
        int stoves;
    };
    for (const Case& c : {Case{ht::IDCANCEL, true, 1}, Case{ht::IDNO, false, 1}, Case{ht::IDYES, false, 0}}) {
        SCOPED_TRACE(c.answer);
        // Puts the stove back for each round, and has to come before the dialog, which reads the
        // list when it opens.
        seed();
        CApplianceListDlg dialog(&session);
        dialog.show();
        deleteRow(dialog, QStringLiteral("Stove"));
        prompts.answerNext(c.answer);
        dialog.closeButton->click();
        EXPECT_EQ(c.open, dialog.isVisible());
        EXPECT_EQ(c.stoves, count(QStringLiteral("id=1")));
    }
    CApplianceListDlg dialog(&session);
    dialog.show();
    addThroughEditor(dialog.addNewButton, QStringLiteral("Heater"));
    dialog.saveButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ht::Dialog::IDOK, dialog.result());
    EXPECT_EQ(1, count(QStringLiteral("name='Heater'")));
}

// The save holds a delete and an insert, and the insert is made to fail. The delete must then be
// undone in the database yet stay pending in the grid, so that a second save can carry out both.
TEST_F(ApplianceListTest, AFailedSaveWritesNothingAndKeepsTheChangesForTheNextOne)
{
    CApplianceListDlg dialog(&session);
    dialog.show();
    deleteRow(dialog, QStringLiteral("Stove"));
    addThroughEditor(dialog.addNewButton, QStringLiteral("Heater"));
    // The stove's delete goes through; the heater's insert after it fails.
    failOn(QStringLiteral("appliances"), QStringLiteral("INSERT"));
    // Drops the prompts from the steps above, so that the single one counted below is the warning
    // about the save.
    prompts.clear();
    dialog.saveButton->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(ht::PromptIcon::Warning, prompts.shown()[0].icon);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(1, count(QStringLiteral("id=1")));
    EXPECT_EQ(0, count(QStringLiteral("name='Heater'")));
    EXPECT_TRUE(dialog.grid->m_bModified);
    // Six held but five listed: the deleted stove is out of sight but kept, because the next save
    // still has to delete it.
    EXPECT_EQ(6, dialog.grid->HeldCount());
    EXPECT_EQ((QStringList{"Dryer", "Fridge", "Heater", "Upright Freezer", "Washer"}), names(*dialog.grid));
    // The heater is new again: the id its rolled-back insert got is gone.
    const APPLIANCES* heater = nullptr;
    for (int row = 1; row < dialog.grid->GetRowCount(); ++row)
        if (dialog.grid->GetItemText(row, 0) == QLatin1String("Heater"))
            heater = dialog.grid->ApplianceOfRow(row);
    ASSERT_NE(nullptr, heater);
    // An id above zero would point to a row that the rollback took away.
    EXPECT_LE(heater->GetID(), 0);
    EXPECT_TRUE(heater->flag2);

    // Nothing is entered again: the second save works only from what the grid kept after the
    // first.
    clearFailures();
    dialog.saveButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(0, count(QStringLiteral("id=1")));
    EXPECT_EQ(1, count(QStringLiteral("name='Heater'")));
}

}  // namespace
