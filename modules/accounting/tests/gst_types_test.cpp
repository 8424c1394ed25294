// "Tax Types" on the test server: the classification of the company's and
// company 0's accounts, one category per account, replaced by OK in one
// transaction; another company's and categories without a list are kept.

#include "controls/gridkit/grid_ctrl.h"
#include "core/db/dbperm.h"
#include "modules/accounting/setup/gst_types_dlg.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

class GstTypesTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        sql(QStringLiteral("DELETE FROM chartofaccounts"));
        sql(QStringLiteral("DELETE FROM gst_types"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, AccountType, IsActive) "
                           "VALUES (11, '4000', 'Sales', 3, 10, 1), (12, '2310', 'HST Paid', 3, 6, 1), (13, '2320', "
                           "'HST Collected', 0, 6, 1), (14, '2330', 'GST Owing', 3, 6, 1), (15, '5000', 'Other', 4, "
                           "10, 1), (16, '2340', 'PST', 3, 6, 1)"));
    }

    CGSTTypes& open()
    {
        dialog = std::make_unique<CGSTTypes>(&session);
        dialog->show();
        return *dialog;
    }

    // The account numbers a category lists.
    QStringList listed(int category)
    {
        QStringList numbers;
        CGridCtrl* grid = dialog->grids[size_t(category)];
        for (int row = 1; row < grid->GetRowCount(); ++row)
            numbers << grid->GetItemText(row, 0);
        return numbers;
    }

    void add(int category, int account)
    {
        dialog->accountBoxes[size_t(category)]->SetCurSelData(account, 0);
        dialog->addButtons[size_t(category)]->click();
    }

    // The "Remove" link of the account's row, clicked.
    void remove(int category, const QString& number)
    {
        CGridCtrl* grid = dialog->grids[size_t(category)];
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, 0) == number) {
                grid->SendCellMessage(CGSTTypes::kRemoveMessage, grid->GetItemData(row, 1), 0);
                return;
            }
        ADD_FAILURE() << "no row " << number.toStdString();
    }

    void pressOk() { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

    QString stored()
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(chartid, ':', type ORDER BY chartid) FROM gst_types"));
    }

    std::unique_ptr<CGSTTypes> dialog;
};

TEST_F(GstTypesTest, AnAccountTakesOneCategoryAndOkReplacesTheCompanysClassification)
{
    // Company 4's account 15 and the type 4 of account 16 are no business of these lists.
    sql(QStringLiteral("INSERT INTO gst_types (chartid, type) VALUES (11, 0), (13, 1), (15, 2), (16, 4)"));
    CGSTTypes& d = open();
    EXPECT_EQ(QStringList{"4000"}, listed(0));
    EXPECT_EQ(QStringList{"2320"}, listed(1));
    EXPECT_TRUE(listed(2).isEmpty());
    EXPECT_TRUE(listed(3).isEmpty());
    // The company's accounts and company 0's are offered, another company's not.
    EXPECT_EQ(5, d.accountBoxes[0]->count());
    EXPECT_EQ(-1, d.accountBoxes[0]->SetCurSelData(15, 0));
    ht::test::saveScreenshot(&d, QStringLiteral("tax_types"));

    // Classified once only, in the same category or another.
    for (int category : {0, 2}) {
        prompts.clear();
        add(category, 11);
        EXPECT_EQ(QStringList{"You cannot assign a GL account to two separate categories."}, prompts.texts());
    }
    EXPECT_EQ(QStringList{"4000"}, listed(0));
    EXPECT_TRUE(listed(2).isEmpty());
    // Removed, it may go elsewhere; the other links still remove their own rows.
    add(0, 14);
    remove(0, QStringLiteral("4000"));
    EXPECT_EQ(QStringList{"2330"}, listed(0));
    add(2, 11);
    add(3, 12);
    remove(0, QStringLiteral("2330"));
    EXPECT_TRUE(listed(0).isEmpty());
    EXPECT_EQ(QStringList{"4000"}, listed(2));

    pressOk();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(QStringLiteral("11:2,12:3,13:1,15:2,16:4"), stored());
}

// OK with every list empty removes the company's classification (company 0's
// accounts too) and writes nothing.
TEST_F(GstTypesTest, OkWithEmptyListsRemovesTheCompanysClassification)
{
    sql(QStringLiteral("INSERT INTO gst_types (chartid, type) VALUES (11, 0), (13, 1), (15, 2)"));
    open();
    remove(0, QStringLiteral("4000"));
    remove(1, QStringLiteral("2320"));
    pressOk();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("15:2"), stored());
}

// A failed write is told, the dialog stays and the stored classification is
// whole; OK again writes each account once.
TEST_F(GstTypesTest, AFailedWriteIsToldAndARetryWritesOnce)
{
    sql(QStringLiteral("INSERT INTO gst_types (chartid, type) VALUES (11, 0), (13, 1)"));
    open();
    add(3, 12);
    for (const char* event : {"INSERT", "DELETE"}) {
        SCOPED_TRACE(event);
        failOn(QStringLiteral("gst_types"), QString::fromLatin1(event));
        prompts.clear();
        pressOk();
        clearFailures();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The tax types could not be saved.")))
            << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QStringLiteral("11:0,13:1"), stored());
    }
    pressOk();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("11:0,12:3,13:1"), stored());
}

}  // namespace
