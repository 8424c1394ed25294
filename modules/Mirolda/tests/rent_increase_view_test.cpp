// "Apply Increases" as the office works it: opened from its ribbon entry on a
// month, the ticked tenants applied and gone from the list, the unticked ones
// left as they were, and the property's LMR letter previewed.

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/people/notes_info.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Mirolda/increases/rent_increase_view.h"
#include "modules/Mirolda/mirolda_views.h"
#include "modules/Mirolda/tests/increase_test_support.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

class RentIncreaseViewTest : public mirolda::test::IncreaseSessionTest {
protected:
    void SetUp() override
    {
        IncreaseSessionTest::SetUp();
        for (const char* table : {"chargetenant", "notes", "tenanthistory", "parking", "batches"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        m_notes.emplace();
        ASSERT_TRUE(*m_notes);
        notesCalls().clear();
        m_notes->script() = NotesStandInScript();
        property = addProperty(QStringLiteral("Elm Court"));
    }
    void TearDown() override
    {
        view.reset();
        m_notes.reset();
        IncreaseSessionTest::TearDown();
    }
    std::vector<RecordedCall>& notesCalls() { return m_notes->calls(); }
    ht::test::NotesStandIn& notes() { return *m_notes; }

    // A tenant with its increase in May, in since 15 March 2024, its rent raised by 3 %.
    int tenantOf(const QString& unitName, const QString& lastName, double rent)
    {
        const int unit = addUnit(property, unitName);
        const int tenant = moveIn(unit, lastName, QStringLiteral("Ann"), rent);
        sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = %1, RentCharge = %1, RentIncreaseMonth = 4, "
                           "StartDate = '2024-03-15', RentIncreaseType = 0, RentIncreaseAmount = 3, "
                           "ParkingIncreaseType = 1, OtherIncreaseType = 1, RentDecreaseType = 2, LMRIncreaseType = 4, "
                           "LMRCredit = %1 WHERE ID = %2")
                .arg(rent, 0, 'f', 2)
                .arg(tenant));
        return tenant;
    }

    // The view opened from its ribbon entry ("RentIncrease") on `month`, then the year picked.
    CRentIncreaseDlg* open(int year, int month = 4)
    {
        const ViewClass* named = mirolda::menuView(QStringLiteral("RentIncrease"));
        EXPECT_EQ(&mirolda::kRentIncreaseView, named);
        view.reset(dynamic_cast<CRentIncreaseDlg*>(mirolda::kRentIncreaseView.create(nullptr)));
        EXPORTMENU entry;
        entry.building_id = month;
        entry.context_building_id = property;
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->resize(900, 420);
        view->show();
        view->yearEdit->selectAll();
        QTest::keyClicks(view->yearEdit, QString::number(year));
        return view.get();
    }

    int property = 0;
    std::unique_ptr<CRentIncreaseDlg> view;

private:
    std::optional<ht::test::NotesStandIn> m_notes;
};

TEST_F(RentIncreaseViewTest, TheTickedTenantsAreAppliedForTheListsMonthAndYear)
{
    const int hart = tenantOf(QStringLiteral("101"), QStringLiteral("Hart"), 500);
    const int lund = tenantOf(QStringLiteral("102"), QStringLiteral("Lund"), 800);
    CRentIncreaseDlg* apply = open(2026);
    ASSERT_EQ(2, apply->tenantList->topLevelItemCount());
    EXPECT_EQ(QStringLiteral("515.00"), apply->tenantList->topLevelItem(0)->text(CIncreaseDlgParent::kNewRentColumn));
    ht::test::saveScreenshot(apply, QStringLiteral("apply_increases_view"));

    apply->tenantList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    apply->mainButton->click();
    ASSERT_EQ(1, apply->tenantList->topLevelItemCount());
    ASSERT_EQ(1u, apply->tenants.size());
    EXPECT_EQ(lund, apply->tenants[0].tenant_id);
    EXPECT_EQ(QStringLiteral("1 Item(s)"), apply->itemCount->text());
    // May of the list's year, not of the clock's.
    EXPECT_EQ((std::vector<QStringList>{{"515.00", "2026-05-01"}}),
              rows(QStringLiteral("SELECT MaximumRent, LastIncreaseDate FROM tenantinfo WHERE ID = %1").arg(hart)));
    EXPECT_EQ((std::vector<QStringList>{{"800.00", ""}}),
              rows(QStringLiteral("SELECT MaximumRent, IFNULL(LastIncreaseDate, '') FROM tenantinfo WHERE ID = %1")
                       .arg(lund)));
}

TEST_F(RentIncreaseViewTest, TheIncreaseIsDatedTheFirstOfTheListsMonthInTheListsYear)
{
    struct Case {
        int month, year;
        const char* date;
    };
    // Whatever today's month: a month before it keeps the year picked, a later one too.
    const Case cases[] = {{0, 2027, "2027-01-01|2027-01-01"},
                          {3, 2026, "2026-04-01|2026-04-01"},
                          {11, 2025, "2025-12-01|2025-12-01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // The previous case's tenancy goes with what its increase posted.
        for (const char* table : {"tenantinfo", "tenanthistory", "expenseentry"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        const int tenant = tenantOf(QStringLiteral("U%1").arg(c.month), QStringLiteral("Hart"), 500);
        sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseMonth = %1, StartDate = '2024-01-15', "
                           "LMRIncreaseType = 1 WHERE ID = %2")
                .arg(c.month)
                .arg(tenant));
        CRentIncreaseDlg* apply = open(c.year, c.month);
        ASSERT_EQ(1, apply->tenantList->topLevelItemCount());
        apply->mainButton->click();
        EXPECT_EQ(0, apply->tenantList->topLevelItemCount());
        EXPECT_EQ(
            (std::vector<QStringList>{QString::fromLatin1(c.date).split(QLatin1Char('|'))}),
            rows(QStringLiteral("SELECT LastIncreaseDate, LastLMRDate FROM tenantinfo WHERE ID = %1").arg(tenant)));
    }
}

TEST_F(RentIncreaseViewTest, PreviewOpensThePropertysLetterForTheFirstTickedTenant)
{
    sql(QStringLiteral("UPDATE buildings SET LMRIncreaseType = 2, LMRChequeLetter = 31 WHERE ID = %1").arg(property));
    tenantOf(QStringLiteral("101"), QStringLiteral("Hart"), 500);
    CRentIncreaseDlg* apply = open(2026);
    ASSERT_EQ(1, apply->tenantList->topLevelItemCount());
    EXPECT_FALSE(apply->sendAsEmail->isChecked());

    apply->tenantList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    apply->previewButton->click();
    EXPECT_TRUE(notesCalls().empty());

    apply->tenantList->topLevelItem(0)->setCheckState(0, Qt::Checked);
    apply->previewButton->click();
    ASSERT_EQ(1u, notesCalls().size());
    EXPECT_EQ(QStringLiteral("NoteFromTemplate"), notesCalls()[0].function);
    EXPECT_EQ(31, notesCalls()[0].mode);
    EXPECT_EQ(0, notesCalls()[0].recordId);
    EXPECT_EQ(0, apply->m_nCurrentTenant);
}

// The letter prints once the tenant's increase stands, with the fields it had
// before the deposit's top-up was charged: its balance is the one before.
TEST_F(RentIncreaseViewTest, TheLetterTellsTheBalanceFromBeforeTheTopUp)
{
    sql(QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Description, Note) VALUES (7, 10, 0, "
                       "'LMR letter', COMPRESS('Balance: <<[Balance]>>'))"));
    const int hart = tenantOf(QStringLiteral("101"), QStringLiteral("Hart"), 500);
    // The deposit is charged up to the new rent; the letter is saved, not printed.
    sql(QStringLiteral("UPDATE tenantinfo SET LMRIncreaseType = 12, LMRLetter = 7, LMRAction = 0, Balance = 0 "
                       "WHERE ID = %1")
            .arg(hart));
    CRentIncreaseDlg* apply = open(2026);
    ASSERT_EQ(1, apply->tenantList->topLevelItemCount());
    apply->mainButton->click();
    ASSERT_EQ(0, apply->tenantList->topLevelItemCount());
    const QString balance = value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(hart));
    EXPECT_EQ(QStringLiteral("15.00"), balance) << "the top-up of 515.00 - 500.00";
    ASSERT_EQ(1u, notes().script().mergedFields.size());
    EXPECT_EQ(QStringLiteral("0.00"), notes().script().mergedFields[0].value(QStringLiteral("Balance")));
}

// Each preview opens a letter of its own that lives while its editor is open:
// a save in an earlier editor writes to its own letter, never to a later
// one's; closing the view closes the editors still open on it.
TEST_F(RentIncreaseViewTest, EachPreviewedLetterLivesWhileItsEditorIsOpen)
{
    sql(QStringLiteral("UPDATE buildings SET LMRIncreaseType = 2, LMRChequeLetter = 31 WHERE ID = %1").arg(property));
    tenantOf(QStringLiteral("101"), QStringLiteral("Hart"), 500);
    CRentIncreaseDlg* apply = open(2026);
    notes().script().openEditor = true;
    for (int preview = 0; preview < 3; ++preview)
        apply->previewButton->click();
    ASSERT_EQ(3u, notesCalls().size());
    auto* first = static_cast<NOTESINFO*>(notesCalls()[0].pointer);
    auto* last = static_cast<NOTESINFO*>(notesCalls()[2].pointer);
    ASSERT_NE(first, last);
    notes().save()(notesCalls()[0].frame, QStringLiteral("First preview"), "edited");
    EXPECT_EQ(QStringLiteral("First preview"), first->Description);
    EXPECT_EQ(QString(), last->Description);

    const QPointer<QWidget> editor(notesCalls()[2].frame);
    ASSERT_FALSE(editor.isNull());
    view.reset();
    EXPECT_TRUE(editor.isNull());
}

}  // namespace
