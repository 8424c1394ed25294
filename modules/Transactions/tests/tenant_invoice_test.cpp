// "Tenant Invoicing" as the user works it: the property's tenants with
// charges on no invoice, lines ticked and edited, Create Invoice; headers,
// lines, remembered descriptions and print batches read back. Reopened
// invoices are re-dated and pruned; a batch is printed again; an invoice is
// deleted. A save is one transaction: a failure, or a missing module, leaves
// the database as it was, and two clients never share an invoice number.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Transactions/payments/tenant_invoice_dlg.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "platform/ribbon_bar.h"
#include "tests/support/another_client.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/expected_refusals.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QDateEdit>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

extern "C" void TenantInvoicing(DBPERM* session, QWidget* parent, int buildingId, int recordId);

// Named, not anonymous: the suites share unity batches.
namespace tenant_invoice_test {

using namespace transactions::test;

// A second tenant of the property, in a commercial (taxed) unit, billed to
// its billing person; a tenant of another property.
constexpr int kSecondTenant = 6;
constexpr int kOtherProperty = 8;
constexpr int kOtherTenant = 11;
// The first tenant's charges: the rent (its note is the rent charge's), a
// key fee, a parking charge of charge list 12; then rows never offered: a
// paid code and a taxed charge. The second tenant's rent; the other tenant's.
constexpr int kRentRow = 700;
constexpr int kKeyRow = 701;
constexpr int kParkingRow = 705;
constexpr int kSecondRentRow = 710;
constexpr int kOtherRentRow = 720;

const QString kSaveQuestion = QStringLiteral("Would you like to save the current invoices?");
const QString kNotSaved = QStringLiteral("The invoices could not be saved. Nothing was changed.");
constexpr char kOtherClientDatabase[] = "HT_TENANT_INVOICE_OTHER_CLIENT_DB";

using SetOpenItemAnswerFn = void (*)(int id);
inline constexpr ht::ModuleExport<SetOpenItemAnswerFn> kSetOpenItemAnswer{"HtTestSetOpenItemAnswer"};

class TenantInvoicingTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        for (LISTACCESS& list : session.listPerms)
            list.all = 1;
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("1");
        for (const char* statement : {
                 "DELETE FROM tenant_invoices",
                 "DELETE FROM tenant_invoice_items",
                 "DELETE FROM batches",
                 "DELETE FROM applicants",
                 "DELETE FROM chargetenant",
                 "UPDATE apts SET TenantID = 5, Bedroom = 0 WHERE ID = 7",
                 "UPDATE tenantinfo SET MovedIn = 1, Balance = 120, print_invoice = 1, rentcharge_note = 'March rent', "
                 "parkingcharge_note = '' WHERE ID = 5",
                 "INSERT INTO apts (ID, Name, BuildingID, province, unit_name, address, city, postal, Bedroom) VALUES "
                 "(9, '102', 3, 1, '102', '12 Birch Road', 'Halton', 'K1A 0B1', 100)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance, MovedIn, print_invoice, rentcharge_note, "
                 "parkingcharge_note) VALUES (6, 9, 40, 1, 0, '', '')",
                 "UPDATE apts SET TenantID = 6 WHERE ID = 9",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease, sin) VALUES (42, 6, 'Moss', "
                 "'Ben', 'Primary', 1, ''), (43, 6, 'Ng Holdings', 'Cy', 'Billing', 0, 'COMMERCIAL')",
                 "INSERT INTO applicants (personid, current_address1, current_city, current_state, current_zip) VALUES "
                 "(43, '4 Elm St', 'Ottawa', 'ON', 'K2P 1A1')",
                 "INSERT INTO buildings (ID, Name, CompanyID) VALUES (8, 'Cedar Court', 1)",
                 "INSERT INTO apts (ID, Name, BuildingID, province, unit_name, address, city, postal, Bedroom) VALUES "
                 "(10, '201', 8, 1, '201', '3 Cedar Lane', 'Halton', 'K1A 0C2', 0)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance, MovedIn, print_invoice, rentcharge_note, "
                 "parkingcharge_note) VALUES (11, 10, 0, 1, 0, '', '')",
                 "UPDATE apts SET TenantID = 11 WHERE ID = 10",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease, sin) VALUES (44, 11, 'Lund', "
                 "'Cai', 'Primary', 1, '')",
                 "INSERT INTO chargelist (ID, Name, prov_tax, tax_amount) VALUES (12, 'Parking', 0, 0)",
                 "INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, system_id) "
                 "VALUES (82, 'Parking', 1, 1, 2, 3, 12, 0)",
                 "INSERT INTO chargetenant (TenantID, ChargeID, Note) VALUES (5, 12, 'Spot 4')",
                 // Each balance is its ledger's: February's credits (not invoiced, as paid) bring the March
                 // rows down to it.
                 "INSERT INTO tenanthistory (ID, TenantID, OccupantID, Code, Amount, `Date`, DepositID, Notes, "
                 "Balance) "
                 "VALUES (698, 5, 41, 6, -716, '2026-02-15', 0, 'Credit', -716), (708, 6, 42, 6, -860, '2026-02-15', "
                 "0, 'Credit', -860), (718, 11, 44, 6, -500, '2026-02-15', 0, 'Credit', -500), "
                 "(700, 5, 41, 4, 700, '2026-03-01', 0, 'March rent', 700), (701, 5, 41, 80, 25, '2026-03-02', "
                 "0, 'Key', 725), (703, 5, 41, 6, -10, '2026-03-03', 0, 'Misc', 715), (704, 5, 41, 90, 91, "
                 "'2026-03-01', 0, 'HST', 806), (705, 5, 41, 82, 30, '2026-03-04', 0, 'Spot 4', 836), (710, 6, 42, 4, "
                 "900, '2026-03-01', 0, 'Rent', 900), (720, 11, 44, 4, 500, '2026-03-01', 0, 'Rent', 500)",
             })
            sql(QString::fromUtf8(statement));
        m_reports.emplace(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
        ASSERT_TRUE(*m_reports);
        reportCalls().clear();
    }
    void TearDown() override
    {
        dialog.reset();
        m_reports.reset();
        m_accounting.reset();
        ht::test::setModuleStandIn(QStringLiteral("accounting"), QString());
        TransactionsTest::TearDown();
    }

    std::vector<RecordedCall>& reportCalls() { return m_reports->calls(); }
    // The report parameters printed since the last look.
    QStringList printed()
    {
        QStringList seen;
        for (const RecordedCall& call : reportCalls())
            seen << call.function + QLatin1Char(':') + call.texts.join(QLatin1Char('|'));
        reportCalls().clear();
        return seen;
    }
    // The accounting stand-in, whose OpenItem answers `invoice`.
    std::vector<RecordedCall>& useAccounting(int invoice)
    {
        if (!m_accounting)
            m_accounting.emplace(QStringLiteral("accounting"), QStringLiteral("ht_test_accounting"));
        EXPECT_TRUE(*m_accounting);
        // A test may have pointed the name elsewhere meanwhile.
        ht::test::setModuleStandIn(QStringLiteral("accounting"), QStringLiteral("ht_test_accounting"));
        m_accounting->get(kSetOpenItemAnswer)(invoice);
        std::vector<RecordedCall>& calls = m_accounting->calls();
        calls.clear();
        return calls;
    }

    // The dialog as the user opens it, then picks the fixture's property.
    CTenantInvoicingDlg& open()
    {
        dialog = std::make_unique<CTenantInvoicingDlg>(&session);
        dialog->show();
        EXPECT_EQ(-1, dialog->propertyBox->currentIndex()) << "of two properties none is picked for the user";
        EXPECT_TRUE(tenantRows().isEmpty());
        choose(kProperty);
        return *dialog;
    }
    void choose(int property)
    {
        ASSERT_GE(dialog->propertyBox->SetCurSelData(property, 0), 0) << property;
        emit dialog->propertyBox->activated(dialog->propertyBox->currentIndex());
    }
    void setDates(const QDate& invoice, const QDate& due)
    {
        dialog->invoiceDate->setDate(invoice);
        dialog->dueDate->setDate(due);
    }
    // The tenant grid: unit, name, balance, invoice total, Use and Print ticks.
    QStringList tenantRows()
    {
        QStringList shown;
        CGridCtrl* grid = dialog->tenantGrid;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            shown << QStringList{grid->GetItemText(row, CTenantInvoicingDlg::kUnit),
                                 grid->GetItemText(row, CTenantInvoicingDlg::kName),
                                 grid->GetItemText(row, CTenantInvoicingDlg::kBalance),
                                 grid->GetItemText(row, CTenantInvoicingDlg::kInvoice),
                                 grid->GetCheck(row, CTenantInvoicingDlg::kUse) ? "use" : "-",
                                 grid->GetCheck(row, CTenantInvoicingDlg::kPrint) ? "print" : "-"}
                         .join(QLatin1Char('|'));
        return shown;
    }
    int tenantRow(int tenant)
    {
        for (int row = 1; row < dialog->tenantGrid->GetRowCount(); ++row)
            if (dialog->tenantGrid->GetItemData(row, CTenantInvoicingDlg::kUse) == tenant)
                return row;
        return -1;
    }
    // Selects the tenant's row, as a click does, so its lines show.
    void showTenant(int tenant)
    {
        const int row = tenantRow(tenant);
        ASSERT_GT(row, 0) << tenant;
        dialog->tenantGrid->SetFocusCell(row, CTenantInvoicingDlg::kName);
        dialog->ShowTenantLines(row);
    }
    // The line grid: ledger row, date, charge, amount, description, tick.
    QStringList lineRows()
    {
        QStringList shown;
        CGridCtrl* grid = dialog->lineGrid;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            shown << QStringList{QString::number(grid->GetItemData(row, CTenantInvoicingDlg::kLineUse)),
                                 grid->GetTime(row, CTenantInvoicingDlg::kLineDate).Format(QStringLiteral("%Y-%m-%d")),
                                 grid->GetItemText(row, CTenantInvoicingDlg::kLineCode),
                                 grid->GetItemText(row, CTenantInvoicingDlg::kLineAmount),
                                 grid->GetItemText(row, CTenantInvoicingDlg::kLineDescription),
                                 grid->GetCheck(row, CTenantInvoicingDlg::kLineUse) ? "use" : "-"}
                         .join(QLatin1Char('|'));
        return shown;
    }
    int lineRow(int ledgerId)
    {
        for (int row = 1; row < dialog->lineGrid->GetRowCount(); ++row)
            if (dialog->lineGrid->GetItemData(row, CTenantInvoicingDlg::kLineUse) == ledgerId)
                return row;
        return -1;
    }
    void tickLine(int ledgerId, bool use)
    {
        const int row = lineRow(ledgerId);
        ASSERT_GT(row, 0) << ledgerId;
        dialog->lineGrid->SetCheck(row, CTenantInvoicingDlg::kLineUse, use);
    }
    // Types into a cell of the line and ends the edit, as the grid does.
    void editLine(int ledgerId, int column, const QString& text)
    {
        const int row = lineRow(ledgerId);
        ASSERT_GT(row, 0) << ledgerId;
        dialog->lineGrid->SetItemText(row, column, text);
        dialog->OnLineEdited(row);
    }
    void tickTenant(int tenant, int column, bool ticked)
    {
        const int row = tenantRow(tenant);
        ASSERT_GT(row, 0) << tenant;
        dialog->tenantGrid->SetCheck(row, column, ticked);
    }
    // Invoices as stored: number, tenant, name, address, tax, company, dates.
    QStringList invoices()
    {
        return rows(QStringLiteral("SELECT itemnumber, tenantid, name, REPLACE(address, '\\n', ' / '), tax_amount, "
                                   "companyid, `date`, due_date FROM tenant_invoices ORDER BY id"));
    }
    // Lines as stored: invoice number, ledger row, amount, description, date.
    QStringList items()
    {
        return rows(QStringLiteral("SELECT ti.itemnumber, tii.recordid2, tii.amount, tii.description, tii.`date` "
                                   "FROM tenant_invoice_items tii LEFT JOIN tenant_invoices ti ON ti.id = "
                                   "tii.recordid ORDER BY tii.recordid2"));
    }
    int invoiceId(const QString& number)
    {
        return value(QStringLiteral("SELECT id FROM tenant_invoices WHERE itemnumber = '%1'").arg(number)).toInt();
    }
    // Everything a save may touch.
    QString snapshot()
    {
        return QStringList{invoices().join(QLatin1Char(';')), items().join(QLatin1Char(';')),
                           rows(QStringLiteral("SELECT batch_id, recordtype, recordid FROM batches ORDER BY "
                                               "recordtype, recordid"))
                               .join(QLatin1Char(';')),
                           rows(QStringLiteral("SELECT id, rentcharge_note, parkingcharge_note, print_invoice FROM "
                                               "tenantinfo ORDER BY id"))
                               .join(QLatin1Char(';')),
                           rows(QStringLiteral("SELECT TenantID, ChargeID, Note FROM chargetenant")).join(';')}
            .join(QStringLiteral(" # "));
    }
    // The first tenant's three charges invoiced alone, and printed.
    int invoiceFirstTenant()
    {
        open();
        setDates(QDate(2026, 3, 5), QDate(2026, 3, 31));
        tickTenant(kSecondTenant, CTenantInvoicingDlg::kUse, false);
        EXPECT_TRUE(dialog->CreateInvoices());
        printed();
        return invoiceId(QStringLiteral("1001"));
    }

    std::unique_ptr<CTenantInvoicingDlg> dialog;
    std::optional<ht::test::RecordingStandIn> m_reports;
    std::optional<ht::test::RecordingStandIn> m_accounting;
};

// The candidates: current tenants of the property named after their billing
// person (a commercial one without first name) or primary occupant, their
// uninvoiced charges without paid codes and taxed charges, and the totals
// following ticks and edits. The due date follows the invoice date.
TEST_F(TenantInvoicingTest, OffersUninvoicedChargesAndTotalsFollowTicksAndEdits)
{
    open();
    EXPECT_EQ((QStringList{"101|Park|120.00|755.00|use|print", "102|Ng Holdings|40.00|900.00|use|-"}), tenantRows());
    showTenant(kTenant);
    EXPECT_EQ((QStringList{"700|2026-03-01|Rent|700.00|March rent|use", "701|2026-03-02|Key Fee|25.00|Key|use",
                           "705|2026-03-04|Parking|30.00|Spot 4|use"}),
              lineRows());
    tickLine(kKeyRow, false);
    editLine(kRentRow, CTenantInvoicingDlg::kLineAmount, QStringLiteral("650.00"));
    EXPECT_EQ("101|Park|120.00|680.00|use|print", tenantRows().value(0));
    dialog->SelectLines(false);
    EXPECT_EQ("101|Park|120.00|0.00|use|print", tenantRows().value(0));
    dialog->SelectLines(true);
    EXPECT_EQ("101|Park|120.00|705.00|use|print", tenantRows().value(0));
    dialog->SelectTenants(false);
    EXPECT_EQ((QStringList{"101|Park|120.00|705.00|-|print", "102|Ng Holdings|40.00|900.00|-|-"}), tenantRows());
    // The ledger itself is not changed by the edits.
    EXPECT_EQ("700.00", value(QStringLiteral("SELECT Amount FROM tenanthistory WHERE ID = 700")));

    // The Print tick is the tenant's at once, saved or not.
    tickTenant(kSecondTenant, CTenantInvoicingDlg::kPrint, true);
    EXPECT_EQ("1", value(QStringLiteral("SELECT print_invoice FROM tenantinfo WHERE ID = 6")));

    dialog->invoiceDate->setDate(QDate(2026, 4, 2));
    EXPECT_EQ(QDate(2026, 4, 2), dialog->dueDate->date());
    dialog->dueDate->setDate(QDate(2026, 4, 30));
    EXPECT_EQ(QDate(2026, 4, 30), dialog->dueDate->date());

    // Another property's tenants replace them.
    choose(kOtherProperty);
    EXPECT_EQ(QStringList{"201|Lund|0.00|500.00|use|-"}, tenantRows());
}

// Create Invoice: one numbered invoice per ticked tenant (the billing
// person's name and address, the tax rate of a taxed unit), the ticked lines
// with their edited texts, the descriptions remembered for the next charges
// (apostrophes and all), the printed invoices in a batch of their own type, and printed after.
TEST_F(TenantInvoicingTest, CreateInvoiceWritesHeadersLinesNotesAndAPrintBatch)
{
    // An owner invoice with the ID the first tenant invoice will get, in an owner billing batch.
    sql(QStringLiteral("INSERT INTO tenant_invoices (id) VALUES (300)"));
    sql(QStringLiteral("DELETE FROM tenant_invoices"));
    sql(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (4, 5, 301)"));
    open();
    setDates(QDate(2026, 3, 5), QDate(2026, 3, 31));
    showTenant(kTenant);
    tickLine(kKeyRow, false);
    editLine(kRentRow, CTenantInvoicingDlg::kLineDescription, QStringLiteral("Ann's April rent"));
    editLine(kParkingRow, CTenantInvoicingDlg::kLineDescription, QStringLiteral("O'Hara's spot"));
    editLine(kParkingRow, CTenantInvoicingDlg::kLineAmount, QStringLiteral("35"));
    ASSERT_TRUE(dialog->CreateInvoices());

    EXPECT_EQ((QStringList{"1001|5|Park, Ann|101-12 Birch Road / Halton, ON / K1A 0B1|0.0000|1|2026-03-05|2026-03-31",
                           "1002|6|Ng Holdings|4 Elm St / Ottawa, ON / K2P 1A1|13.0000|1|2026-03-05|2026-03-31"}),
              invoices());
    EXPECT_EQ((QStringList{"1001|700|700.00|Ann's April rent|2026-03-01", "1001|705|35.00|O'Hara's spot|2026-03-04",
                           "1002|710|900.00|Rent|2026-03-01"}),
              items());
    EXPECT_EQ("Ann's April rent", value(QStringLiteral("SELECT rentcharge_note FROM tenantinfo WHERE ID = 5")));
    EXPECT_EQ("O'Hara's spot", value(QStringLiteral("SELECT Note FROM chargetenant WHERE TenantID = 5")));
    const int first = invoiceId(QStringLiteral("1001"));
    ASSERT_EQ(301, first);
    EXPECT_EQ((QStringList{"4|5|301", "5|6|301"}),
              rows(QStringLiteral("SELECT batch_id, recordtype, recordid FROM batches ORDER BY recordtype")));
    EXPECT_EQ(QStringList{"PrintReport:Report Name=Tenant Invoice;ID= 301;"}, printed());
    // A new set: only the unticked key fee is left to invoice.
    EXPECT_EQ(-1, dialog->currentInvoice());
    EXPECT_EQ(QStringList{"101|Park|120.00|25.00|use|print"}, tenantRows());
    // The ledger is not touched.
    EXPECT_EQ("120.00", value(QStringLiteral("SELECT SUM(Amount) FROM tenanthistory WHERE TenantID = 5")));
}

// The toolbar's Save takes no focus, so the amount being typed into a line's cell is still in its editor when
// Save runs: it is that amount that is saved.
TEST_F(TenantInvoicingTest, ToolbarSaveKeepsTheAmountStillBeingTyped)
{
    open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    setDates(QDate(2026, 3, 5), QDate(2026, 3, 31));
    tickTenant(kSecondTenant, CTenantInvoicingDlg::kUse, false);
    showTenant(kTenant);
    CGridCtrl* grid = dialog->lineGrid;
    const int row = lineRow(kRentRow);
    ASSERT_GT(row, 0);
    grid->SetFocusCell(row, CTenantInvoicingDlg::kLineAmount);
    grid->KillTimer(gridkit::kEditTimerId);
    QTest::keyClick(grid->viewport(), '6');
    ASSERT_TRUE(grid->IsEditing());
    QTest::keyClicks(grid->GetEditWnd(), QStringLiteral("50"));
    ASSERT_TRUE(grid->IsEditing());
    QTest::mouseClick(dialog->toolBar->widgetForAction(dialog->saveAction), Qt::LeftButton);
    EXPECT_EQ((QStringList{"1001|700|650.00|March rent|2026-03-01", "1001|701|25.00|Key|2026-03-02",
                           "1001|705|30.00|Spot 4|2026-03-04"}),
              items());
    EXPECT_EQ(QStringList{"PrintReport:Report Name=Tenant Invoice;ID= " + QString::number(invoiceId("1001")) + ";"},
              printed());
}

// Invoice numbers continue after the largest stored number taken as a
// number, from 1001 in a database without any; a ticked tenant whose lines
// are all unticked still gets its invoice, an unticked one none.
TEST_F(TenantInvoicingTest, NumbersContinueAfterTheLargestFrom1001)
{
    const struct {
        const char* name;
        const char* stored;  // item numbers already stored
        const char* next;
    } cases[] = {
        {"none yet", "", "1001"},
        {"text numbers by their value", "('998'), ('1500'), ('X9')", "1501"},
        {"below 1001", "('7')", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM tenant_invoices"));
        sql(QStringLiteral("DELETE FROM tenant_invoice_items"));
        if (*c.stored)
            sql(QStringLiteral("INSERT INTO tenant_invoices (itemnumber) VALUES ") + QString::fromUtf8(c.stored));
        open();
        tickTenant(kTenant, CTenantInvoicingDlg::kUse, false);
        showTenant(kSecondTenant);
        dialog->SelectLines(false);
        ASSERT_TRUE(dialog->CreateInvoices());
        EXPECT_EQ(QStringLiteral("6|") + QString::fromLatin1(c.next),
                  value(QStringLiteral("SELECT CONCAT(tenantid, '|', itemnumber) FROM tenant_invoices WHERE tenantid "
                                       "IS NOT NULL")));
        EXPECT_EQ("0", value(QStringLiteral("SELECT COUNT(*) FROM tenant_invoice_items")));
    }
}

// A reopened invoice (picked through the accounting module) shows its saved
// lines; Create Invoice re-dates it, keeps its number, saves the edits and
// drops exactly the unticked lines, which are offered again; with every line
// unticked none is dropped.
TEST_F(TenantInvoicingTest, AReopenedInvoiceIsRedatedAndPruned)
{
    const int invoice = invoiceFirstTenant();
    ASSERT_GT(invoice, 0);
    std::vector<RecordedCall>& picks = useAccounting(invoice);
    // The second tenant's charges, still on screen, are not saved.
    prompts.answerNext(ht::IDNO);
    dialog->OnOpenInvoice();
    ASSERT_EQ(1u, picks.size());
    EXPECT_EQ(QStringLiteral("OpenItem"), picks[0].function);
    EXPECT_EQ(8, picks[0].mode);
    EXPECT_EQ(invoice, dialog->currentInvoice());
    EXPECT_EQ(QStringList{"101|Park, Ann|120.00|755.00|use|print"}, tenantRows());
    EXPECT_TRUE(lineRows().isEmpty()) << "the lines show once the tenant is chosen";
    showTenant(kTenant);
    EXPECT_EQ((QStringList{"700|2026-03-01|Rent|700.00|March rent|use", "701|2026-03-02|Key Fee|25.00|Key|use",
                           "705|2026-03-04|Parking|30.00|Spot 4|use"}),
              lineRows());

    setDates(QDate(2026, 3, 10), QDate(2026, 4, 10));
    tickLine(kKeyRow, false);
    editLine(kRentRow, CTenantInvoicingDlg::kLineAmount, QStringLiteral("650"));
    ASSERT_TRUE(dialog->CreateInvoices());
    EXPECT_EQ((QStringList{"1001|5|Park, Ann|101-12 Birch Road / Halton, ON / K1A 0B1|0.0000|1|2026-03-10|2026-04-10"}),
              invoices());
    EXPECT_EQ((QStringList{"1001|700|650.00|March rent|2026-03-01", "1001|705|30.00|Spot 4|2026-03-04"}), items());
    EXPECT_EQ(-1, dialog->currentInvoice());
    EXPECT_EQ((QStringList{"101|Park|120.00|25.00|use|print", "102|Ng Holdings|40.00|900.00|use|-"}), tenantRows());

    dialog->LoadInvoice(invoice);
    showTenant(kTenant);
    dialog->SelectLines(false);
    ASSERT_TRUE(dialog->CreateInvoices());
    EXPECT_EQ((QStringList{"1001|700|650.00|March rent|2026-03-01", "1001|705|30.00|Spot 4|2026-03-04"}), items());
}

// Open with a set on screen asks to save first; Cancel keeps everything, an
// open that picks nothing leaves a new set; a missing accounting module is
// told and nothing is asked or written.
TEST_F(TenantInvoicingTest, OpenAsksToSaveFirstAndNeedsTheAccountingModule)
{
    open();
    const QString before = snapshot();
    useAccounting(0);
    ht::test::setModuleStandIn(QStringLiteral("accounting"), QStringLiteral("ht_test_no_such_module"));
    dialog->OnOpenInvoice();
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_NE(kSaveQuestion, prompts.texts().value(0));
    EXPECT_EQ(2, dialog->tenantGrid->GetRowCount() - 1);
    EXPECT_EQ(before, snapshot());

    prompts.clear();
    std::vector<RecordedCall>& picks = useAccounting(0);
    prompts.answerNext(ht::IDCANCEL);
    dialog->OnOpenInvoice();
    EXPECT_EQ(QStringList{kSaveQuestion}, prompts.texts());
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(before, snapshot());

    prompts.clear();
    prompts.answerNext(ht::IDNO);
    dialog->OnOpenInvoice();
    EXPECT_EQ(QStringList{kSaveQuestion}, prompts.texts());
    EXPECT_EQ(1u, picks.size());
    EXPECT_EQ(0, dialog->currentInvoice());
    EXPECT_EQ(before, snapshot());
}

// A charge that another client put on its invoice while this dialog showed
// it stays on that invoice; this invoice takes the other lines.
TEST_F(TenantInvoicingTest, AChargeOnAnotherInvoiceStaysThere)
{
    open();
    tickTenant(kSecondTenant, CTenantInvoicingDlg::kUse, false);
    sql(QStringLiteral("INSERT INTO tenant_invoices (id, itemnumber, tenantid) VALUES (90, '1001', 5)"));
    sql(QStringLiteral("INSERT INTO tenant_invoice_items (recordid, amount, description, `date`, recordid2) VALUES "
                       "(90, 700, 'Theirs', '2026-03-01', 700)"));
    ASSERT_TRUE(dialog->CreateInvoices());
    EXPECT_EQ((QStringList{"1001|700|700.00|Theirs|2026-03-01", "1002|701|25.00|Key|2026-03-02",
                           "1002|705|30.00|Spot 4|2026-03-04"}),
              items());
}

// Two clients create invoices at once: the other waits for the number until
// this one's transaction has ended, and takes the next.
TEST_F(TenantInvoicingTest, TwoClientsCreatingAtOnceGetTheirOwnNumbers)
{
    QProcess other;
    startOtherClient(other, QStringLiteral("TenantInvoicingTest.DISABLED_OtherClientInvoicesItsProperty"),
                     QString::fromLatin1(kOtherClientDatabase));
    ASSERT_TRUE(other.waitForStarted());
    QByteArray output;
    while (!output.contains("ready\n") && other.waitForReadyRead(60000))
        output += other.readAllStandardOutput();
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();

    open();
    tickTenant(kSecondTenant, CTenantInvoicingDlg::kUse, false);
    bool committed = false;
    {
        // The scope stands in for a slow save that keeps the number taken: what the
        // program would show or print inside it is refused.
        const ht::test::ExpectedRefusals refusals;
        ht::TransactionScope scope(session);
        ASSERT_TRUE(dialog->CreateInvoices());
        other.write("go\n");
        const bool waiting = waitForALockWaiter(60000, [&] { return !other.waitForFinished(5); });
        EXPECT_TRUE(waiting) << "the other client did not wait for the number";
        EXPECT_EQ(QProcess::Running, other.state()) << "the other client saved while number 1001 was taken";
        committed = scope.commit();
        EXPECT_EQ(1, refusals.messages().size()) << refusals.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(refusals.messages().value(0).contains(QStringLiteral("PrintReport")));
    }
    EXPECT_TRUE(committed);
    other.waitForFinished(60000);
    ASSERT_EQ(QProcess::NotRunning, other.state());
    output += other.readAllStandardOutput();
    EXPECT_EQ(0, other.exitCode()) << output.toStdString();
    EXPECT_EQ((QStringList{"1001|5", "1002|11"}),
              rows(QStringLiteral("SELECT itemnumber, tenantid FROM tenant_invoices ORDER BY itemnumber")));
    EXPECT_EQ((QStringList{"1001|700", "1001|701", "1001|705", "1002|720"}),
              rows(QStringLiteral("SELECT ti.itemnumber, tii.recordid2 FROM tenant_invoice_items tii JOIN "
                                  "tenant_invoices ti ON ti.id = tii.recordid ORDER BY tii.recordid2")));
}

// The other client of the test above: a program of its own, invoicing the
// other property when told to. Run only by that test, which names its database.
TEST_F(TenantInvoicingTest, DISABLED_OtherClientInvoicesItsProperty)
{
    const QString database = qEnvironmentVariable(kOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsCreatingAtOnceGetTheirOwnNumbers";
    ht::test::AnotherClient client(database);
    DBPERM& other = client.session();
    ASSERT_EQ(0, client.connectResult()) << other.LastErrorMessage().toStdString();
    grantEverything(other);
    {
        CTenantInvoicingDlg theirs(&other);
        theirs.show();
        ASSERT_GE(theirs.propertyBox->SetCurSelData(kOtherProperty, 0), 0);
        emit theirs.propertyBox->activated(theirs.propertyBox->currentIndex());
        ASSERT_EQ(2, theirs.tenantGrid->GetRowCount());
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
        EXPECT_TRUE(theirs.CreateInvoices());
        std::printf("%s\n", qPrintable(prompts.texts().join(QLatin1Char('|'))));
        std::fflush(stdout);
    }
}

// The print batch of a run holds its printed invoices under the tenant
// invoices' own type; a reopened invoice reprints its batch, read under that
// type, else under the older type that earlier runs used; an invoice in no
// batch leaves the link disabled. Print without saving prints the reopened
// invoice alone.
TEST_F(TenantInvoicingTest, PrintBatchAndReprint)
{
    open();
    tickTenant(kSecondTenant, CTenantInvoicingDlg::kPrint, true);
    ASSERT_TRUE(dialog->CreateInvoices());
    const int first = invoiceId(QStringLiteral("1001"));
    const int second = invoiceId(QStringLiteral("1002"));
    const QString both = QStringLiteral("%1, %2").arg(first).arg(second);
    EXPECT_EQ(QStringList{"PrintReport:Report Name=Tenant Invoice;ID= " + both + ";"}, printed());
    const QString batch = value(QStringLiteral("SELECT MIN(batch_id) FROM batches"));
    EXPECT_EQ((QStringList{batch + "|6|" + QString::number(first), batch + "|6|" + QString::number(second)}),
              rows(QStringLiteral("SELECT batch_id, recordtype, recordid FROM batches ORDER BY recordid")));

    // An invoice of an earlier run, filed under the older type, and an owner
    // invoice with the first one's ID in an owner billing batch.
    sql(QStringLiteral("INSERT INTO tenant_invoices (id, itemnumber, tenantid) VALUES (50, '900', 5), (51, '901', 6), "
                       "(52, '902', 6)"));
    sql(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid) VALUES (2, 5, 50), (2, 5, 51), (3, 5, %1)")
            .arg(first));
    const struct {
        const char* name;
        int invoice;
        QString batch;
    } cases[] = {
        {"this program's batch", first, QStringLiteral("%1,%2").arg(first).arg(second)},
        {"an older batch", 51, QStringLiteral("50,51")},
        {"no batch", 52, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->LoadInvoice(c.invoice);
        EXPECT_EQ(c.batch, dialog->batchInvoices());
        EXPECT_EQ(!c.batch.isEmpty(), dialog->reprintLink->isEnabled());
        dialog->reprintLink->click();
        EXPECT_EQ(c.batch.isEmpty() ? QStringList()
                                    : QStringList{"PrintReport:Report Name=Tenant Invoice;ID= " + c.batch + ";"},
                  printed());
    }
    prompts.answerNext(ht::IDNO);
    dialog->OnPrintInvoice();
    EXPECT_EQ(QStringList{"PrintReport:Report Name=Tenant Invoice;ID= 52;"}, printed());
}

// Delete asks first; Yes deletes the reopened invoice with its lines (its
// charges are offered again), No nothing; with a new set nothing is deleted.
TEST_F(TenantInvoicingTest, DeleteRemovesTheReopenedInvoice)
{
    const int invoice = invoiceFirstTenant();
    sql(QStringLiteral("INSERT INTO tenant_invoices (id, itemnumber, tenantid) VALUES (60, '990', 6)"));
    dialog->LoadInvoice(invoice);
    prompts.answerNext(ht::IDNO);
    dialog->OnDeleteInvoice();
    EXPECT_EQ(QStringList{"Are you sure you would like to delete the current set of invoices?"}, prompts.texts());
    const ht::PromptRequest asked = prompts.shown().at(0);
    EXPECT_EQ(ht::PromptIcon::Error, asked.icon);
    EXPECT_EQ(0, asked.defaultAnswer) << "Enter answers the first button, Yes";
    EXPECT_EQ(invoice, dialog->currentInvoice());
    EXPECT_EQ(3, items().size());

    prompts.answerNext(ht::IDYES);
    dialog->OnDeleteInvoice();
    EXPECT_EQ(QStringList{"990|6"}, rows(QStringLiteral("SELECT itemnumber, tenantid FROM tenant_invoices")));
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(-1, dialog->currentInvoice());
    EXPECT_EQ((QStringList{"101|Park|120.00|755.00|use|print", "102|Ng Holdings|40.00|900.00|use|-"}), tenantRows());

    // An invoice without lines goes too.
    dialog->LoadInvoice(60);
    prompts.answerNext(ht::IDYES);
    dialog->OnDeleteInvoice();
    EXPECT_EQ("0", value(QStringLiteral("SELECT COUNT(*) FROM tenant_invoices")));
}

// A failure anywhere in the save leaves the database as it was, prints
// nothing, says so, and keeps the set on screen; so does a missing reports
// module when something is to be printed.
TEST_F(TenantInvoicingTest, AFailedSaveLeavesTheDatabaseAsItWas)
{
    const struct {
        const char* name;
        const char* table;
        const char* event;
        const char* when;
    } cases[] = {
        {"the second header", "tenant_invoices", "INSERT", "NEW.tenantid = 6"},
        {"the lines", "tenant_invoice_items", "INSERT", ""},
        {"a remembered description", "tenantinfo", "UPDATE", "NEW.rentcharge_note <> OLD.rentcharge_note"},
        {"the print batch", "batches", "INSERT", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        showTenant(kTenant);
        editLine(kRentRow, CTenantInvoicingDlg::kLineDescription, QStringLiteral("April rent"));
        const QString before = snapshot();
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event), QString::fromLatin1(c.when));
        prompts.clear();
        EXPECT_FALSE(dialog->CreateInvoices());
        clearFailures();
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(QStringList{kNotSaved}, prompts.texts());
        EXPECT_TRUE(printed().isEmpty());
        EXPECT_EQ((QStringList{"101|Park|120.00|755.00|use|print", "102|Ng Holdings|40.00|900.00|use|-"}),
                  tenantRows());
        problemReports();
    }

    // A header that finds no row to write (a unit whose province is unknown)
    // fails the save: its lines would otherwise go on no invoice of theirs.
    sql(QStringLiteral("UPDATE apts SET province = 99 WHERE ID = 9"));
    open();
    const QString unwritten = snapshot();
    prompts.clear();
    EXPECT_FALSE(dialog->CreateInvoices());
    EXPECT_EQ(unwritten, snapshot());
    EXPECT_EQ(QStringList{kNotSaved}, prompts.texts());
    sql(QStringLiteral("UPDATE apts SET province = 1 WHERE ID = 9"));

    open();
    const QString before = snapshot();
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_no_such_module"));
    prompts.clear();
    EXPECT_FALSE(dialog->CreateInvoices());
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(before, snapshot());
    // Nothing to print: the reports module is not needed.
    tickTenant(kTenant, CTenantInvoicingDlg::kPrint, false);
    prompts.clear();
    EXPECT_TRUE(dialog->CreateInvoices());
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(2, invoices().size());
}

// "Yes" to the save question whose save then fails keeps the set shown: New,
// Open and another company go no further, so nothing typed is lost.
TEST_F(TenantInvoicingTest, ASaveAskedForThatFailsKeepsTheSetShown)
{
    sql(QStringLiteral("INSERT INTO companies (ID, Name) VALUES (2, 'Cedar Estates')"));
    session.options[QStringLiteral("hide_buildings")] = QStringLiteral("1");
    const struct {
        const char* name;
        std::function<void(CTenantInvoicingDlg&)> act;
    } cases[] = {
        {"New", [](CTenantInvoicingDlg& shown) { shown.OnNewSet(); }},
        {"Open", [](CTenantInvoicingDlg& shown) { shown.OnOpenInvoice(); }},
        {"another company",
         [](CTenantInvoicingDlg& shown) {
             shown.companyBox->SetCurSelData(2, 0);
             emit shown.companyBox->notification(CDBList::CBN_SELCHANGE);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        std::vector<RecordedCall>& picks = useAccounting(0);
        const QStringList shown = tenantRows();
        ASSERT_EQ(2, shown.size());
        const QString before = snapshot();
        failOn(QStringLiteral("tenant_invoices"), QStringLiteral("INSERT"));
        prompts.clear();
        prompts.answerNext(ht::IDYES);
        c.act(*dialog);
        clearFailures();
        EXPECT_EQ((QStringList{kSaveQuestion, kNotSaved}), prompts.texts());
        EXPECT_EQ(shown, tenantRows());
        EXPECT_TRUE(picks.empty());
        EXPECT_EQ(1, dialog->companyBox->GetData());
        EXPECT_EQ(before, snapshot());
        problemReports();
    }
}

// A save whose commit lost to another client's (on a cluster, the one that
// took the same numbers) runs again whole: each invoice is numbered and
// written once. When every attempt lost, nothing is written and the window
// says so once.
TEST_F(TenantInvoicingTest, ASaveWhoseCommitLostRunsAgainWholeOrSaysItWasNotSaved)
{
    open();
    const QString before = snapshot();
    prompts.clear();
    {
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(ht::test::ConflictInjection::kEvery);
        EXPECT_FALSE(dialog->CreateInvoices());
    }
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(QStringList{kNotSaved}, prompts.texts());
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(problemReports().isEmpty());

    open();
    prompts.clear();
    {
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(1);
        EXPECT_TRUE(dialog->CreateInvoices());
        EXPECT_EQ(1, conflicts.refusedCommits());
    }
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("1001|5,1002|6"),
              value(QStringLiteral("SELECT GROUP_CONCAT(itemnumber, '|', tenantid ORDER BY itemnumber) FROM "
                                   "tenant_invoices")));
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT COUNT(DISTINCT batch_id) FROM batches WHERE recordtype = 6")));
    EXPECT_EQ(1, printed().size());
    EXPECT_TRUE(problemReports().isEmpty());
}

// New and a change of property with a reopened invoice ask to save first;
// Cancel keeps the invoice, No returns to a new set.
TEST_F(TenantInvoicingTest, NewAndAnotherPropertyLeaveAReopenedInvoiceAfterAsking)
{
    const int invoice = invoiceFirstTenant();
    dialog->LoadInvoice(invoice);
    prompts.answerNext(ht::IDCANCEL);
    choose(kOtherProperty);
    EXPECT_EQ(QStringList{kSaveQuestion}, prompts.texts());
    EXPECT_EQ(invoice, dialog->currentInvoice());
    EXPECT_EQ(kProperty, dialog->propertyBox->GetData());

    prompts.clear();
    prompts.answerNext(ht::IDNO);
    choose(kOtherProperty);
    EXPECT_EQ(QStringList{kSaveQuestion}, prompts.texts());
    EXPECT_EQ(-1, dialog->currentInvoice());
    EXPECT_EQ(QStringList{"201|Lund|0.00|500.00|use|-"}, tenantRows());
    // Nothing of the other property went onto the reopened invoice.
    EXPECT_EQ(3, items().size());

    prompts.clear();
    prompts.answerNext(ht::IDCANCEL);
    dialog->OnNewSet();
    EXPECT_EQ(QStringList{kSaveQuestion}, prompts.texts());
    EXPECT_EQ(QStringList{"201|Lund|0.00|500.00|use|-"}, tenantRows());
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog->OnNewSet();
    EXPECT_EQ(QStringList{"1002|11"},
              rows(QStringLiteral("SELECT itemnumber, tenantid FROM tenant_invoices WHERE "
                                  "tenantid = 11")));
    EXPECT_TRUE(tenantRows().isEmpty());
}

// The ribbon's "Invoices" entry and the export, both with right 11.
TEST_F(TenantInvoicingTest, TheRibbonEntryAndTheExportNeedRight11)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::transactions::kModule));
    EXPECT_NE(nullptr, module.get(ht::transactions::kTenantInvoicing));
    const struct {
        const char* name;
        int right;
        bool shown;
    } cases[] = {{"with right 11", 1, true}, {"without it", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBPERM rights;
        rights.rights.assign(600, 0);
        rights.rights[11] = c.right;
        ht::RibbonBar ribbon;
        CommandMap commands;
        transactions::addMenuItems(&rights, &ribbon, &commands, 300, nullptr);
        const EXPORTMENU* found = nullptr;
        for (const auto& [id, entry] : commands)
            if (entry.label == QLatin1String("Invoices"))
                found = &entry;
        ASSERT_EQ(c.shown, found != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(QStringLiteral("TenantInvoicing"), found->function);
        EXPECT_EQ(QStringLiteral("Receivables"), found->category);
        EXPECT_EQ(QStringLiteral("Charges/Payments"), found->panel);
        EXPECT_EQ(99, found->order);
        EXPECT_EQ(0, found->call_type);
        EXPECT_TRUE(found->large_button);
    }
    // Without the right the export opens nothing (a modal dialog would wait here).
    session.rights[11] = 0;
    TenantInvoicing(&session, nullptr, kProperty, 0);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(TenantInvoicingTest, Screenshot)
{
    open();
    setDates(QDate(2026, 3, 5), QDate(2026, 3, 31));
    showTenant(kTenant);
    tickLine(kKeyRow, false);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("Tenant Invoicing"));
}

}  // namespace tenant_invoice_test
