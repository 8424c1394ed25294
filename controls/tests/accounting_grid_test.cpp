/*
 * Drives the accounting grid as a user would, by choosing from lists and typing into cells, and
 * checks the cells, the lines it holds, the entries it would post and what it stores in the
 * database. Row 0 is the header and each line takes two rows, so line n (from 0) sits in rows 2n +
 * 1 and 2n + 2. With auto-append on, a blank line stands last, and filling it appends another.
 * Tests that store a document read it back through a second grid, then add the host's balancing
 * line.
 */
#include "controls/entry/accounting_grid.h"
#include "controls/entry/entry_period.h"
#include "controls/tests/entry_grid_support.h"
#include "controls/tests/grid_text_fit.h"
#include "core/db/transaction_scope.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using entrytest::choicesOf;
using entrytest::choose;
using entrytest::typeInto;

namespace {

// Holds one grid at a time: each open() destroys the one before, so a reference from an earlier
// open() must not be used after the next.
class AccountingGridTest : public entrytest::EntryGridTest {
protected:
    CAccountingGrid& open(int taxMode = 0, bool autoAppend = true)
    {
        // The tax mode and the append flag are set before Attach, so the grid has them when it
        // attaches and is first shown.
        grid = std::make_unique<CAccountingGrid>(&session, 1);
        grid->m_nTaxMode = taxMode;
        grid->m_bAutoAppend = autoAppend;
        grid->resize(900, 400);
        grid->Attach();
        grid->show();
        return *grid;
    }

    // The column names tell what a line's first row holds. In the second row the same columns hold
    // other things: the CAM charge under kAccount, the account's name under kDescription, the tax
    // under kJob, the company under kAmount and the unit under kProperty.
    int col(CAccountingGrid::Column c) const { return grid->col(c); }
    QString text(int row, CAccountingGrid::Column c) const { return grid->GetItemText(row, grid->col(c)); }

    // A line of `amount` on account 5100 with `description`, typed into the blank last line.
    void addLine(double amount, const QString& description, const QString& tax = QString())
    {
        // The blank line's first row is the row count less two: 1 of 3 rows, 3 of 5. It is read
        // once, before the account is chosen, because that choice appends a new blank line and
        // would move the result.
        const int row = grid->GetRowCount() - 2;
        choose(*grid, row, col(CAccountingGrid::kAccount), QStringLiteral("5100"));
        typeInto(*grid, row, col(CAccountingGrid::kDescription), description);
        if (!tax.isEmpty())
            choose(*grid, row + 1, col(CAccountingGrid::kJob), tax);
        // Two decimals are what the amount cell accepts, so 12.5 is typed as "12.50".
        typeInto(*grid, row, col(CAccountingGrid::kAmount), QString::number(amount, 'f', 2));
    }

    // The host's own side of the document the grid wrote, as a bill writes it beside the grid's lines: one line
    // on accounts payable (recordid2 -1, which the grid never reads) that brings the document to zero.
    void writeHostSide(int recordId, int recordType, const char* table = "expenseentry")
    {
        // Call this after the grid's lines are stored, since it sums them: 5, 100 and 25 give a
        // host line of -130. With no lines stored the grouping yields no row and nothing is
        // inserted. INSERT IGNORE lets several calls share account 108.
        db().execAll({
            QStringLiteral("INSERT IGNORE INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, "
                           "CompanyID) VALUES (108, '2000', 'Accounts Payable', 1, 1, 1)"),
            QStringLiteral(
                "INSERT INTO %1 (RecordID, RecordType, RecordID2, ChartID, Amount, `date`, period, companyid) "
                "SELECT RecordID, RecordType, -1, 108, -SUM(Amount), MAX(`date`), MAX(period), "
                "MAX(companyid) FROM %1 WHERE RecordID = %2 AND RecordType = %3 GROUP BY RecordID, "
                "RecordType")
                .arg(QLatin1String(table))
                .arg(recordId)
                .arg(recordType),
        });
    }

    std::unique_ptr<CAccountingGrid> grid;
};

TEST_F(AccountingGridTest, NewGridShowsTheHeaderAndOneBlankLine)
{
    CAccountingGrid& g = open();
    // The header and the two rows of the blank line.
    ASSERT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetItemText(0, col(CAccountingGrid::kAccount)), QStringLiteral("Account/CAM"));
    EXPECT_EQ(g.GetItemText(0, col(CAccountingGrid::kJob)), QStringLiteral("Job"));
    EXPECT_EQ(g.GetItemText(0, col(CAccountingGrid::kAmount)), QStringLiteral("Amount"));
    EXPECT_EQ(text(1, CAccountingGrid::kQuantity), QStringLiteral("1.00"));
    EXPECT_EQ(text(1, CAccountingGrid::kUnitPrice), QStringLiteral("0.00"));
    EXPECT_EQ(text(1, CAccountingGrid::kAmount), QStringLiteral("0.00"));
    EXPECT_EQ(text(1, CAccountingGrid::kProperty), QStringLiteral("None"));
    EXPECT_EQ(text(2, CAccountingGrid::kAccount), QStringLiteral("None"));
    EXPECT_EQ(g.GetColumnWidth(col(CAccountingGrid::kDescription)), 180);
    EXPECT_FALSE(g.GetRowTabStop(2));
    // The second row: only the CAM and company choosers (and taxes, when on) are editable.
    for (int c = 0; c < g.GetColumnCount(); ++c) {
        // Taxes are off here, so the cell under kJob is not among the editable ones.
        const bool chooser = c == col(CAccountingGrid::kAccount) || c == col(CAccountingGrid::kAmount);
        EXPECT_EQ(g.IsCellEditable(2, c), chooser) << c;
        EXPECT_EQ(g.GetCell(2, c)->backColor(), QColor(191, 222, 188));
    }
    // The account list ends with its edit entry.
    EXPECT_EQ(choicesOf(g, 1, col(CAccountingGrid::kAccount)),
              (QStringList{"1200", "2100", "5100", "5200", "9000", "Edit List"}));
    EXPECT_EQ(choicesOf(g, 2, col(CAccountingGrid::kAccount)), (QStringList{"None", "Snow"}));
}

// The quantity, unit price and amount show whole: on a new grid, and after a large line is typed.
TEST_F(AccountingGridTest, NumbersShowWhole)
{
    CAccountingGrid& g = open();
    const std::initializer_list<int> numbers{col(CAccountingGrid::kQuantity), col(CAccountingGrid::kUnitPrice),
                                             col(CAccountingGrid::kAmount)};
    // cutTexts lists the texts that do not fit their cells, so an empty list means that none is
    // cut.
    EXPECT_EQ(QStringList(), gridtest::cutTexts(g, numbers));
    addLine(1234567.89, QStringLiteral("Roof"));
    typeInto(g, 1, col(CAccountingGrid::kQuantity), QStringLiteral("1250"));
    // Quantity 1250 at 1234567.89 makes the amount 1543209862.50. The check ensures the larger
    // numbers really stand in the cells; otherwise the widths would be tested on the smaller ones.
    ASSERT_EQ(QStringLiteral("1250.00"), text(1, CAccountingGrid::kQuantity));
    EXPECT_EQ(QStringList(), gridtest::cutTexts(g, numbers));
}

// A long description wraps in its column, the line growing taller, while the
// numbers still show whole.
TEST_F(AccountingGridTest, ALongDescriptionWrapsInItsColumn)
{
    CAccountingGrid& g = open();
    // Measured while the line is still blank, as the height of a single text line to compare with.
    const int oneLine = g.GetRowHeight(1);
    addLine(12.5, QStringLiteral("Replaced the hallway carpet on the second and third floors, stairs included"));
    // The unchanged width shows that the text found its room by wrapping and not by widening the
    // column.
    EXPECT_EQ(180, g.GetColumnWidth(col(CAccountingGrid::kDescription)));
    EXPECT_GT(g.GetRowHeight(1), oneLine);
}

TEST_F(AccountingGridTest, AmountQuantityAndUnitPriceFollowEachOther)
{
    CAccountingGrid& g = open();
    QSignalSpy totals(&g, &CAccountingGrid::totalsChanged);
    // What is typed into one cell, and what the three cells show afterwards. The steps share one
    // line, so each starts from the result of the step before and their order matters.
    struct Step {
        CAccountingGrid::Column cell;
        const char* typed;
        const char* quantity;
        const char* unitPrice;
        const char* amount;
    };
    // A new quantity or unit price recomputes the amount, rounded to cents. A new amount is
    // compared with quantity x unit price: 3.30 is 0.0033 from 3.3033 and changes nothing, while
    // 3.31 is 0.0067 away, so the quantity becomes 1 and the unit price 3.31.
    const std::vector<Step> steps{
        {CAccountingGrid::kAmount, "100", "1.00", "100.00", "100.00"},
        {CAccountingGrid::kQuantity, "3", "3.00", "100.00", "300.00"},
        {CAccountingGrid::kUnitPrice, "2.5", "3.00", "2.50", "7.50"},
        {CAccountingGrid::kUnitPrice, "10.01", "3.00", "10.01", "30.03"},
        {CAccountingGrid::kQuantity, "0.33", "0.33", "10.01", "3.30"},  // 3.3033
        // Within half a cent of quantity x unit price: both stay; beyond it the amount is the price of one.
        {CAccountingGrid::kAmount, "3.30", "0.33", "10.01", "3.30"},
        {CAccountingGrid::kAmount, "3.31", "1.00", "3.31", "3.31"},
        // The amount cell takes two decimals only: a third one typed is refused.
        {CAccountingGrid::kAmount, "20.009", "1.00", "20.00", "20.00"},
    };
    for (const Step& s : steps) {
        typeInto(g, 1, col(s.cell), QString::fromLatin1(s.typed));
        EXPECT_EQ(text(1, CAccountingGrid::kQuantity), QLatin1String(s.quantity)) << s.typed;
        EXPECT_EQ(text(1, CAccountingGrid::kUnitPrice), QLatin1String(s.unitPrice)) << s.typed;
        EXPECT_EQ(text(1, CAccountingGrid::kAmount), QLatin1String(s.amount)) << s.typed;
    }
    // Each step signals once, including the one that types 3.30 over an amount already at 3.30.
    EXPECT_EQ(totals.count(), int(steps.size()));
    // The first amount appended the next blank line.
    EXPECT_EQ(g.GetRowCount(), 5);
}

TEST_F(AccountingGridTest, AnAccountAppendsABlankLineAZeroAmountDoesNot)
{
    CAccountingGrid& g = open();
    // The account alone is enough to count the line as filled: it brings its name and CAM charge
    // into the second row, and the next blank line takes rows 3 and 4.
    choose(g, 1, col(CAccountingGrid::kAccount), QStringLiteral("5200"));
    ASSERT_EQ(g.GetRowCount(), 5);
    EXPECT_EQ(g.lines()[0].chartid, 102);
    EXPECT_EQ(g.lines()[0].cam, 31);  // the account's CAM charge
    EXPECT_EQ(text(2, CAccountingGrid::kDescription), QStringLiteral("Utilities"));
    EXPECT_EQ(text(2, CAccountingGrid::kAccount), QStringLiteral("Snow"));
    EXPECT_FALSE(g.IsEditing());  // the timer that would open the focus cell is stopped
    typeInto(g, 3, col(CAccountingGrid::kAmount), QStringLiteral("0"));
    EXPECT_EQ(g.GetRowCount(), 5);
    // Row 4 is the second row of the second line, so this chooses its CAM charge; "None" is held
    // as 0.
    choose(g, 4, col(CAccountingGrid::kAccount), QStringLiteral("None"));
    EXPECT_EQ(g.lines()[1].cam, 0);
}

TEST_F(AccountingGridTest, AnItemGivesQuantityPriceAndAccount)
{
    CAccountingGrid& g = open();
    // The item brings 2 at 7.50, which gives the amount 15.00, and its own account. No account or
    // amount is typed, yet the blank line counts as filled and another follows.
    choose(g, 1, col(CAccountingGrid::kItem), QStringLiteral("Filter"));
    EXPECT_EQ(text(1, CAccountingGrid::kQuantity), QStringLiteral("2.00"));
    EXPECT_EQ(text(1, CAccountingGrid::kUnitPrice), QStringLiteral("7.50"));
    EXPECT_EQ(text(1, CAccountingGrid::kAmount), QStringLiteral("15.00"));
    EXPECT_EQ(text(1, CAccountingGrid::kAccount), QStringLiteral("5200"));
    EXPECT_EQ(g.lines()[0].itemid, 51);
    EXPECT_EQ(g.GetRowCount(), 5);
}

TEST_F(AccountingGridTest, EditListOpensTheChartEditorOnceAndReloadsTheLists)
{
    // Stands in for the accounting module and records the calls made to it, so the test can see
    // what the grid asked for.
    const ht::test::RecordingStandIn module(QStringLiteral("accounting"), QStringLiteral("ht_test_accounting"));
    ASSERT_TRUE(module);
    std::vector<RecordedCall>* calls = &module.calls();
    // Earlier calls are dropped, so the count below covers this grid alone.
    calls->clear();

    CAccountingGrid& g = open();
    // Gives the first line an account, to show later that reading the lists again leaves it
    // chosen.
    choose(g, 1, col(CAccountingGrid::kAccount), QStringLiteral("5100"));
    // The user adds an account in the editor.
    db().exec(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID) "
                             "VALUES (107, '5300', 'Garden', 7, 1)"));
    // The new account is already stored when the entry is chosen, so the lists read after the call
    // can offer it. The entry acts as a command and not as an account: the cell ends up empty and
    // no line is appended.
    choose(g, 3, col(CAccountingGrid::kAccount), QStringLiteral("Edit List"));
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ(calls->front().function, QStringLiteral("ChartOfAccounts"));
    EXPECT_EQ(calls->front().mode, 0);
    EXPECT_EQ(calls->front().recordId, 0);
    EXPECT_EQ(text(3, CAccountingGrid::kAccount), QString());
    EXPECT_EQ(g.GetRowCount(), 5);
    // Row 1 is the line filled before the edit and row 3 the blank one; both choosers must offer
    // the new account.
    for (int row : {1, 3})
        EXPECT_TRUE(choicesOf(g, row, col(CAccountingGrid::kAccount)).contains(QStringLiteral("5300"))) << row;
    EXPECT_EQ(text(1, CAccountingGrid::kAccount), QStringLiteral("5100"));
}

TEST_F(AccountingGridTest, DeleteIsOfferedOnlyOnFilledUnreconciledLinesAndMovesTaxesUp)
{
    CAccountingGrid& g = open(1);
    addLine(100, QStringLiteral("First"), QStringLiteral("GST"));
    addLine(200, QStringLiteral("Second"), QStringLiteral("HST13"));
    // The header, two filled lines and the blank one: 1 + 3 x 2.
    ASSERT_EQ(g.GetRowCount(), 7);
    // Row 5 belongs to the blank line, which has nothing to delete; row 4 is the second row of the
    // filled line above it.
    g.SetFocusCell(5, 0);
    EXPECT_TRUE(g.ContextMenuCommands().empty());
    g.SetFocusCell(4, 0);
    ASSERT_EQ(g.ContextMenuCommands().size(), 1u);
    EXPECT_EQ(g.ContextMenuCommands().front().first, CAccountingGrid::ID_SUBMENU_DELETE);

    QSignalSpy totals(&g, &CAccountingGrid::totalsChanged);
    g.SetFocusCell(2, 0);  // a second row deletes its line
    g.OnSubmenuDelete();
    EXPECT_EQ(totals.count(), 1);
    ASSERT_EQ(g.GetRowCount(), 5);
    EXPECT_EQ(text(1, CAccountingGrid::kDescription), QStringLiteral("Second"));
    // The second line's tax moves from row 4 to row 2 with its line. Its amount is kept under the
    // tax type's id, 92, and is 13 percent of 200.
    EXPECT_EQ(text(2, CAccountingGrid::kJob), QStringLiteral("HST13"));
    ASSERT_EQ(g.lineTaxes(0).count(92), 1u);
    EXPECT_DOUBLE_EQ(g.lineTaxes(0).at(92).amount, 26.0);

    // A reconciled line is loaded, not typed: a stored one.
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, ChartID, Amount, reconciled, date, "
                             "companyid) VALUES (9, 3, 101, 10, 1, '2026-01-05', 1)"));
    writeHostSide(9, 3);
    // The loaded document takes the place of the typed lines, so row 1 is now the reconciled line.
    g.SetData(9, 3, 0, 0);
    g.SetFocusCell(1, 0);
    EXPECT_TRUE(g.ContextMenuCommands().empty());
    EXPECT_FALSE(g.IsCellEditable(1, col(CAccountingGrid::kAmount)));
    EXPECT_FALSE(g.IsCellEditable(1, col(CAccountingGrid::kAccount)));
}

TEST_F(AccountingGridTest, DefaultPropertyAndUnitNameEveryLine)
{
    CAccountingGrid& g = open();
    addLine(5, QStringLiteral("a"));
    struct Case {
        int property;
        int unit;
        const char* shown;
    };
    // A property alone shows its name, and a unit is put before it. A unit without a property
    // shows "None", though its id is still kept in the second row's data.
    for (const Case& c : std::vector<Case>{{71, 0, "Elm Court"}, {71, 81, "A1-Elm Court"}, {0, 81, "None"}}) {
        g.SetDefaultBuildingUnit(c.property, c.unit, QStringLiteral("Elm Court"), QStringLiteral("A1"));
        // Row 1 is the line typed before the default was set and row 3 the blank line; the default
        // reaches both.
        for (int row : {1, 3}) {
            EXPECT_EQ(text(row, CAccountingGrid::kProperty), QLatin1String(c.shown)) << row;
            EXPECT_EQ(g.GetItemData(row, col(CAccountingGrid::kProperty)), c.property);
            EXPECT_EQ(g.GetItemData(row + 1, col(CAccountingGrid::kProperty)), c.unit);
        }
    }
}

TEST_F(AccountingGridTest, PurchaseTaxPostsATaxLineOnTheCompanysTaxAccountBeforeItsLine)
{
    CAccountingGrid& g = open(1);
    EXPECT_EQ(g.GetItemText(0, col(CAccountingGrid::kJob)), QStringLiteral("Job/Taxes"));
    EXPECT_EQ(choicesOf(g, 2, col(CAccountingGrid::kJob)),
              (QStringList{"None", "GST", "HST13", "Both", "Part A", "Part B"}));
    addLine(100, QStringLiteral("Paint"), QStringLiteral("HST13"));
    // One taxed line posts two entries: first the tax, 13 percent of 100, then the line itself,
    // which carries that tax amount in grid_value1.
    const std::vector<EXPENSEENTRY> posted = g.GetExpenseEntry();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].chartid, 105);  // kind 8 is the company's paid-tax account (kind 38) on purchases
    // A tax entry is told from its line by this -2, and its grid_number is the id of the tax type.
    EXPECT_EQ(posted[0].recordid2, -2);
    EXPECT_EQ(posted[0].recordid, 1);
    EXPECT_DOUBLE_EQ(posted[0].amount, 13.0);
    EXPECT_EQ(posted[0].grid_number, 92);
    EXPECT_EQ(posted[0].description, QStringLiteral("HST13: Paint"));
    EXPECT_EQ(posted[1].chartid, 101);
    EXPECT_DOUBLE_EQ(posted[1].amount, 100.0);
    EXPECT_DOUBLE_EQ(posted[1].grid_value1, 13.0);
    ASSERT_EQ(posted[1].taxes.size(), 1u);
    EXPECT_EQ(posted[1].taxes[0].tax_id, 92);
}

TEST_F(AccountingGridTest, TaxesTotalsAndWhatIsPosted)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, QString>> lines;
        const char* firstQuantity;  // typed into the first line's quantity afterwards; none when empty
        double total;
        size_t posted;
    };
    // The totals include the taxes: 100 + 5 + 7 for the two parts, and 30 + 0.50 + 1.00 for the
    // two lines at 5 percent, each line posting beside its own tax entry. The tiny line still adds
    // its unrounded 0.004 to the total although it posts nothing.
    const std::vector<Case> cases{
        // 0 percent with two parts: no line for the 0.00, one for each part.
        {"parts", {{100, "Both"}}, "", 112.0, 3},
        {"two lines at 5 percent", {{10, "GST"}, {20, "GST"}}, "", 31.5, 4},
        // Under half a cent (0.01 x 0.40): neither the line nor its taxes.
        {"tiny", {{0.4, "GST"}}, "0.01", 0.004, 0},
        {"untaxed", {{50, "None"}}, "", 50.0, 1},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case, so no lines carry over into the next total.
        CAccountingGrid& g = open(1);
        for (const auto& [amount, tax] : c.lines)
            addLine(amount, QStringLiteral("x"), tax);
        if (*c.firstQuantity)
            typeInto(g, 1, col(CAccountingGrid::kQuantity), QLatin1String(c.firstQuantity));
        double total = 0;
        EXPECT_EQ(g.OnGetAmount(&total), 0);
        // The tolerance is fine enough to tell 0.004 from 0.0042, the total if the tiny line's tax
        // were counted.
        EXPECT_NEAR(total, c.total, 1e-9) << c.name;
        EXPECT_EQ(g.GetExpenseEntry().size(), c.posted) << c.name;
    }
    CAccountingGrid& g = open(1);
    addLine(100, QStringLiteral("x"), QStringLiteral("Both"));
    // Both parts come before the line they tax: 5 percent and 7 percent of 100, then the 100
    // itself.
    const std::vector<EXPENSEENTRY> posted = g.GetExpenseEntry();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_DOUBLE_EQ(posted[0].amount, 5.0);
    EXPECT_DOUBLE_EQ(posted[1].amount, 7.0);
    EXPECT_EQ(posted[0].chartid, 101);             // a tax without an account kind posts to the line's account
    EXPECT_DOUBLE_EQ(posted[2].grid_value1, 7.0);  // the last posted tax
}

// Tax types that could not be read are read again for the next line, once they can be.
TEST_F(AccountingGridTest, TaxTypesThatFailedToLoadAreReadForTheNextLine)
{
    // With the table renamed, reading the tax types fails while the grid opens and takes its first
    // line.
    db().exec(QStringLiteral("RENAME TABLE tax_types TO tax_types_away"));
    CAccountingGrid& g = open(1);
    addLine(50, QStringLiteral("x"));
    db().exec(QStringLiteral("RENAME TABLE tax_types_away TO tax_types"));
    const std::vector<EXPENSEENTRY> posted = g.GetExpenseEntry();
    // A line entered without tax types still posts, simply untaxed.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted[0].taxes.empty());
    addLine(20, QStringLiteral("y"));
    // Taken after addLine, which appended this blank line once the table was back; its tax list is
    // the one that must be filled.
    const int blank = g.GetRowCount() - 2;
    EXPECT_TRUE(choicesOf(g, blank + 1, col(CAccountingGrid::kJob)).contains(QStringLiteral("GST")));
}

TEST_F(AccountingGridTest, TaxDefaultGivesEveryLineItsTax)
{
    CAccountingGrid& g = open(1);
    addLine(100, QStringLiteral("x"));
    // Set after the first line was typed, so it has to reach that line (row 2) as well as the
    // blank one (row 4).
    g.SetTaxDefault(91);
    EXPECT_EQ(text(2, CAccountingGrid::kJob), QStringLiteral("GST"));
    EXPECT_EQ(text(4, CAccountingGrid::kJob), QStringLiteral("GST"));
    double total = 0;
    // The blank line also has the tax but no amount, so it adds nothing: 100 + 5.
    g.OnGetAmount(&total);
    EXPECT_DOUBLE_EQ(total, 105.0);
}

TEST_F(AccountingGridTest, CheckDataWantsAPostingActiveAccountOnEveryLineWithAnAmount)
{
    struct Case {
        const char* account;
        const char* amount;
        bool ok;
    };
    // 1200 and 9000 are refused once an amount stands beside them. With an amount of 0 the account
    // does not matter, while a negative amount counts like a positive one.
    const std::vector<Case> cases{
        {"5100", "10", true}, {"1200", "10", false}, {"9000", "10", false}, {"9000", "0", true}, {"5100", "-3", true},
    };
    for (const Case& c : cases) {
        CAccountingGrid& g = open();
        choose(g, 1, col(CAccountingGrid::kAccount), QLatin1String(c.account));
        typeInto(g, 1, col(CAccountingGrid::kAmount), QLatin1String(c.amount));
        EXPECT_EQ(g.CheckData(), c.ok) << c.account << " " << c.amount;
    }
    CAccountingGrid& g = open();
    // An amount without an account fails too, even though the blank line below has neither and is
    // no obstacle in the cases above.
    typeInto(g, 1, col(CAccountingGrid::kAmount), QStringLiteral("10"));  // no account at all
    EXPECT_FALSE(g.CheckData());
}

TEST_F(AccountingGridTest, PostedLinesCarryTheGridsCompanyUnlessAccountingIsGlobal)
{
    for (const char* global : {"0", "1"}) {
        // Set before open(), so that the grid works under the option from its start.
        session.options[QStringLiteral("GlobalAccounting")] = QLatin1String(global);
        CAccountingGrid& g = open();
        addLine(10, QStringLiteral("x"));
        choose(g, 2, col(CAccountingGrid::kAmount), QStringLiteral("Birch Holdings"));
        // The line holds the chosen company under both settings. What differs is the posting:
        // company 1, the grid's own, when accounting is not global, and the chosen 2 when it is.
        EXPECT_EQ(g.lines()[0].companyid, 2);
        EXPECT_EQ(g.GetExpenseEntry().at(0).companyid, QLatin1String(global) == QLatin1String("1") ? 2 : 1) << global;
    }
}

// The last line keeps the job options it was given; after the list shrank, a
// job chosen there beyond the new list leaves the line's job as it was.
TEST_F(AccountingGridTest, AJobBeyondAShrunkListLeavesTheLineAsItWas)
{
    // Both jobs exist before the grid opens, so the blank line's chooser is filled with them.
    db().exec(QStringLiteral("INSERT INTO jobs (ID, Name, companyid) VALUES (42, 'Paint', 1), (43, 'Saw', 1)"));
    CAccountingGrid& g = open();
    const int last = g.GetRowCount() - 2;
    db().exec(QStringLiteral("DELETE FROM jobs WHERE ID > 41"));
    // Shortens the grid's own job list, while the chooser already given to the last line still
    // offers "Saw".
    g.RefreshJobs();
    choose(g, last, col(CAccountingGrid::kJob), QStringLiteral("Saw"));
    // The line had no job, so "as it was" means id 0 and an empty cell.
    EXPECT_EQ(g.lines().back().jobid, 0);
    EXPECT_EQ(text(last, CAccountingGrid::kJob), QString());
}

TEST_F(AccountingGridTest, WrittenDocumentReadsBack)
{
    CAccountingGrid& g = open(1);
    g.SetDefaultBuildingUnit(71, 81, QStringLiteral("Elm Court"), QStringLiteral("A1"));
    addLine(100, QStringLiteral("Paint"), QStringLiteral("GST"));
    choose(g, 3, col(CAccountingGrid::kAccount), QStringLiteral("5200"));
    typeInto(g, 3, col(CAccountingGrid::kQuantity), QStringLiteral("2"));
    typeInto(g, 3, col(CAccountingGrid::kUnitPrice), QStringLiteral("12.5"));
    // In a line's first row this column is the job; the first line's "GST" went into the second
    // row, where it is the tax.
    choose(g, 3, col(CAccountingGrid::kJob), QStringLiteral("Roof"));
    const COleDateTime date(2026, 3, 10, 0, 0, 0);
    ASSERT_TRUE(g.WriteData(500, 3, date, COleDateTime(2026, 3, 1, 0, 0, 0), 0, 0));
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordID = 500 AND RecordType = 3")),
              QStringLiteral("3"));
    // Stored in posting order: the tax entry, its line, then 2 x 12.50.
    EXPECT_EQ(db().value(QStringLiteral("SELECT GROUP_CONCAT(Amount ORDER BY id) FROM expenseentry "
                                        "WHERE RecordID = 500")),
              QStringLiteral("5.00,100.00,25.00"));
    // Tax rows are the host's to write; the line's tax type is what the grid reads back.
    db().execAll({QStringLiteral("UPDATE expenseentry SET tax_type = 91 WHERE RecordID = 500 AND Amount = 100"),
                  QStringLiteral("INSERT INTO expenseentry_tax (id, recordid, recordtype, tax_id, tax_amount) "
                                 "SELECT id, 500, 3, 91, 5 FROM expenseentry WHERE RecordID = 500 AND Amount = 100")});

    // Opening a second grid destroys the first, so what it shows can come from the database alone.
    CAccountingGrid& back = open(1);
    back.SetData(500, 3, 0, 0);
    // The stored tax entry reads back as a line of its own in rows 1 and 2. "Paint" therefore sits
    // in rows 3 and 4, the 5200 line in rows 5 and 6, and the blank line in the last two.
    ASSERT_EQ(back.GetRowCount(), 9);  // three lines and the blank one
    EXPECT_EQ(back.GetItemText(3, col(CAccountingGrid::kDescription)), QStringLiteral("Paint"));
    EXPECT_EQ(back.GetItemText(3, col(CAccountingGrid::kProperty)), QStringLiteral("A1-Elm Court"));
    EXPECT_EQ(back.GetItemText(4, col(CAccountingGrid::kJob)), QStringLiteral("GST"));
    EXPECT_EQ(back.GetItemText(5, col(CAccountingGrid::kQuantity)), QStringLiteral("2.00"));
    EXPECT_EQ(back.GetItemText(5, col(CAccountingGrid::kUnitPrice)), QStringLiteral("12.50"));
    EXPECT_EQ(back.GetItemText(5, col(CAccountingGrid::kJob)), QStringLiteral("Roof"));
    EXPECT_EQ(back.GetItemText(5, col(CAccountingGrid::kAccount)), QStringLiteral("5200"));
    double total = 0;
    back.OnGetAmount(&total);
    // The first 5 is the stored tax entry, now a line; the second is the tax that "Paint" carries
    // through its tax type. Together 135.
    EXPECT_DOUBLE_EQ(total, 5.0 + 100.0 + 5.0 + 25.0);
    writeHostSide(500, 3);
}

TEST_F(AccountingGridTest, ALineKeepsItsOwnOfTwoSubAccountsNumberedAlike)
{
    // The chooser shows the last part of an account number, so 1000::1010 and 3000::1010 both
    // appear as "1010".
    db().exec(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID, "
                             "cam) VALUES (111, '1000', 'Cash', 3, 1, 1, 0), (112, '1000::1010', 'Cash::Petty cash', 7, "
                             "1, 1, 0), (113, '3000', 'Loans', 7, 1, 1, 0), (114, '3000::1010', 'Loans::Petty loans', "
                             "7, 1, 1, 0)"));
    CAccountingGrid& g = open();
    const QStringList offered = choicesOf(g, 1, col(CAccountingGrid::kAccount));
    // With two equal texts, only the position in the list can tell which account was meant.
    ASSERT_EQ(offered.count(QStringLiteral("1010")), 2);
    // The user picks the second 1010, the one under 3000.
    choose(g, 1, col(CAccountingGrid::kAccount), QStringLiteral("1010"), 1);
    ASSERT_EQ(g.lines()[0].chartid, 114);
    // The cell's text is the same for either account; the id and the full name in the second row
    // show that it is the one under 3000.
    EXPECT_EQ(text(1, CAccountingGrid::kAccount), QStringLiteral("1010"));
    EXPECT_EQ(text(2, CAccountingGrid::kDescription), QStringLiteral("Loans::Petty loans"));
    typeInto(g, 1, col(CAccountingGrid::kAmount), QStringLiteral("12"));
    const COleDateTime date(2026, 3, 10, 0, 0, 0);
    const COleDateTime period(2026, 3, 1, 0, 0, 0);
    ASSERT_TRUE(g.WriteData(510, 3, date, period, 0, 0));
    const QString stored = QStringLiteral("SELECT GROUP_CONCAT(ChartID) FROM expenseentry WHERE RecordID = 510");
    EXPECT_EQ(db().value(stored), QStringLiteral("114"));

    CAccountingGrid& back = open();
    back.SetData(510, 3, 0, 0);
    ASSERT_EQ(back.GetRowCount(), 5);
    EXPECT_EQ(back.lines()[0].chartid, 114);
    EXPECT_EQ(back.GetItemText(1, col(CAccountingGrid::kAccount)), QStringLiteral("1010"));
    // The loaded line's chooser opens on its own account, and Enter leaves it there.
    back.EditCell(1, col(CAccountingGrid::kAccount), gridkit::VK_RETURN);
    auto* list = qobject_cast<QComboBox*>(back.GetEditWnd());
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->currentIndex(), 0);
    // The position comes from the first grid's list, which was filled from the same accounts. The
    // last "1010" there is the one under 3000, and finding the account by its text could stop at
    // the first.
    EXPECT_EQ(list->currentIndex(), int(offered.lastIndexOf(QStringLiteral("1010"))));
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(back.lines()[0].chartid, 114);
    // Written once more after the chooser was opened and closed, to show that the whole round trip
    // keeps the account.
    ASSERT_TRUE(back.WriteData(510, 3, date, period, 0, 0));
    EXPECT_EQ(db().value(stored), QStringLiteral("114"));
    // Kept until the end because its row on account 108 has the same RecordID and would appear in
    // the query above.
    writeHostSide(510, 3);
}

TEST_F(AccountingGridTest, NegativeRecordTypeStoresNegatedAmountsInTheExtraTable)
{
    CAccountingGrid& g = open();
    addLine(40, QStringLiteral("credit"));
    // The sign of the type is a switch: the row is stored with type 7 and the amount 40 turned
    // into -40.00. The last argument, 4, becomes recordid2.
    ASSERT_TRUE(g.WriteData(501, -7, COleDateTime(2026, 2, 3, 0, 0, 0), COleDateTime(2026, 2, 1, 0, 0, 0), 1, 4));
    EXPECT_EQ(db().value(QStringLiteral("SELECT CONCAT(Amount, '/', RecordType, '/', recordid2) FROM "
                                        "extraexpenseentry WHERE RecordID = 501")),
              QStringLiteral("-40.00/7/4"));
    CAccountingGrid& back = open();
    // Reading with the same negative type turns the sign back, so the user sees the 40.00 that was
    // typed.
    back.SetData(501, -7, 1, 4);
    EXPECT_EQ(back.GetItemText(1, col(CAccountingGrid::kAmount)), QStringLiteral("40.00"));
    // The helper matches stored rows, so it takes the positive 7.
    writeHostSide(501, 7, "extraexpenseentry");
}

// Read back with or without a blank line to type into: every stored line in its own rows.
TEST_F(AccountingGridTest, ReadBackWithOrWithoutTheBlankLine)
{
    CAccountingGrid& g = open();
    addLine(10, QStringLiteral("first"));
    addLine(20, QStringLiteral("second"));
    ASSERT_TRUE(g.WriteData(520, 3, COleDateTime(2026, 3, 10, 0, 0, 0), COleDateTime(2026, 3, 1, 0, 0, 0), 0, 0));
    // Each pass opens its own grid on the same stored document; the grid that wrote it is gone by
    // then.
    for (const bool autoAppend : {true, false}) {
        SCOPED_TRACE(autoAppend);
        CAccountingGrid& back = open(0, autoAppend);
        back.SetData(520, 3, 0, 0);
        // Two stored lines, plus the blank one when lines are appended; with the header that makes
        // 7 rows or 5.
        ASSERT_EQ(autoAppend ? 3u : 2u, back.lines().size());
        EXPECT_EQ(1 + 2 * int(back.lines().size()), back.GetRowCount());
        EXPECT_EQ((QStringList{"first", "second"}), (QStringList{back.lines()[0].description,
                                                                 back.lines()[1].description}));
        // The second stored line starts in row 3 in both passes, so a blank line may not push it
        // down or overwrite it.
        EXPECT_EQ(QStringLiteral("second"), text(3, CAccountingGrid::kDescription));
        EXPECT_EQ(QStringLiteral("20.00"), text(3, CAccountingGrid::kAmount));
    }
    writeHostSide(520, 3);
}

TEST_F(AccountingGridTest, AFailedWriteKeepsThePreviousLines)
{
    CAccountingGrid& g = open();
    addLine(10, QStringLiteral("kept"));
    ASSERT_TRUE(g.WriteData(502, 3, COleDateTime(2026, 2, 3, 0, 0, 0), COleDateTime(2026, 2, 1, 0, 0, 0), 0, 0));
    // The grid now holds two lines while the database has one, so a write that went through would
    // be seen as a second description.
    addLine(20, QStringLiteral("new"));
    // Lines without a valid date are refused: the old ones must survive.
    EXPECT_FALSE(g.WriteData(502, 3, entrytest::invalidDate(), COleDateTime(2026, 2, 1, 0, 0, 0), 0, 0));
    EXPECT_EQ(db().value(QStringLiteral("SELECT GROUP_CONCAT(Description) FROM expenseentry WHERE RecordID = 502")),
              QStringLiteral("kept"));

    // Inside a host's transaction the lines go with it.
    {
        ht::TransactionScope host(session);
        // The write itself succeeds, since it takes part in the host's transaction. The host then
        // fails, its commit reports false, and the replaced lines are undone along with it;
        // otherwise the query below would also find "new".
        ASSERT_TRUE(g.WriteData(502, 3, COleDateTime(2026, 2, 3, 0, 0, 0), COleDateTime(2026, 2, 1, 0, 0, 0), 0, 0));
        host.fail();
        EXPECT_FALSE(host.commit());
    }
    EXPECT_EQ(db().value(QStringLiteral("SELECT GROUP_CONCAT(Description) FROM expenseentry WHERE RecordID = 502")),
              QStringLiteral("kept"));
    writeHostSide(502, 3);
}

TEST_F(AccountingGridTest, PeriodFollowsTheEndOfMonthSetting)
{
    struct Case {
        const char* endOfMonth;
        COleDateTime date;
        COleDateTime period;
        COleDateTime expected;
    };
    // A shorthand for midnight of a day, to keep the table readable.
    const auto d = [](int y, int m, int day) { return COleDateTime(y, m, day, 0, 0, 0); };
    // With the setting at 25, a date after the 25th moves the period to the first of the next
    // month: March 27 gives April 1, and December 27 gives January 1 of the next year. March 25
    // itself still belongs to March. A February period with a March date stays, and so does any
    // period here when the setting is empty.
    const std::vector<Case> cases{
        {"25", d(2026, 3, 27), d(2026, 3, 1), d(2026, 4, 1)},
        {"25", d(2026, 3, 25), d(2026, 3, 1), d(2026, 3, 1)},
        {"25", d(2026, 12, 27), d(2026, 12, 1), d(2027, 1, 1)},
        // A period on the 31st goes to the next month's first, never past it.
        {"25", d(2026, 1, 31), d(2026, 1, 31), d(2026, 2, 1)},
        {"25", d(2026, 3, 27), d(2026, 2, 1), d(2026, 2, 1)},
        {"", d(2026, 3, 27), d(2026, 3, 1), d(2026, 3, 1)},
    };
    for (const Case& c : cases) {
        // The setting is changed in the session between calls, and linePeriod must follow it each
        // time.
        session.options[QStringLiteral("end_of_month")] = QLatin1String(c.endOfMonth);
        EXPECT_EQ(ht::entry::linePeriod(&session, c.date, c.period).Format(), c.expected.Format())
            << c.date.Format().toStdString();
    }
    // A period of "now" is the first of the date's month; the lines are written with it.
    session.options[QStringLiteral("end_of_month")] = QStringLiteral("25");
    CAccountingGrid& g = open();
    addLine(10, QStringLiteral("x"));
    // May 28 is past the 25th, so the period that starts as May 1 is stored as June 1.
    ASSERT_TRUE(g.WriteData(503, 3, d(2026, 5, 28), COleDateTime::GetCurrentTime(), 0, 0));
    EXPECT_EQ(db().value(QStringLiteral("SELECT DATE(period) FROM expenseentry WHERE RecordID = 503")),
              QStringLiteral("2026-06-01"));
    writeHostSide(503, 3);
}

// With HT_SCREENSHOTS set to a folder, a purchase document with taxed two-row lines is saved there to look at.
TEST_F(AccountingGridTest, TaxedLinesScreenshot)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "HT_SCREENSHOTS is not set";
    // Creates the folder, with its parents, when it is not there yet.
    QDir().mkpath(folder);
    CAccountingGrid& g = open(1);
    g.resize(980, 260);
    g.SetDefaultBuildingUnit(71, 81, QStringLiteral("Elm Court"), QStringLiteral("A1"));
    addLine(100, QStringLiteral("Paint for the hallway"), QStringLiteral("HST13"));
    addLine(40, QStringLiteral("Filters"), QStringLiteral("Both"));
    // Row 3 starts the second line, so this sets its job; its tax stays in the row below.
    choose(g, 3, col(CAccountingGrid::kJob), QStringLiteral("Roof"));
    double total = 0;
    g.OnGetAmount(&total);
    // HST13 on 100 is 13.00, and the two parts of "Both" on 40 are 2.00 and 2.80, which makes
    // 157.80.
    EXPECT_DOUBLE_EQ(total, 100.0 + 13.0 + 40.0 + 2.0 + 2.8);
    g.SetFocusCell(1, col(CAccountingGrid::kDescription));
    // Stops the timer that would open the focus cell, so the picture shows the cell and not an
    // editor over it.
    g.KillTimer(gridkit::kEditTimerId);
    g.Refresh();
    EXPECT_TRUE(g.grab().save(QDir(folder).filePath(QStringLiteral("accounting_grid_taxed_lines.png"))));
}

}  // namespace
