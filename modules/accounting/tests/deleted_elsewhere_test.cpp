// An entry another user deleted while it was open here: Delete on its page
// finds it gone, which is what the user asked for. The page lets it go as
// after its own delete, with no message that it is still stored; nothing is
// archived a second time.

#include "modules/accounting/payables/invoice_dlg.h"
#include "modules/accounting/receivables/deposit_dlg.h"
#include "modules/accounting/receivables/distribute_cheque_dlg.h"
#include "modules/accounting/receivables/sales_invoicing.h"
#include "modules/accounting/tests/journal_page_fixture.h"

#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

// Opens a stored entry on each of four accounting pages, removes its rows by direct SQL, then runs
// the page's delete command and checks that the page ends up as a new entry. One loop serves all
// four because open() builds the concrete page but returns it as the common base class. Each case
// supplies a header row, and store() adds the two balancing lines that belong to it. The header's
// ID, the lines' RecordID and the ID given to the page must be the same number, or the page finds
// no complete entry.
class DeletedElsewhereTest : public journaltest::JournalPageTest {
protected:
    void SetUp() override
    {
        JournalPageTest::SetUp();
        grantEverything(session);
        emptyTables({"deposits", "sales", "sales_tenanthistory", "invoices", "vendors", "customers", "payments"});
        // The headers below refer to these rows by ID: the invoice names vendor 21, and the cheque
        // and the sale name customer 11.
        sql(QStringLiteral("INSERT INTO vendors (ID, Name, VendorID, CompanyID, IsActive) VALUES (21, 'Acme Roofing', "
                           "'ACME', 3, 1)"));
        sql(QStringLiteral("INSERT INTO customers (ID, Name, CompanyID, IsActive) VALUES (11, 'Harbour Housing', 3, "
                           "1)"));
    }

    // A header of `table` with its two lines of `lineType`: 50.00 between Repairs and Bank.
    void store(const QString& header, int lineType, int id)
    {
        sql(header);
        // The two lines cancel out, -50 and 50, and RecordID2 tells them apart: 0 on the split
        // line, -1 on the total. One arg() call fills both places of the same marker, so each line
        // gets the same type and ID.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period, "
                           "buildingid, unitid, companyid, Description) VALUES (%1, %2, 0, 101, -50, '2014-03-10', "
                           "'2014-03-01', 71, 0, 3, ''), (%1, %2, -1, 102, 50, '2014-03-10', '2014-03-01', 71, 0, 3, "
                           "'')")
                .arg(lineType)
                .arg(id));
    }

    template <class Page>
    std::unique_ptr<CAccountingParentDlg> open(int id)
    {
        auto page = std::make_unique<Page>(&session, nullptr, 0, 0);
        // The ID is set before loadPage so that the page loads this entry and not a new one.
        page->setItemId(id);
        page->resize(1000, 720);
        page->loadPage(&sheet);
        page->show();
        return page;
    }
};

TEST_F(DeletedElsewhereTest, DeleteOnAPageWhoseEntryIsGoneClearsThePageUntold)
{
    // The cheque and the sale share the table and line type 7; sales_type, 1 or 0, is what
    // separates them.
    const struct {
        const char* page;
        int id;
        const char* table;
        int lineType;
        QString header;
        // Each page type is a different instance of the open() template, so a std::function hides
        // the type and lets the cases stand in one array.
        std::function<std::unique_ptr<CAccountingParentDlg>(int)> open;
    } cases[] = {
        {"deposit", 801, "deposits", 6,
         QStringLiteral("INSERT INTO deposits (ID, itemnumber, `date`, period, depositid, companyid) VALUES (801, "
                        "'D-7', '2014-03-10', '2014-03-01', 102, 3)"),
         [this](int id) { return open<CDepositDlg>(id); }},
        {"distributed cheque", 802, "sales", 7,
         QStringLiteral("INSERT INTO sales (ID, Name, ItemNumber, CustomerID, ARChartID, `Date`, period, BuildingID, "
                        "UnitID, CompanyID, sales_type) VALUES (802, 'Harbour Housing', 'C-7', 11, 102, '2014-03-10', "
                        "'2014-03-01', 71, 0, 3, 1)"),
         [this](int id) { return open<CDistributeCheque>(id); }},
        {"sale", 803, "sales", 7,
         QStringLiteral("INSERT INTO sales (ID, Name, ItemNumber, CustomerID, cust_type, ARChartID, `Date`, period, "
                        "BuildingID, UnitID, CompanyID, sales_type) VALUES (803, 'Harbour Housing', 'S-7', 11, 1, 102, "
                        "'2014-03-10', '2014-03-01', 71, 0, 3, 0)"),
         [this](int id) { return open<CSalesInvoicing>(id); }},
        {"vendor invoice", 804, "invoices", 3,
         QStringLiteral("INSERT INTO invoices (ID, ItemNumber, VendorID, Name, `Date`, period, BuildingID, CompanyID) "
                        "VALUES (804, 'A-7', 21, 'Acme Roofing', '2014-03-10', '2014-03-01', 71, 3)"),
         [this](int id) { return open<CInvoiceDlg>(id); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        store(c.header, c.lineType, c.id);
        const std::unique_ptr<CAccountingParentDlg> page = c.open(c.id);
        ASSERT_EQ(c.id, page->itemId());
        // Shows that the entry was really loaded. Without it, the checks for an empty page could
        // pass on a page that had never held anything.
        ASSERT_FALSE(page->m_entryNumberEdit->text().isEmpty());

        // Another user deletes the entry while it is open here.
        sql(QStringLiteral("DELETE FROM expenseentry WHERE RecordType = %1 AND RecordID = %2").arg(c.lineType).arg(c.id));
        // The header goes as well as the lines, so nothing of the entry is left for the page's own
        // delete to find.
        sql(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(QLatin1String(c.table)).arg(c.id));

        prompts.clear();
        prompts.answerNext(ht::IDYES);
        page->OnCommand(CAccountingParentDlg::kDeleteItem);
        // Comparing the whole list also proves that no second message followed the question.
        EXPECT_EQ(QStringList{QStringLiteral("Are you sure you would like to delete the current entry?")},
                  prompts.texts());
        // A new entry: 0, or -1 on the deposit page.
        EXPECT_LT(page->itemId(), 1);
        EXPECT_TRUE(page->IsEmpty());
        // Both archive tables are counted in one string. They are not emptied between cases, so a
        // row archived by an earlier case would show here too.
        EXPECT_EQ(QStringLiteral("0|0"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM deleted_header), "
                                                              "'|', (SELECT COUNT(*) FROM deleted_expenseentry))")));
    }
    expectBooksAgree();
}

}  // namespace
