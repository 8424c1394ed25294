// "General Ledger Posting" on the test server: the lines a page is about to
// post with the names of their properties, units and accounts, all found by
// one look-up, and the amounts the user types read back per key.

#include "controls/entry/gen_journal_grid.h"
#include "controls/tests/entry_grid_support.h"
#include "core/db/dbperm.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "modules/accounting/tests/accounting_data_test.h"
#include "tests/support/screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace gl_popup_test {

constexpr int kCompany = 1;
constexpr int kProperty = 3;
constexpr int kUnit = 7;

EXPENSEENTRY line(int account, double amount, int property, int unit)
{
    EXPENSEENTRY l;
    l.chartid = account;
    l.amount = amount;
    l.buildingid = property;
    l.unitid = unit;
    l.companyid = kCompany;
    l.description = QStringLiteral("Repairs");
    return l;
}

class GLPopupTest : public accounting::test::AccountingDataTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        emptyTables({"companies", "buildings", "apts", "chartofaccounts", "jobs"});
        for (const char* statement : {
                 "INSERT INTO companies (ID, Name) VALUES (1, 'Birch Holdings')",
                 "INSERT INTO buildings (ID, Name, CompanyID) VALUES (3, 'Birch Court', 1)",
                 "INSERT INTO apts (ID, Name, BuildingID) VALUES (7, '101', 3)",
                 "INSERT INTO chartofaccounts (ID, Name, AccountNumber, CompanyID) VALUES (11, 'Bank', '1000', 1), "
                 "(12, 'Repairs', '5100', 1)",
             })
            sql(QString::fromUtf8(statement));
    }

    std::unique_ptr<CGLPopupDlg> open(std::vector<EXPENSEENTRY> lines)
    {
        auto popup = std::make_unique<CGLPopupDlg>(&session, kCompany, nullptr);
        popup->m_lines = std::move(lines);
        popup->show();
        return popup;
    }
    int questions()
    {
        CResultSet result = session.MakeResultSet(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
        return result.GetNextRow()(1).intVal();
    }
};

TEST_F(GLPopupTest, EachLineShowsItsPropertyUnitAndAccount)
{
    auto popup = open({line(12, 40.0, kProperty, kUnit), line(12, 60.0, kProperty, 0),
                       line(11, -100.0, 0, kUnit)});
    CGenJournalGrid* grid = popup->m_grid;
    ASSERT_EQ(7, grid->GetRowCount());
    // A line without a property says "None", whatever its unit.
    EXPECT_EQ(QStringLiteral("101 - Birch Court"), grid->GetItemText(1, CGenJournalGrid::kProperty));
    EXPECT_EQ(QStringLiteral("Birch Court"), grid->GetItemText(3, CGenJournalGrid::kProperty));
    EXPECT_EQ(QStringLiteral("None"), grid->GetItemText(5, CGenJournalGrid::kProperty));
    EXPECT_EQ(QStringLiteral("40.00"), grid->GetItemText(1, CGenJournalGrid::kDebit));
    EXPECT_EQ(QStringLiteral("100.00"), grid->GetItemText(5, CGenJournalGrid::kCredit));
    EXPECT_EQ(QStringLiteral("Repairs"), grid->GetItemText(2, CGenJournalGrid::kMemo));
    EXPECT_EQ(QStringLiteral("Bank"), grid->GetItemText(6, CGenJournalGrid::kMemo));
    // Nothing fills the total debit box.
    EXPECT_EQ(QString(), popup->totalDebitEdit->text());
    ht::test::saveScreenshot(popup.get(), QStringLiteral("gl_popup"));
}

TEST_F(GLPopupTest, MoreLinesOfTheSameIdsCostNoMoreStatements)
{
    auto warmUp = open({line(12, 50.0, kProperty, kUnit)});
    const int before = questions();
    auto two = open({line(12, 50.0, kProperty, kUnit), line(11, -50.0, kProperty, 0)});
    const int forTwo = questions() - before;
    std::vector<EXPENSEENTRY> many;
    for (int i = 0; i < 6; ++i) {
        many.push_back(line(12, 10.0, kProperty, kUnit));
        many.push_back(line(11, -10.0, kProperty, 0));
    }
    const int between = questions();
    auto twelve = open(many);
    EXPECT_EQ(forTwo, questions() - between);
    EXPECT_EQ(QStringLiteral("101 - Birch Court"), twelve->m_grid->GetItemText(21, CGenJournalGrid::kProperty));
}

// The tax lines of the groups the page handed carry their row and tax: the
// amount shown or typed comes back, a credit negative; other lines give nothing.
TEST_F(GLPopupTest, TypedAmountsAreKeptPerKeyAndNumber)
{
    const auto taxLine = [](int account, double amount, int row, int tax) {
        EXPENSEENTRY l = line(account, amount, kProperty, 0);
        l.recordid = row;
        l.grid_number = tax;
        return l;
    };
    auto popup = std::make_unique<CGLPopupDlg>(&session, kCompany, nullptr);
    popup->m_lines = {taxLine(12, 5.0, 1, 5), line(12, 40.0, kProperty, kUnit), taxLine(11, -2.0, 3, 6),
                      taxLine(12, 7.0, 5, 9)};
    popup->m_amounts[1].entries[5].amount = 5.0;
    popup->m_amounts[3].entries[6].amount = -2.0;
    popup->m_amounts[5].entries[8].amount = 1.0;  // row 5 was handed another tax than its line's
    popup->show();
    CGenJournalGrid* grid = popup->m_grid;
    EXPECT_EQ(1, int(grid->GetItemData(2, CGenJournalGrid::kDebit)));
    EXPECT_EQ(5, int(grid->GetItemData(2, CGenJournalGrid::kCredit)));
    EXPECT_EQ(0, int(grid->GetItemData(8, CGenJournalGrid::kCredit)));
    // Typed as the user does: each edit reloads its line, which leaves the key and number where they are.
    entrytest::typeInto(*grid, 1, CGenJournalGrid::kDebit, QStringLiteral("4.50"));
    entrytest::typeInto(*grid, 7, CGenJournalGrid::kDebit, QStringLiteral("3"));
    EXPECT_EQ(1, int(grid->GetItemData(2, CGenJournalGrid::kDebit)));
    popup->okButton->click();
    ASSERT_EQ(3u, popup->m_amounts.size());
    EXPECT_DOUBLE_EQ(4.5, popup->m_amounts[1].entries[5].amount);
    EXPECT_DOUBLE_EQ(-2.0, popup->m_amounts[3].entries[6].amount);
    EXPECT_EQ(1u, popup->m_amounts[5].entries.size());
    EXPECT_DOUBLE_EQ(1.0, popup->m_amounts[5].entries[8].amount);
}

TEST_F(GLPopupTest, CancelLeavesTheAmountsAlone)
{
    auto popup = open({line(12, 40.0, kProperty, kUnit), line(11, -40.0, kProperty, 0)});
    popup->m_grid->SetItemData(2, CGenJournalGrid::kDebit, 3);
    popup->m_grid->SetItemData(2, CGenJournalGrid::kCredit, 5);
    popup->m_grid->SetItemText(1, CGenJournalGrid::kDebit, QStringLiteral("12.50"));
    popup->cancelButton->click();
    EXPECT_TRUE(popup->m_amounts.empty());
}

}  // namespace gl_popup_test
