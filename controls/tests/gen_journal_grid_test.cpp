/*
 * Drives a journal entry grid the way a user would, choosing list items and typing into cells,
 * then checks the shown cell texts, the line records behind them, the totals and the rows stored
 * in expenseentry. Each test gets its grid from the fixture's open(), works on it through choose
 * and typeInto, and reads it back through text() or lines(). Tests about stored data write an
 * entry with WriteData or insert its rows by SQL, then load it by record id and record type with
 * SetData. Amounts are signed: a debit is positive and a credit negative, so a balanced entry sums
 * to zero.
 */
#include "controls/entry/gen_journal_grid.h"
#include "controls/people/property_unit_picker.h"
#include "controls/tests/entry_grid_support.h"
#include "core/text/number.h"
#include "tests/support/books_check.h"
#include "tests/support/session_test.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using entrytest::choose;
using entrytest::typeInto;

namespace {

using J = CGenJournalGrid;

// Owns the one grid a test works on; the session, database and recorded prompts come from the base
// fixture.
class GenJournalGridTest : public entrytest::EntryGridTest {
protected:
    // Replaces the fixture's grid with a new, shown one. The previous grid is destroyed by the
    // assignment, so a reference from an earlier open() must not be used afterwards; tests that
    // open twice go on with the new reference only.
    CGenJournalGrid& open()
    {
        grid = std::make_unique<CGenJournalGrid>(&session, 1);
        grid->resize(800, 400);
        grid->Attach();
        grid->show();
        return *grid;
    }

    // Reads from the grid opened last. Row 0 holds the headings, and the line with index k takes
    // rows 2k+1 and 2k+2, so n lines, the blank last one included, give 2n+1 rows. In the second
    // row of a line the memo column shows the name of the chosen account.
    QString text(int row, int column) const { return grid->GetItemText(row, column); }

    std::unique_ptr<CGenJournalGrid> grid;
};

// The rule is named for the whole fixture, though only the read-back test stores lines on these
// two accounts. Their amounts, 5 and -5, cancel out, so the entry still balances.
HT_BOOKS_RULE_OFF(GenJournalGridTest, RealAccounts,
                  "an entry's lines on accounts 998 and 999, gone from the chart, are forged to see them left out");

TEST_F(GenJournalGridTest, TheBlankLastLineBalancesTheEntry)
{
    CGenJournalGrid& g = open();
    // One blank line is there from the start: the heading row plus two rows.
    ASSERT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetItemText(0, J::kAccount), QStringLiteral("Account"));
    EXPECT_EQ(g.GetItemText(0, J::kJobs), QStringLiteral("Jobs"));
    EXPECT_EQ(g.GetColumnWidth(J::kProperty), 100);
    // Giving the blank last line an account turns it into a real line and appends a new blank one,
    // so 3 rows become 5.
    choose(g, 1, J::kAccount, QStringLiteral("5100"));
    ASSERT_EQ(g.GetRowCount(), 5);
    EXPECT_EQ(text(2, J::kMemo), QStringLiteral("Repairs"));
    typeInto(g, 1, J::kDebit, QStringLiteral("100"));
    // The blank line in rows 3 and 4 is offered the opposite of the 100 debit, before it has an
    // account.
    EXPECT_EQ(text(3, J::kCredit), QStringLiteral("100.00"));
    EXPECT_EQ(text(3, J::kDebit), QString());
    EXPECT_DOUBLE_EQ(g.GetTotalSum(), 100.0);  // a last line without an account does not count
    // The result is the grid row of the line that has an amount but no account, here row 3. Once
    // that line gets its account the result is -1, even though a new blank line without an account
    // follows in row 5.
    EXPECT_EQ(g.CheckAccountsValid(), 3);
    EXPECT_EQ(g.GetTotalLines(), 1);
    choose(g, 3, J::kAccount, QStringLiteral("2100"));
    EXPECT_EQ(g.GetRowCount(), 7);
    EXPECT_DOUBLE_EQ(g.GetTotalSum(), 0.0);
    EXPECT_EQ(g.CheckAccountsValid(), -1);
    EXPECT_DOUBLE_EQ(g.GetTotalDebit(), 100.0);
    EXPECT_TRUE(g.CheckData());
    EXPECT_EQ(g.GetTotalLines(), 2);
}

TEST_F(GenJournalGridTest, ClearingTheOtherSideChangesNothing)
{
    struct Case {
        int cleared;
        const char* amount;
    };
    // Both cases start from a debit of 50. Emptying the credit cell must leave the amount at
    // 50.00, since the amount belongs to the other side, while emptying the debit cell brings it
    // to 0.00.
    for (const Case& c : std::vector<Case>{{J::kCredit, "50.00"}, {J::kDebit, "0.00"}}) {
        CGenJournalGrid& g = open();
        // With balancing off, the blank last line is not filled with a counter amount, so the
        // edits concern the first line alone.
        g.m_bAutoBalance = false;
        choose(g, 1, J::kAccount, QStringLiteral("5100"));
        typeInto(g, 1, J::kDebit, QStringLiteral("50"));
        typeInto(g, 1, c.cleared, QString());
        EXPECT_EQ(CNumber::toString(g.lines()[0].amount, 2), QLatin1String(c.amount)) << c.cleared;
    }
}

TEST_F(GenJournalGridTest, CreditEditTellsTheHostAndTypedCreditIsNegative)
{
    CGenJournalGrid& g = open();
    QSignalSpy totals(&g, &CGenJournalGrid::totalsChanged);
    choose(g, 1, J::kAccount, QStringLiteral("5100"));
    typeInto(g, 1, J::kCredit, QStringLiteral("25"));
    // The spy was attached before the account was chosen, so this single signal is the count for
    // both steps together.
    EXPECT_EQ(totals.count(), 1);
    EXPECT_DOUBLE_EQ(g.lines()[0].amount, -25.0);
    EXPECT_EQ(text(3, J::kDebit), QStringLiteral("25.00"));
}

TEST_F(GenJournalGridTest, InsertAfterAndDeleteKeepRowsAndLinesInStep)
{
    CGenJournalGrid& g = open();
    g.m_bAutoBalance = false;
    choose(g, 1, J::kAccount, QStringLiteral("5100"));
    typeInto(g, 1, J::kMemo, QStringLiteral("first"));
    choose(g, 3, J::kAccount, QStringLiteral("5200"));
    typeInto(g, 3, J::kMemo, QStringLiteral("second"));
    ASSERT_EQ(g.GetRowCount(), 7);
    // Two filled lines take rows 1 to 4, so row 5 is the first row of the blank last line.
    g.SetFocusCell(5, 0);
    EXPECT_TRUE(g.ContextMenuCommands().empty());  // not on the blank last line
    // Row 2 is the second row of the first line, so the commands must work from either row of a
    // line. The new line goes in after it, at index 1 and rows 3 and 4, which moves "second" to
    // rows 5 and 6.
    g.SetFocusCell(2, 0);
    ASSERT_EQ(g.ContextMenuCommands().size(), 2u);
    g.OnSubmenuInsert();
    ASSERT_EQ(g.GetRowCount(), 9);
    const QStringList memos{"first", "", "second", ""};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g.lines()[size_t(k)].description, memos[k]) << k;
        EXPECT_EQ(text(2 * k + 1, J::kMemo), memos[k]) << k;
    }
    EXPECT_EQ(text(4, J::kMemo), QString());  // the new line's second row names no account
    EXPECT_EQ(text(6, J::kMemo), QStringLiteral("Utilities"));

    QSignalSpy totals(&g, &CGenJournalGrid::totalsChanged);
    // Deleting the first line moves the inserted empty line to index 0 and "second" from index 2
    // to index 1, which is rows 3 and 4.
    g.SetFocusCell(1, 0);
    g.OnSubmenuDelete();
    EXPECT_EQ(totals.count(), 1);
    ASSERT_EQ(g.GetRowCount(), 7);
    EXPECT_EQ(g.lines()[1].description, QStringLiteral("second"));
    EXPECT_EQ(text(3, J::kMemo), QStringLiteral("second"));
    EXPECT_EQ(text(4, J::kMemo), QStringLiteral("Utilities"));
}

TEST_F(GenJournalGridTest, AReconciledLineIsNotDeleted)
{
    // The entry has one reconciled line of 30 and one open line of -30. With the blank line added
    // on loading, that makes 7 rows, and the refused delete must leave all of them.
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, ChartID, Amount, reconciled, date, "
                             "companyid) VALUES (12, 4, 101, 30, 1, '2026-01-05', 1), (12, 4, 105, -30, 0, "
                             "'2026-01-05', 1)"));
    CGenJournalGrid& g = open();
    g.SetData(12, 4, nullptr);
    ASSERT_EQ(g.GetRowCount(), 7);
    EXPECT_FALSE(g.IsCellEditable(1, J::kDebit));
    EXPECT_FALSE(g.IsCellEditable(1, J::kAccount));
    g.SetFocusCell(1, 0);
    g.OnSubmenuDelete();
    EXPECT_EQ(prompts.texts(),
              QStringList{
                  QStringLiteral("This entry as already been reconciled with the bank, and cannot be deleted.")});
    EXPECT_EQ(g.GetRowCount(), 7);
}

// The last line keeps the job options it was given; after the list shrank, a
// job chosen there beyond the new list leaves the line's job as it was.
TEST_F(GenJournalGridTest, AJobBeyondAShrunkListLeavesTheLineAsItWas)
{
    db().exec(QStringLiteral("INSERT INTO jobs (ID, Name, companyid) VALUES (42, 'Paint', 1), (43, 'Saw', 1)"));
    CGenJournalGrid& g = open();
    // Two rows up from the count is the first row of the last line, the one that holds the job
    // cell: 3 - 2 = 1.
    const int last = g.GetRowCount() - 2;
    db().exec(QStringLiteral("DELETE FROM jobs WHERE ID > 41"));
    g.RefreshJobs();
    choose(g, last, J::kJobs, QStringLiteral("Saw"));
    EXPECT_EQ(g.lines().back().jobid, 0);
    EXPECT_EQ(text(last, J::kJobs), QString());
}

TEST_F(GenJournalGridTest, WrittenEntryReadsBackWithoutItsBlankLine)
{
    CGenJournalGrid& g = open();
    // Set before any line is filled in, so the first line carries the property that the reloaded
    // grid is expected to show.
    g.SetDefaultBuildingUnit(71, 0, QStringLiteral("Elm Court"), QString());
    choose(g, 1, J::kAccount, QStringLiteral("5100"));
    typeInto(g, 1, J::kDebit, QStringLiteral("80"));
    typeInto(g, 1, J::kMemo, QStringLiteral("repair"));
    choose(g, 1, J::kJobs, QStringLiteral("Roof"));
    choose(g, 3, J::kAccount, QStringLiteral("2100"));
    ASSERT_EQ(g.GetRowCount(), 7);
    for (int pass = 0; pass < 2; ++pass)  // saving twice adds nothing
        ASSERT_TRUE(g.WriteData(600, COleDateTime(2026, 4, 2, 0, 0, 0), COleDateTime(2026, 4, 1, 0, 0, 0), 4));
    // Ordering by id makes the text predictable. It holds two rows although the grid had three
    // lines, so the blank one was not stored, and the second amount, -80, came from balancing
    // rather than typing.
    EXPECT_EQ(db().value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ChartID, ':', Amount) ORDER BY id) FROM "
                                        "expenseentry WHERE RecordID = 600 AND RecordType = 4")),
              QStringLiteral("101:80.00,105:-80.00"));

    // Lines whose accounts are gone are not shown.
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, ChartID, Amount, date, companyid) "
                             "VALUES (600, 4, 999, 5, '2026-04-02', 1), (600, 4, 998, -5, '2026-04-02', 1)"));
    CGenJournalGrid& back = open();
    back.SetData(600, 4, nullptr);
    ASSERT_EQ(back.GetRowCount(), 7);
    EXPECT_EQ(back.GetItemText(1, J::kAccount), QStringLiteral("5100"));
    EXPECT_EQ(back.GetItemText(1, J::kDebit), QStringLiteral("80.00"));
    EXPECT_EQ(back.GetItemText(1, J::kMemo), QStringLiteral("repair"));
    EXPECT_EQ(back.GetItemText(1, J::kJobs), QStringLiteral("Roof"));
    EXPECT_EQ(back.GetItemText(1, J::kProperty), QStringLiteral("Elm Court"));
    EXPECT_EQ(back.GetItemText(3, J::kCredit), QStringLiteral("80.00"));
    EXPECT_DOUBLE_EQ(back.GetTotalSum(), 0.0);

    // Copying the entry: the ids go, so the next write inserts new rows.
    back.RemoveIDsFromExpenseEntry();
    EXPECT_EQ(back.GetExpenseEntry(0u).id, 0);
    // An index past the last line gives an entry with a zero amount instead of failing.
    EXPECT_EQ(back.GetExpenseEntry(9u).amount, 0.0);
}

// A sub-account's cell shows its whole account number, chosen, loaded and after
// the chart is read again; the list names it by its last level.
TEST_F(GenJournalGridTest, TheAccountCellShowsTheWholeAccountNumber)
{
    // Both accounts must exist before open(), so that the chooser can offer the sub-account under
    // its last level, 1010.
    db().exec(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID, "
                             "cam) VALUES (111, '3000', 'Loans', 7, 1, 1, 0), (112, '3000::1010', "
                             "'Loans::Petty loans', 7, 1, 1, 0)"));
    CGenJournalGrid& g = open();
    choose(g, 1, J::kAccount, QStringLiteral("1010"));
    ASSERT_EQ(g.lines()[0].chartid, 112);
    EXPECT_EQ(text(1, J::kAccount), QStringLiteral("3000::1010"));
    EXPECT_EQ(text(2, J::kMemo), QStringLiteral("Loans::Petty loans"));
    g.RefreshChartOfAccounts(true);
    EXPECT_EQ(text(1, J::kAccount), QStringLiteral("3000::1010"));
    typeInto(g, 1, J::kDebit, QStringLiteral("15"));
    choose(g, 3, J::kAccount, QStringLiteral("2100"));
    ASSERT_TRUE(g.WriteData(602, COleDateTime(2026, 4, 2, 0, 0, 0), COleDateTime(2026, 4, 1, 0, 0, 0), 4));

    CGenJournalGrid& back = open();
    back.SetData(602, 4, nullptr);
    EXPECT_EQ(back.GetItemText(1, J::kAccount), QStringLiteral("3000::1010"));
    // Opening its chooser and leaving with Enter keeps the line's account.
    back.EditCell(1, J::kAccount, gridkit::VK_RETURN);
    auto* list = qobject_cast<QComboBox*>(back.GetEditWnd());
    ASSERT_NE(list, nullptr);
    // An editable combo box takes its keys in its line edit, so the Enter key goes there if one
    // exists and to the combo box itself otherwise.
    QTest::keyClick(list->lineEdit() ? static_cast<QWidget*>(list->lineEdit()) : list, Qt::Key_Return);
    EXPECT_EQ(back.lines()[0].chartid, 112);
    EXPECT_EQ(back.GetItemText(1, J::kAccount), QStringLiteral("3000::1010"));
}

// Stores a balanced entry of two lines, then writes it again with an invalid date. The second
// write must report failure and leave both stored rows in place.
TEST_F(GenJournalGridTest, AFailedWriteKeepsTheStoredLines)
{
    CGenJournalGrid& g = open();
    choose(g, 1, J::kAccount, QStringLiteral("5100"));
    typeInto(g, 1, J::kDebit, QStringLiteral("10"));
    choose(g, 3, J::kAccount, QStringLiteral("2100"));
    ASSERT_TRUE(g.WriteData(601, COleDateTime(2026, 4, 2, 0, 0, 0), COleDateTime(2026, 4, 1, 0, 0, 0), 4));
    EXPECT_FALSE(g.WriteData(601, entrytest::invalidDate(), COleDateTime(2026, 4, 1, 0, 0, 0), 4));
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordID = 601")),
              QStringLiteral("2"));
}

TEST_F(GenJournalGridTest, DefaultPropertyTextsAndThePropertyPicker)
{
    CGenJournalGrid& g = open();
    struct Case {
        int property;
        int unit;
        const char* shown;
    };
    // Without a unit the property name stands alone, with one the unit name goes in front, and
    // property -1 shows "None" even though a name is passed. The last case leaves the line without
    // a property for the picker to fill.
    for (const Case& c : std::vector<Case>{{71, 0, "Elm Court"}, {71, 81, "A1-Elm Court"}, {-1, 0, "None"}}) {
        g.SetDefaultBuildingUnit(c.property, c.unit, QStringLiteral("Elm Court"), QStringLiteral("A1"));
        EXPECT_EQ(text(1, J::kProperty), QLatin1String(c.shown));
    }

    // A click on the property opens the picker; the user picks the unit and presses OK.
    QTimer answer;
    answer.setInterval(10);
    bool answered = false;
    QObject::connect(&answer, &QTimer::timeout, [&answered] {
        auto* picker = qobject_cast<CBuildingUnitDlg*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        if (answered) {  // still open after OK: give up rather than wait for ever
            ADD_FAILURE() << "the picker stayed open";
            picker->reject();
            return;
        }
        answered = true;
        CDBCBox<BUILDING>* properties = picker->buildingCombo();
        properties->setCurrentIndex(properties->findText(QStringLiteral("Elm Court")));
        // Setting the index from code does not send activated, which a user's choice would, so it
        // is sent by hand before the unit is looked up.
        emit properties->activated(properties->currentIndex());
        picker->unitCombo()->setCurrentIndex(picker->unitCombo()->findText(QStringLiteral("A1")));
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    });
    answer.start();
    g.Refresh();
    const QRect rect = g.CellRect(1, J::kProperty);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(6, rect.height() / 2));
    EXPECT_EQ(text(1, J::kProperty), QStringLiteral("A1-Elm Court"));
    EXPECT_EQ(g.lines()[0].buildingid, 71);
    EXPECT_EQ(g.lines()[0].unitid, 81);
}

// With HT_SCREENSHOTS set to a folder, a balanced two-line entry on a property's unit is saved there to look at.
TEST_F(GenJournalGridTest, BalancedEntryScreenshot)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "HT_SCREENSHOTS is not set";
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(folder);
    CGenJournalGrid& g = open();
    g.resize(900, 240);
    g.SetDefaultBuildingUnit(71, 81, QStringLiteral("Elm Court"), QStringLiteral("A1"));
    choose(g, 1, J::kAccount, QStringLiteral("5100"));
    typeInto(g, 1, J::kMemo, QStringLiteral("Hallway repairs"));
    typeInto(g, 1, J::kDebit, QStringLiteral("250"));
    choose(g, 3, J::kAccount, QStringLiteral("2100"));
    EXPECT_DOUBLE_EQ(g.GetTotalSum(), 0.0);
    EXPECT_TRUE(g.CheckData());
    g.SetFocusCell(1, J::kMemo);
    g.KillTimer(gridkit::kEditTimerId);
    g.Refresh();
    EXPECT_TRUE(g.grab().save(QDir(folder).filePath(QStringLiteral("journal_entry_balanced.png"))));
}

}  // namespace
