// The reconciliation lists on the test server: one row per document as the
// bank sees it, each in the list of its sign; a row read again after it was
// reconciled elsewhere goes (the read reaches the server even where the
// session answers a repeated SELECT from its last result); sorting by a
// heading; a double click opens the row's document.

#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/reconciliation/reconcile_grid.h"
#include "modules/accounting/tests/reconcile_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/test_modules.h"
#include "tests/support/transaction_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>

#include <algorithm>
#include <optional>

namespace {

using accounting::ReconcileItemKind;

class ReconcileGridTest : public accounting::test::ReconcileTest {
protected:
    void SetUp() override
    {
        ReconcileTest::SetUp();
        grid.SetDB(&session);
        grid.Attach();
        grid.resize(700, 400);
        grid.show();
    }

    // Per row: record type, record id, kind, date, ref, payee, amount; sorted.
    static QStringList listed(const CReconcileGrid& list)
    {
        QStringList texts;
        for (int row = list.GetFixedRowCount(); row < list.GetRowCount(); ++row)
            texts << QStringList{QString::number(list.GetItemData(row, CReconcileGrid::RefColumn)),
                                 QString::number(list.GetItemData(row, CReconcileGrid::PayeeColumn)),
                                 QString::number(list.GetItemData(row, CReconcileGrid::MemoColumn)),
                                 list.GetItemText(row, CReconcileGrid::DateColumn),
                                 list.GetItemText(row, CReconcileGrid::RefColumn),
                                 list.GetItemText(row, CReconcileGrid::PayeeColumn),
                                 list.GetItemText(row, CReconcileGrid::AmountColumn)}
                         .join(QLatin1Char('|'));
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    QStringList column(int columnIndex) const
    {
        QStringList texts;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            texts << grid.GetItemText(row, columnIndex);
        return texts;
    }
    // The row of the item, or -1; a tenant row by its kind as well.
    int rowOf(int itemId, int recordType, ReconcileItemKind kind = ReconcileItemKind::LedgerLine) const
    {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemData(row, CReconcileGrid::DateColumn) == itemId
                && grid.GetItemData(row, CReconcileGrid::RefColumn) == recordType
                && (recordType != 10 || ReconcileItemKind(grid.GetItemData(row, CReconcileGrid::MemoColumn)) == kind))
                return row;
        return -1;
    }

    CReconcileGrid grid;
};

TEST_F(ReconcileGridTest, AnAccountOfZeroListsNothingAndRunsNoStatement)
{
    grid.LoadItems(kBank, 1, kMarch31, kCompany);
    ASSERT_EQ(5, grid.GetRowCount());
    session.lastQuery.text = QStringLiteral("nothing ran since");
    grid.LoadItems(0, 1, kMarch31, kCompany);
    EXPECT_EQ(1, grid.GetRowCount());
    EXPECT_EQ(QStringLiteral("nothing ran since"), session.lastQuery.text);
}

TEST_F(ReconcileGridTest, ListsEachDocumentOnceAsTheBankSeesIt)
{
    // A deposit with the payment deposited in it, a transaction and a group
    // of the same number apart, the journal line.
    grid.LoadItems(kBank, 1, kMarch31, kCompany);
    EXPECT_EQ((QStringList{QStringLiteral("10|402|3|2014-03-12|555|A1-Elm Court Lee|65.00"),
                           QStringLiteral("10|7|2|2014-03-12|7|A1-Elm Court Lee|20.00"),
                           QStringLiteral("4|601|0|2014-03-15|12|Transfer|500.00"),
                           QStringLiteral("6|301|1|2014-03-10|D1|March rent|150.00")}),
              listed(grid));
    EXPECT_EQ(301, grid.GetItemData(rowOf(301, 6, ReconcileItemKind::Deposit), CReconcileGrid::DateColumn));
    EXPECT_GT(rowOf(7, 10, ReconcileItemKind::TenantGroup), 0);
    EXPECT_GT(rowOf(7, 10, ReconcileItemKind::TenantTransaction), 0);

    // The lines paying one invoice are one row, other second record ids rows
    // of their own; a negative deposit shows here as a positive amount; the
    // voided cheque and April's are absent.
    grid.LoadItems(kBank, -1, kMarch31, kCompany);
    EXPECT_EQ((QStringList{QStringLiteral("1|201|0|2014-03-05|1001|Acme|100.00"),
                           QStringLiteral("1|202|0|2014-03-06|1002|Bolt|20.00"),
                           QStringLiteral("1|202|0|2014-03-06|1002|Bolt|30.00"),
                           QStringLiteral("3|701|0|2014-03-09|INV-9|Hydro|45.00"),
                           QStringLiteral("6|302|1|2014-03-08|D2|Returned|25.00")}),
              listed(grid));
}

TEST_F(ReconcileGridTest, WithoutADateEveryOpenItemIsListed)
{
    grid.LoadItems(kBank, -1, ht::nullDate(), kCompany);
    EXPECT_TRUE(listed(grid).contains(QStringLiteral("1|204|0|2014-04-20|1004|Late|10.00")));
    EXPECT_EQ(6, grid.GetRowCount() - 1);
    sql("UPDATE expenseentry SET Reconciled = 2, reconcile_date = '2014-03-31' WHERE Description = 'Late'");
    grid.LoadItems(kBank, -1, ht::nullDate(), kCompany);
    EXPECT_EQ(5, grid.GetRowCount() - 1);
}

// Each row read again: it stays while open; once its lines are reconciled
// elsewhere it goes, the other rows stay.
TEST_F(ReconcileGridTest, ARowReconciledElsewhereGoesWhenItIsReadAgain)
{
    // The session answers a repeated SELECT from its last result, as users have it.
    session.options.remove(QStringLiteral("use_last_query"));
    struct Case {
        const char* what;
        int sign;
        int itemId;
        int recordType;
        ReconcileItemKind kind;
        const char* elsewhere;
    };
    const Case cases[] = {
        {"cheque paying an invoice", -1, 0, 1, ReconcileItemKind::LedgerLine, "Description LIKE 'Acme%'"},
        {"deposit", 1, 301, 6, ReconcileItemKind::Deposit, "Description IN ('D1 bank', 'Rent 401')"},
        {"group", 1, 7, 10, ReconcileItemKind::TenantGroup, "Description IN ('Rent 402', 'Rent 403')"},
        {"transaction", 1, 7, 10, ReconcileItemKind::TenantTransaction, "Description = 'Rent 7'"},
        {"journal line", 1, 0, 4, ReconcileItemKind::LedgerLine, "Description = 'Transfer in'"},
        {"invoice line", -1, 0, 3, ReconcileItemKind::LedgerLine, "Description = 'Hydro paid'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("UPDATE expenseentry SET Reconciled = 0, reconcile_date = NULL");
        grid.LoadItems(kBank, c.sign, kMarch31, kCompany);
        int row = -1;
        for (int r = 1; r < grid.GetRowCount() && row < 0; ++r)
            if (grid.GetItemData(r, CReconcileGrid::RefColumn) == c.recordType
                && (c.itemId == 0 || grid.GetItemData(r, CReconcileGrid::DateColumn) == c.itemId)
                && ReconcileItemKind(grid.GetItemData(r, CReconcileGrid::MemoColumn)) == c.kind)
                row = r;
        ASSERT_GT(row, 0);
        const QString amount = grid.GetItemText(row, CReconcileGrid::AmountColumn);
        const int rows = grid.GetRowCount();
        grid.RefreshRow(row);
        ASSERT_EQ(rows, grid.GetRowCount());
        EXPECT_EQ(amount, grid.GetItemText(row, CReconcileGrid::AmountColumn));
        sql(QStringLiteral("UPDATE expenseentry SET Reconciled = 2, reconcile_date = '2014-03-31' WHERE ChartID = 102 "
                           "AND ")
            + QLatin1String(c.elsewhere));
        grid.RefreshRow(row);
        EXPECT_EQ(rows - 1, grid.GetRowCount());
    }
    sql("UPDATE expenseentry SET Reconciled = 0, reconcile_date = NULL");
}

TEST_F(ReconcileGridTest, ARowReadAgainKeepsToItsOwnLines)
{
    // Cheque 1002's two rows and a journal entry with two lines on the bank.
    sql("INSERT INTO generalledger (ID, ItemNumber, Date, Memo, companyid) VALUES (602, '13', '2014-03-20', 'Fees', "
        "3)");
    sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, date, CompanyID, Description) "
        "VALUES (4, 602, 0, 102, -4, '2014-03-20', 3, 'Fee one'), (4, 602, 0, 102, -6, '2014-03-20', 3, 'Fee two'), "
        "(4, 602, 0, 105, 10, '2014-03-20', 3, 'Fees')");
    grid.LoadItems(kBank, -1, kMarch31, kCompany);
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        const QString before = grid.GetItemText(row, CReconcileGrid::AmountColumn);
        grid.RefreshRow(row);
        EXPECT_EQ(before, grid.GetItemText(row, CReconcileGrid::AmountColumn)) << row;
    }
    // A changed amount shows.
    const int feeRow = rowOf(lineId("Fee one"), 4);
    sql("UPDATE expenseentry SET Amount = Amount * 2 WHERE RecordID = 602 AND RecordType = 4");
    grid.RefreshRow(feeRow);
    EXPECT_EQ(QStringLiteral("8.00"), grid.GetItemText(feeRow, CReconcileGrid::AmountColumn));
}

// Only 2 is reconciled: a line marked with any other value is open, when the
// list loads and when its row is read again.
TEST_F(ReconcileGridTest, ALineMarkedOtherThanReconciledStaysOpen)
{
    sql("UPDATE expenseentry SET Reconciled = 1 WHERE Description IN ('Hydro paid', 'Bolt bank', 'D2 bank')");
    grid.LoadItems(kBank, -1, kMarch31, kCompany);
    ASSERT_EQ(5, grid.GetRowCount() - 1);
    for (int row = 1; row < grid.GetRowCount(); ++row)
        grid.RefreshRow(row);
    EXPECT_EQ(5, grid.GetRowCount() - 1);
    sql("UPDATE expenseentry SET Reconciled = 0");
}

TEST_F(ReconcileGridTest, AHeadingSortsByItsColumn)
{
    grid.LoadItems(kBank, -1, kMarch31, kCompany);
    emit grid.horizontalHeader()->sectionClicked(CReconcileGrid::AmountColumn);
    EXPECT_EQ((QStringList{"20.00", "25.00", "30.00", "45.00", "100.00"}), column(CReconcileGrid::AmountColumn));
    emit grid.horizontalHeader()->sectionClicked(CReconcileGrid::AmountColumn);
    EXPECT_EQ((QStringList{"100.00", "45.00", "30.00", "25.00", "20.00"}), column(CReconcileGrid::AmountColumn));
    emit grid.horizontalHeader()->sectionClicked(CReconcileGrid::PayeeColumn);
    EXPECT_EQ((QStringList{"Acme", "Bolt", "Bolt", "Hydro", "Returned"}), column(CReconcileGrid::PayeeColumn));
    // Rows keep their items as they move.
    const int acme = grid.findRow(int(grid.GetItemData(1, CReconcileGrid::DateColumn)), 1);
    EXPECT_EQ(1, acme);
    EXPECT_EQ(201, grid.GetItemData(1, CReconcileGrid::PayeeColumn));
}

TEST_F(ReconcileGridTest, ADoubleClickOpensTheRowsDocument)
{
    ht::test::RecordingHostFrame frame;
    ht::test::RecordingStandIn accounting(QStringLiteral("accounting"), QStringLiteral("ht_test_accounting"));
    // A payroll cheque.
    sql("INSERT INTO payments (ID, Name, ItemNumber, Date, ChartID, CompanyID, voided, Memo, Address) VALUES (205, "
        "'Staff', '1005', '2014-03-25', 102, 3, 0, '', '')");
    sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, date, CompanyID, Description) "
        "VALUES (9, 205, -1, 102, -900, '2014-03-25', 3, 'Wages'), (9, 205, 0, 101, 900, '2014-03-25', 3, 'Wages')");
    const auto built = [](const char* page) { return accounting::commandRow(QString::fromLatin1(page))->built; };
    struct Case {
        int sign;
        int recordType;
        int recordId;
        ReconcileItemKind kind;
        QString opened;  // the stand-in's call, or empty
    };
    const Case cases[] = {
        {1, 4, 601, ReconcileItemKind::LedgerLine, QStringLiteral("GenJournal 0 601")},
        {-1, 3, 701, ReconcileItemKind::LedgerLine, QStringLiteral("InvoiceDlg 0 701")},
        {1, 6, 301, ReconcileItemKind::Deposit, built("Deposits") ? QStringLiteral("Deposits 0 301") : QString()},
        {-1, 1, 201, ReconcileItemKind::LedgerLine, built("Payments") ? QStringLiteral("Payments 0 201") : QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordType);
        accounting.calls().clear();
        grid.LoadItems(kBank, c.sign, kMarch31, kCompany);
        int row = -1;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            if (grid.GetItemData(r, CReconcileGrid::RefColumn) == c.recordType
                && grid.GetItemData(r, CReconcileGrid::PayeeColumn) == c.recordId)
                row = r;
        ASSERT_GT(row, 0);
        grid.SendNotify({gridkit::NM_DBLCLK, row, CReconcileGrid::PayeeColumn, QString(), 0});
        QStringList opened;
        for (const RecordedCall& call : accounting.calls())
            opened << QStringLiteral("%1 %2 %3").arg(call.function).arg(call.mode).arg(call.recordId);
        EXPECT_EQ(c.opened.isEmpty() ? QStringList() : QStringList{c.opened}, opened);
    }
    EXPECT_TRUE(frame.requests.empty());

    // A tenant payment opens in the transactions module's editor; a group by the transaction it was read by.
    // The editor reads the row with its code and the tenancy's occupants.
    sql("INSERT INTO codes (ID, Name, PlusMinus) VALUES (1, 'Payment', 0)");
    sql("UPDATE tenanthistory SET Code = 1 WHERE TenantID = 61");
    sql("UPDATE people SET TenantID = 61, Type = 'Primary' WHERE ID = 91");
    {
        const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::cancel());
        grid.LoadItems(kBank, 1, kMarch31, kCompany);
        grid.SendNotify({gridkit::NM_DBLCLK, rowOf(7, 10, ReconcileItemKind::TenantTransaction), 0, QString(), 0});
        grid.SendNotify({gridkit::NM_DBLCLK, rowOf(7, 10, ReconcileItemKind::TenantGroup), 0, QString(), 0});
        ASSERT_EQ(2, answer.opened());
        EXPECT_EQ(QStringLiteral("Elm Court|A1|Payment|20.00"), answer.shown()[0]);
        EXPECT_TRUE(answer.shown()[1] == QStringLiteral("Elm Court|A1|Payment|30.00")
                    || answer.shown()[1] == QStringLiteral("Elm Court|A1|Payment|35.00"))
            << answer.shown()[1].toStdString();
    }

    // A payroll cheque opens its pay entry in the payroll module, from the list.
    {
        const ht::test::RecordingStandIn payrollModule(QStringLiteral("Payroll"), QStringLiteral("ht_test_payroll"));
        grid.LoadItems(kBank, -1, kMarch31, kCompany);
        int payroll = -1;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            if (grid.GetItemData(r, CReconcileGrid::RefColumn) == 9)
                payroll = r;
        ASSERT_GT(payroll, 0);
        grid.SendNotify({gridkit::NM_DBLCLK, payroll, 1, QString(), 0});
        ASSERT_EQ(1u, payrollModule.calls().size());
        const RecordedCall& opened = payrollModule.calls()[0];
        EXPECT_EQ(QStringLiteral("Payroll"), opened.function);
        EXPECT_EQ(&session, opened.session);
        EXPECT_EQ(&grid, opened.frame);
        EXPECT_EQ(205, opened.mode);
        EXPECT_TRUE(frame.requests.empty());
    }

    // Without the transactions module the loader tells the user and nothing is called.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
    grid.LoadItems(kBank, 1, kMarch31, kCompany);
    prompts.clear();
    grid.SendNotify({gridkit::NM_DBLCLK, rowOf(7, 10, ReconcileItemKind::TenantTransaction), 0, QString(), 0});
    EXPECT_EQ(1, prompts.texts().size());
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
}

}  // namespace
