// "General Ledger Posting" on the test server: the lines a page is about to
// post with the names of their properties, units and accounts, all found by
// one look-up, and the amounts the user types read back per key.

#include "controls/entry/gen_journal_grid.h"
#include "core/db/dbperm.h"
#include "modules/accounting/posting/gl_popup_dlg.h"
#include "tests/support/screenshot.h"
#include "modules/accounting/tests/accounting_data_test.h"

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
    EXPECT_EQ(QStringLiteral("100.00"), popup->totalDebitEdit->text());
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

TEST_F(GLPopupTest, TypedAmountsAreKeptPerKeyAndNumber)
{
    auto popup = open({line(12, 40.0, kProperty, kUnit), line(11, -40.0, 8, 0), line(12, 5.0, 9, 0)});
    CGenJournalGrid* grid = popup->m_grid;
    // The page numbered the first two lines' entries; the third has none.
    grid->SetItemData(2, CGenJournalGrid::kCredit, 5);
    grid->SetItemData(4, CGenJournalGrid::kCredit, 6);
    grid->SetItemText(1, CGenJournalGrid::kDebit, QStringLiteral("12.50"));
    grid->SetItemText(3, CGenJournalGrid::kCredit, QStringLiteral("7.25"));
    grid->SetItemText(5, CGenJournalGrid::kDebit, QStringLiteral("3"));
    popup->m_amounts[kProperty].entries[9].amount = 1.0;
    popup->okButton->click();
    ASSERT_EQ(2u, popup->m_amounts.size());
    EXPECT_DOUBLE_EQ(12.5, popup->m_amounts[kProperty].entries[5].amount);
    EXPECT_DOUBLE_EQ(1.0, popup->m_amounts[kProperty].entries[9].amount);
    EXPECT_DOUBLE_EQ(7.25, popup->m_amounts[8].entries[6].amount);
    EXPECT_EQ(0u, popup->m_amounts.count(9));
}

TEST_F(GLPopupTest, CancelLeavesTheAmountsAlone)
{
    auto popup = open({line(12, 40.0, kProperty, kUnit), line(11, -40.0, kProperty, 0)});
    popup->m_grid->SetItemData(2, CGenJournalGrid::kCredit, 5);
    popup->m_grid->SetItemText(1, CGenJournalGrid::kDebit, QStringLiteral("12.50"));
    popup->cancelButton->click();
    EXPECT_TRUE(popup->m_amounts.empty());
}

}  // namespace gl_popup_test
