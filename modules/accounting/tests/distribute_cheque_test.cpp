// The distributed cheque as a user works it, on the journal suites' ledger
// (company 3 in its March 2014 period, property 71): customer 11 pays one
// cheque for two tenants, Ann Park (tenancy 501 in unit 81, owing 300.00)
// and Bob Ray (tenancy 502 in unit 82, owing 250.00). The tenants' payments
// are posted by the real rent transactions module, with integrated
// accounting on; Bank 102 is the company's deposit account, Other Income 105.

#include "core/accounting/accounting_exports.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/conflict_retry.h"
#include "core/modules/module_call.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/receivables/distribute_cheque_dlg.h"
#include "modules/accounting/receivables/distribute_cheque_save.h"
#include "modules/accounting/tests/journal_page_fixture.h"
#include "modules/accounting/tests/reads_fail_after_commit.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/another_client.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include "controls/gridkit/grid_ctrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <future>
#include <thread>

extern "C" void DistributeCheque(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void DistributeChequeNonModal(DBPERM* session, QWidget* parent, int building, int record);

namespace {

constexpr int kAnn = 501;
constexpr int kBob = 502;

class DistributeChequeTest : public journaltest::JournalPageTest {
protected:
    void SetUp() override
    {
        JournalPageTest::SetUp();
        emptyTables({"sales", "sales_tenanthistory", "tenanthistory", "tenanthistory_group", "tenantinfo", "people",
                     "codes", "customers", "chargelist"});
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (103, '1200', 'Rent Receivable', 2, 1, 3), (104, '4000', 'Rent Income', 9, 1, 3), "
                           "(105, '4100', 'Other Income', 9, 1, 3)"));
        sql(QStringLiteral("UPDATE companies SET bankid = 102 WHERE ID = 3"));
        sql(QStringLiteral("UPDATE buildings SET rentrecid = 103, otherrecid = 103, rentincomeid = 104, otherincomeid = 105, "
                           "bankid = 102 WHERE ID = 71"));
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (82, 'A2', 71, 1)"));
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (501, 81, 0), (502, 82, 0)"));
        sql(QStringLiteral("UPDATE apts SET TenantID = ID + 420 WHERE ID IN (81, 82)"));
        sql(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (601, 501, "
                           "'Park', 'Ann', 'Primary', 1), (602, 502, 'Ray', 'Bob', 'Primary', 1)"));
        sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, "
                           "system_id) VALUES (1, 'Payment', -1, -1, 1, 7, 0, 1), (4, 'Rent', 1, 1, 0, 1, 0, 4), (2, 'Key Fee', 1, "
                           "0, 2, 3, 0, 2), (6, 'Misc Paid', -1, -1, 3, 7, 0, 6)"));
        sql(QStringLiteral("INSERT INTO customers (ID, Name, CompanyID, IsActive) VALUES (11, 'Harbour Housing', 3, "
                           "1)"));
        session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("1");
        session.options[QStringLiteral("2.1_upgrade_date")] = QStringLiteral("2010-01-01");
        session.rights[48] = 1;
        // March's rent.
        charge(kAnn, 601, 4, 300, 1, QStringLiteral("March"));
        charge(kBob, 602, 4, 250, 1, QStringLiteral("March"));
    }

    // A charge of March `day` 2014, posted as the program posts it: with its lines.
    void charge(int tenant, int person, int code, double amount, int day, const QString& notes)
    {
        const ht::BoundExport post(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction);
        ASSERT_TRUE(post);
        TRANSACTION t;
        t.TenantID = tenant;
        t.OccupantID = person;
        t.Code = code;
        t.system_id = code;
        t.Amount = amount;
        t.date = COleDateTime(2014, 3, day, 0, 0, 0);
        t.Notes = notes;
        t.Type = QStringLiteral("Charge");
        t.action = ht::transactions::ACTION_ADD;
        ASSERT_EQ(1, post(&session, nullptr, &t));
    }

    void TearDown() override
    {
        ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
        ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
        m_chequePages.clear();
        JournalPageTest::TearDown();
    }

    CDistributeCheque& openCheque(int id = 0)
    {
        auto page = std::make_unique<CDistributeCheque>(&session, nullptr, 0, 0);
        page->setItemId(id);
        page->resize(1000, 760);
        page->loadPage(&sheet);
        page->show();
        m_chequePages.push_back(std::move(page));
        return *m_chequePages.back();
    }

    // The header as a user fills it: customer, number, date, the cheque's
    // property and unit, the total.
    static void fillHeader(CDistributeCheque& page, const QString& total)
    {
        page.customerCombo->SetCurSelData(11, 0);
        page.m_entryNumberEdit->setText(QStringLiteral("3301"));
        page.m_dateCtrl->setDate(QDate(2014, 3, 10));
        page.m_propertyCombo->SetCurSelData(71, 0);
        page.FillUnitList();
        page.m_unitCombo->SetCurSelData(81, 0);
        page.OnUnitChange();
        page.totalEdit->setText(total);
    }

    // Picks the property and the tenant (0: the "[None]" entry) of the next row.
    static void pickTenant(CDistributeCheque& page, int property, int tenant)
    {
        page.addPropertyCombo->SetCurSelData(property, 0);
        page.OnAddPropertyChange();
        for (int k = 0; k < page.addTenantCombo->count() && tenant > 0; ++k) {
            page.addTenantCombo->setCurrentIndex(k);
            const auto* entry = dynamic_cast<const APT*>(page.addTenantCombo->GetCurData());
            if (entry && entry->tenantId == tenant)
                break;
        }
        page.OnAddUnitChange();
    }

    static void addTenant(CDistributeCheque& page, int tenant, const QString& amount)
    {
        pickTenant(page, 71, tenant);
        page.addAmountEdit->setText(amount);
        page.addButton->click();
    }

    // A credit of `amount` to Other Income on the first ledger line.
    static void creditOtherIncome(CDistributeCheque& page, const QString& amount)
    {
        entrytest::choose(*page.glGrid, 1, CGenJournalGrid::kAccount, QStringLiteral("4100"));
        entrytest::typeInto(*page.glGrid, 1, CGenJournalGrid::kCredit, amount);
    }

    // The tenant rows as "property|unit|tenant|amount", sorted.
    static QStringList shownRows(CDistributeCheque& page)
    {
        QStringList shown;
        for (int row = 1; row < page.distributionGrid->GetRowCount(); ++row) {
            QStringList cells;
            for (int column = CDistributeCheque::kProperty; column <= CDistributeCheque::kAmount; ++column)
                cells << page.distributionGrid->GetItemText(row, column);
            shown << cells.join(QLatin1Char('|'));
        }
        // Rows read back come in the database's order.
        shown.sort();
        return shown;
    }

    // The cheque's ledger lines as "account|amount|recordid2|property|unit".
    QStringList chequeLines(int id)
    {
        QStringList lines;
        for (const QStringList& row :
             rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2), RecordID2, buildingid, unitid FROM expenseentry "
                                 "WHERE RecordType = 7 AND RecordID = %1 ORDER BY id")
                      .arg(id)))
            lines << row.join(QLatin1Char('|'));
        return lines;
    }

    // Everything a cheque's save may touch.
    QString snapshot()
    {
        QStringList parts;
        for (const char* query :
             {"SELECT GROUP_CONCAT(CONCAT(ID, ':', Balance) ORDER BY ID) FROM tenantinfo",
              "SELECT GROUP_CONCAT(CONCAT(ID, ':', TenantID, ':', Amount) ORDER BY ID) FROM tenanthistory",
              "SELECT GROUP_CONCAT(CONCAT(ID, ':', ItemNumber) ORDER BY ID) FROM sales",
              "SELECT COUNT(*) FROM sales_tenanthistory", "SELECT COUNT(*) FROM tenanthistory_group",
              "SELECT GROUP_CONCAT(CONCAT(RecordType, ':', RecordID, ':', ChartID, ':', Amount) ORDER BY id) FROM "
              "expenseentry",
              "SELECT COUNT(*) FROM deleted_header"})
            parts << value(QLatin1String(query));
        return parts.join(QLatin1Char('/'));
    }

    // A cheque of 500.00 for Ann (200.00) and Bob (250.00), 50.00 to Other Income, entered on `page`.
    static void enterSplitCheque(CDistributeCheque& page)
    {
        fillHeader(page, QStringLiteral("500"));
        addTenant(page, kAnn, QStringLiteral("200"));
        addTenant(page, kBob, QStringLiteral("250"));
        creditOtherIncome(page, QStringLiteral("50"));
    }

    // That cheque saved; its id.
    int saveSplitCheque()
    {
        CDistributeCheque& page = openCheque();
        enterSplitCheque(page);
        EXPECT_EQ(QStringLiteral("0.00"), page.remainingEdit->text());
        EXPECT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        return page.itemId();
    }

private:
    std::vector<std::unique_ptr<CDistributeCheque>> m_chequePages;
};

TEST_F(DistributeChequeTest, AddTakesATenantPropertyAndAnAmount)
{
    CDistributeCheque& page = openCheque();
    EXPECT_EQ(QStringLiteral("Customer"), page.payerKindCombo->currentText());
    EXPECT_EQ(102, page.bankCombo->GetData());
    const struct {
        const char* name;
        int property;
        int tenant;
        const char* amount;
    } refused[] = {{"the [None] tenant", 71, 0, "20"}, {"no property", -1, kAnn, "20"}, {"0.004", 71, kAnn, "0.004"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        pickTenant(page, 71, c.tenant);
        if (c.property < 0) {
            page.addPropertyCombo->setCurrentIndex(-1);
            page.OnAddPropertyChange();
            EXPECT_FALSE(page.addTenantCombo->isEnabled());
        }
        page.addAmountEdit->setText(QLatin1String(c.amount));
        page.addButton->click();
        EXPECT_EQ(0, page.distributionRows());
    }

    pickTenant(page, 71, kBob);
    EXPECT_EQ(QStringLiteral("250.00"), QString::number(page.balanceEdit->text().toDouble(), 'f', 2));
    page.addAmountEdit->setText(QStringLiteral("75.5"));
    page.addButton->click();
    EXPECT_EQ(QStringList{"Elm Court|A2|Ray, Bob|75.5"}, shownRows(page));
    EXPECT_EQ(QStringLiteral("75.5"), page.addAmountEdit->text());
    EXPECT_EQ(QStringLiteral("-75.50"), page.remainingEdit->text());
    page.totalEdit->setText(QStringLiteral("100"));
    EXPECT_EQ(QStringLiteral("24.50"), page.remainingEdit->text());
}

// The remainder shows the cent a save stores: a typed half cent rounds away
// from zero, and a remainder below half a cent is never "-0.00".
TEST_F(DistributeChequeTest, TheRemainderShowsTheStoredCent)
{
    CDistributeCheque& page = openCheque();
    const struct {
        const char* total;
        const char* remaining;
    } cases[] = {{"2.675", "2.68"}, {"-0.001", "0.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        page.totalEdit->setText(QLatin1String(c.total));
        EXPECT_EQ(QLatin1String(c.remaining), page.remainingEdit->text());
    }
}

// What the page shows stays until the user changes it: a reopened cheque
// shows its unit while lines added to it start from the property the unit
// list was filled for, as the unit list left them; the tenant picked for the
// next row, with its balance, stays while the property list is filled again
// and while another property is chosen, until a tenant of it is picked.
TEST_F(DistributeChequeTest, ThePageKeepsWhatItShowsUntilTheUserChangesIt)
{
    const int id = saveSplitCheque();
    CDistributeCheque& page = openCheque(id);
    EXPECT_EQ(81, page.m_unitCombo->GetData());
    page.glGrid->InsertNewRow(-1);
    EXPECT_EQ(71, page.glGrid->lines().back().buildingid);
    EXPECT_NE(81, page.glGrid->lines().back().unitid);

    pickTenant(page, 71, kBob);
    const QString tenant = page.addTenantCombo->currentText();
    const QString balance = page.balanceEdit->text();
    ASSERT_FALSE(balance.isEmpty());
    page.ReloadLists();
    EXPECT_EQ(tenant, page.addTenantCombo->currentText());
    EXPECT_EQ(balance, page.balanceEdit->text());
    page.addPropertyCombo->SetCurSelData(71, 0);
    page.OnAddPropertyChange();
    EXPECT_EQ(QStringLiteral("[None]"), page.addTenantCombo->currentText());
    EXPECT_EQ(balance, page.balanceEdit->text());
}

// The cheque's company is the user's to change: the page then offers that
// company's customers and bank accounts, its default bank chosen.
TEST_F(DistributeChequeTest, AnotherCompanyChosenOffersItsCustomersAndBank)
{
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                       "VALUES (404, '1000', 'South Bank', 3, 1, 4)"));
    sql(QStringLiteral("UPDATE companies SET bankid = 404 WHERE ID = 4"));
    sql(QStringLiteral("INSERT INTO customers (ID, Name, CompanyID, IsActive) VALUES (12, 'Quay Stores', 4, 1)"));
    CDistributeCheque& page = openCheque();
    ASSERT_NE(nullptr, page.m_companyCombo);
    EXPECT_TRUE(page.companyLabel->isHidden());
    EXPECT_EQ(3, page.m_companyCombo->GetData());
    ASSERT_GE(page.m_companyCombo->SetCurSelData(4, 0), 0);
    emit page.m_companyCombo->activated(page.m_companyCombo->currentIndex());
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(4, page.companyId());
    ASSERT_EQ(1u, page.customerCombo->m_Items.size());
    EXPECT_EQ(12, page.customerCombo->m_Items[0].GetID());
    ASSERT_EQ(1u, page.bankCombo->m_Items.size());
    EXPECT_EQ(404, page.bankCombo->GetData());
}

// A stored cheque keeps its company: choosing another asks first, No keeps
// the cheque shown, Yes starts a new cheque in the other company. Saved under
// another company, the cheque and its lines would move there.
TEST_F(DistributeChequeTest, AStoredChequeKeepsItsCompany)
{
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                       "VALUES (404, '1000', 'South Bank', 3, 1, 4)"));
    sql(QStringLiteral("UPDATE companies SET bankid = 404 WHERE ID = 4"));
    const int id = saveSplitCheque();
    ASSERT_GT(id, 0);
    const QString stored = QStringLiteral("SELECT CONCAT((SELECT companyid FROM sales WHERE ID = %1), '/', (SELECT "
                                          "GROUP_CONCAT(DISTINCT companyid) FROM expenseentry WHERE RecordType = 7 "
                                          "AND RecordID = %1))")
                               .arg(id);
    EXPECT_EQ(QStringLiteral("3/3"), value(stored));
    const QString question =
        QStringLiteral("Are you sure you want to change companies? You will lose all work done on this screen.");
    CDistributeCheque& page = openCheque(id);
    for (const int answer : {ht::IDNO, ht::IDYES}) {
        SCOPED_TRACE(answer);
        prompts.clear();
        prompts.answerNext(answer);
        ASSERT_GE(page.m_companyCombo->SetCurSelData(4, 0), 0);
        emit page.m_companyCombo->activated(page.m_companyCombo->currentIndex());
        EXPECT_EQ(QStringList{question}, prompts.texts());
        EXPECT_EQ(answer == ht::IDNO ? 3 : 4, page.companyId());
        EXPECT_EQ(answer == ht::IDNO ? 3 : 4, page.m_companyCombo->GetData());
        EXPECT_EQ(answer == ht::IDNO ? id : 0, page.itemId());
        prompts.clear();
        page.ValidateEntry();
        EXPECT_EQ(QStringLiteral("3/3"), value(stored));
    }
    EXPECT_EQ(0, page.distributionRows());
    expectBooksAgree();
}

TEST_F(DistributeChequeTest, ACheckSpreadOverTwoTenantsAndACreditLine)
{
    const int id = saveSplitCheque();
    ASSERT_GT(id, 0);
    EXPECT_EQ((QStringList{"3301|1|3|71|81|11|102|Harbour Housing|2014-03-01"}),
              QStringList{rows(QStringLiteral("SELECT ItemNumber, sales_type, companyid, BuildingID, UnitID, "
                                              "customerid, archartid, Name, period FROM sales WHERE ID = %1")
                                   .arg(id))
                              .front()
                              .join(QLatin1Char('|'))});
    // Each tenant paid in its own ledger, linked to the cheque.
    EXPECT_EQ((std::vector<QStringList>{{"501", "-200.00", "Cheque", "3301", "Harbour Housing", "2014-03-10"},
                                        {"502", "-250.00", "Cheque", "3301", "Harbour Housing", "2014-03-10"}}),
              rows(QStringLiteral("SELECT t.TenantID, FORMAT(t.Amount, 2), t.Type, t.chequenum, t.Notes, t.`date` "
                                  "FROM tenanthistory t, sales_tenanthistory s WHERE s.tenanthistory_id = t.ID AND "
                                  "s.sales_id = %1 ORDER BY t.TenantID")
                       .arg(id)));
    EXPECT_EQ(QStringLiteral("501:100.00|502:0.00"),
              value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', FORMAT(Balance, 2)) ORDER BY ID SEPARATOR "
                                   "'|') FROM tenantinfo")));
    // The credit line, its bank counterpart and the two remainder lines of 0.00.
    EXPECT_EQ((QStringList{"105|-50.00|0|71|81", "102|50.00|-1|71|81", "102|0.00|-1|71|81", "102|0.00|-1|71|81"}),
              chequeLines(id));

    // Reopened: the two tenant rows, the credit line, 500.00 and nothing remaining.
    CDistributeCheque& page = openCheque(id);
    EXPECT_EQ((QStringList{"Elm Court|A1|Ann Park|200.00", "Elm Court|A2|Bob Ray|250.00"}), shownRows(page));
    EXPECT_EQ(1, page.glGrid->GetTotalLines());
    EXPECT_EQ(QStringLiteral("500.00"), page.totalEdit->text());
    EXPECT_EQ(QStringLiteral("0.00"), page.remainingEdit->text());
    EXPECT_EQ(QStringLiteral("3301"), page.m_entryNumberEdit->text());
    EXPECT_EQ(11, page.customerCombo->GetData());
    EXPECT_FALSE(page.saveNewButton->isEnabled());

    // Saved again unchanged: no payment posted twice, the same lines.
    const QString before = value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory"));
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(before, value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM sales_tenanthistory")));
    EXPECT_EQ((QStringList{"105|-50.00|0|71|81", "102|50.00|-1|71|81", "102|0.00|-1|71|81", "102|0.00|-1|71|81"}),
              chequeLines(id));

    // A loaded row double-clicked leaves the page only; reopened, it is back.
    gridkit::GridNotify click;
    click.code = gridkit::NM_DBLCLK;
    click.row = 1;
    qintptr result = 0;
    emit page.distributionGrid->notification(click, &result);
    EXPECT_EQ(QStringList{"Elm Court|A2|Bob Ray|250.00"}, shownRows(page));
    EXPECT_EQ(QStringLiteral("200.00"), page.remainingEdit->text());
    ASSERT_TRUE(page.ValidateEntry());
    EXPECT_EQ(2, openCheque(id).distributionRows());
    EXPECT_EQ(before, value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    expectBooksAgree();
}

TEST_F(DistributeChequeTest, TheMemoIsStoredAndShownWhenReopened)
{
    CDistributeCheque& page = openCheque();
    fillHeader(page, QStringLiteral("100"));
    addTenant(page, kAnn, QStringLiteral("100"));
    QTest::keyClicks(page.memoEdit, QStringLiteral("April's rent, two flats"));
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = page.itemId();
    EXPECT_EQ(QStringLiteral("April's rent, two flats"),
              value(QStringLiteral("SELECT memo FROM sales WHERE ID = %1").arg(id)));

    // Reopened it shows the memo; changed, or emptied, and saved again, it is stored so.
    for (const QString& memo : {QStringLiteral("Rent and parking"), QString()}) {
        CDistributeCheque& reopened = openCheque(id);
        reopened.memoEdit->selectAll();
        QTest::keyClick(reopened.memoEdit, Qt::Key_Delete);
        QTest::keyClicks(reopened.memoEdit, memo);
        ASSERT_TRUE(reopened.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(memo, value(QStringLiteral("SELECT memo FROM sales WHERE ID = %1").arg(id)));
        EXPECT_EQ(memo, openCheque(id).memoEdit->text());
    }
    expectBooksAgree();
}

TEST_F(DistributeChequeTest, SaveAndNewTakesTheNextChequeNumber)
{
    const int id = saveSplitCheque();
    // A new cheque and a saved one alike: the page is cleared, the number one up and still the user's to type.
    for (const int opened : {0, id}) {
        SCOPED_TRACE(opened);
        CDistributeCheque& page = openCheque(opened);
        if (opened == 0) {
            fillHeader(page, QStringLiteral("40"));
            addTenant(page, kBob, QStringLiteral("40"));
        }
        page.OnSaveAndNew();
        EXPECT_EQ(0, page.itemId());
        EXPECT_EQ(0, page.distributionRows());
        EXPECT_EQ(QStringLiteral("3302"), page.m_entryNumberEdit->text());
        EXPECT_TRUE(page.m_entryNumberEdit->isEnabled());
        EXPECT_EQ(11, page.customerCombo->GetData());
    }
    expectBooksAgree();
}

TEST_F(DistributeChequeTest, AnUndistributedRemainderOnTheBankAccount)
{
    CDistributeCheque& page = openCheque();
    fillHeader(page, QStringLiteral("100"));
    addTenant(page, kAnn, QStringLiteral("87.50"));
    EXPECT_EQ(QStringLiteral("12.50"), page.remainingEdit->text());
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = page.itemId();
    EXPECT_EQ((QStringList{"102|12.50|-1|71|81", "102|-12.50|-1|71|81"}), chequeLines(id));
    // Reopened, the total is what was distributed.
    CDistributeCheque& reopened = openCheque(id);
    EXPECT_EQ(QStringLiteral("87.50"), reopened.totalEdit->text());
    EXPECT_EQ(QStringLiteral("0.00"), reopened.remainingEdit->text());
    expectBooksAgree();
}

// A tenant's part typed with a third decimal is posted to the cent: the
// payment rows it is split into over the tenant's charges add up to the part
// rounded, the balance moves by as much, and the books agree.
TEST_F(DistributeChequeTest, APartTypedWithAThirdDecimalIsPostedToTheCent)
{
    // Ann owes 60.00 of rent and a key fee of 40.00: her payment is split over both, and the cent beyond
    // them is paid ahead on the rent.
    sql(QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 10 AND RecordID IN (SELECT ID FROM tenanthistory "
                       "WHERE TenantID = 501)"));
    sql(QStringLiteral("DELETE FROM tenanthistory WHERE TenantID = 501"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0 WHERE ID = 501"));
    charge(kAnn, 601, 4, 60, 1, QStringLiteral("March"));
    charge(kAnn, 601, 2, 40, 2, QStringLiteral("Key"));
    CDistributeCheque& page = openCheque();
    fillHeader(page, QStringLiteral("100.005"));
    addTenant(page, kAnn, QStringLiteral("100.005"));
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = page.itemId();
    ASSERT_GT(id, 0);
    // 100.01: the rent and a cent ahead, and the key fee.
    EXPECT_EQ((std::vector<QStringList>{{"1", "-60.01"}, {"6", "-40.00"}}),
              rows(QStringLiteral("SELECT t.Code, FORMAT(t.Amount, 2) FROM tenanthistory t, sales_tenanthistory s "
                                  "WHERE s.tenanthistory_id = t.ID AND s.sales_id = %1 ORDER BY t.ID")
                       .arg(id)));
    EXPECT_EQ(QStringLiteral("-0.01"),
              value(QStringLiteral("SELECT FORMAT(Balance, 2) FROM tenantinfo WHERE ID = 501")));
    // The payments' own ledger lines move the bank by as much.
    EXPECT_EQ(QStringLiteral("100.01"),
              value(QStringLiteral("SELECT FORMAT(SUM(Amount), 2) FROM expenseentry WHERE RecordType = 10 AND ChartID "
                                   "= 102")));
    EXPECT_EQ(QStringList{"Elm Court|A1|Ann Park|100.01"}, shownRows(openCheque(id)));
    expectBooksAgree();
}

TEST_F(DistributeChequeTest, ACheckWithoutPayerOrBankIsRefused)
{
    const struct {
        const char* name;
        bool customer;
        bool bank;
        const char* told;
    } cases[] = {{"no customer", false, true, "Please choose the customer who paid this cheque."},
                 {"no bank account", true, false, "Please choose the bank account that received this cheque."}};
    const QString before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDistributeCheque& page = openCheque();
        fillHeader(page, QStringLiteral("100"));
        addTenant(page, kAnn, QStringLiteral("100"));
        if (!c.customer)
            page.customerCombo->setCurrentIndex(-1);
        if (!c.bank)
            page.bankCombo->setCurrentIndex(-1);
        prompts.clear();
        EXPECT_FALSE(page.ValidateEntry());
        EXPECT_EQ(QStringList{QLatin1String(c.told)}, prompts.texts());
        EXPECT_EQ(1, page.distributionRows());
        EXPECT_EQ(before, snapshot());
    }
}

TEST_F(DistributeChequeTest, AFailureInsideTheSaveLeavesTheDatabaseAsItWas)
{
    const int earlier = saveSplitCheque();
    // Ann owes 100.00 of rent and a key fee of 40.00: her payment is two rows, a group.
    charge(kAnn, 601, 2, 40, 2, QStringLiteral("Key"));
    recordProblemReports();
    const struct {
        const char* name;
        const char* table;
        const char* event;
    } cases[] = {{"the cheque's row", "sales", "INSERT"},
                 {"a tenant's payment", "tenanthistory", "INSERT"},
                 {"the payments' group", "tenanthistory_group", "INSERT"},
                 {"the links", "sales_tenanthistory", "INSERT"},
                 {"the ledger lines", "expenseentry", "INSERT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDistributeCheque& page = openCheque();
        fillHeader(page, QStringLiteral("640"));
        addTenant(page, kAnn, QStringLiteral("140"));
        addTenant(page, kBob, QStringLiteral("50"));
        creditOtherIncome(page, QStringLiteral("450"));
        const QString before = snapshot();
        failOn(QLatin1String(c.table), QLatin1String(c.event));
        prompts.clear();
        EXPECT_FALSE(page.ValidateEntry());
        EXPECT_EQ(QStringList{"The cheque could not be saved, and nothing of it was written. It is still on the page: "
                              "please try again."},
                  prompts.texts());
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(0, page.itemId());
        EXPECT_EQ(2, page.distributionRows());
        clearFailures();
        problemReports();
    }
    // The retry writes the cheque once, its payments once.
    CDistributeCheque& page = openCheque();
    fillHeader(page, QStringLiteral("190"));
    addTenant(page, kAnn, QStringLiteral("140"));
    addTenant(page, kBob, QStringLiteral("50"));
    failOn(QStringLiteral("sales_tenanthistory"), QStringLiteral("INSERT"));
    EXPECT_FALSE(page.ValidateEntry());
    clearFailures();
    problemReports();
    ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_NE(earlier, page.itemId());
    EXPECT_EQ(QStringLiteral("3|1"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM sales_tenanthistory WHERE sales_id = %1), "
                                   "'|', (SELECT COUNT(DISTINCT id) FROM tenanthistory_group))")
                        .arg(page.itemId())));
    // Reopened, Ann's two rows are one.
    EXPECT_EQ((QStringList{"Elm Court|A1|Ann Park|140.00", "Elm Court|A2|Bob Ray|50.00"}),
              shownRows(openCheque(page.itemId())));
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM sales")));
    expectBooksAgree();
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole save runs again, the tenants' payments posted once;
// refused every time, the user is told once, nothing stands, the cheque stays
// on the page and saving again writes it once.
TEST_F(DistributeChequeTest, ARefusedCommitRunsTheWholeSaveAgain)
{
    using ht::test::ConflictInjection;
    const struct {
        const char* what;
        int refused;
        bool saved;
    } cases[] = {
        {"every commit refused", ConflictInjection::kEvery, false},
        {"the first commit refused", 1, true},
    };
    // Ann owes a key fee besides her rent: her payment is two rows, a group.
    charge(kAnn, 601, 2, 40, 2, QStringLiteral("Key"));
    recordProblemReports();
    const QString count = QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM sales), '|', (SELECT COUNT(*) FROM "
                                         "tenanthistory))");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDistributeCheque& page = openCheque();
        fillHeader(page, QStringLiteral("190"));
        addTenant(page, kAnn, QStringLiteral("140"));
        addTenant(page, kBob, QStringLiteral("50"));
        const QString before = snapshot();
        const QStringList counted = value(count).split(QLatin1Char('|'));
        prompts.clear();
        bool saved = false;
        {
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            saved = page.ValidateEntry();
            EXPECT_EQ(c.saved ? 2 : ht::kConflictAttempts, conflicts.commits());
        }
        EXPECT_EQ(c.saved, saved);
        EXPECT_EQ(QStringList(), problemReports());
        if (!saved) {
            EXPECT_EQ(QStringList{"The cheque could not be saved, and nothing of it was written. It is still on the "
                                  "page: please try again."},
                      prompts.texts());
            EXPECT_EQ(before, snapshot());
            EXPECT_EQ(0, page.itemId());
            EXPECT_EQ(2, page.distributionRows());
            prompts.clear();
            ASSERT_TRUE(page.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(QStringList(), prompts.texts());
        // One cheque more; each payment row it posted is linked to it, once.
        const QStringList now = value(count).split(QLatin1Char('|'));
        EXPECT_EQ(counted[0].toInt() + 1, now[0].toInt());
        EXPECT_EQ(QString::number(now[1].toInt() - counted[1].toInt()),
                  value(QStringLiteral("SELECT COUNT(*) FROM sales_tenanthistory WHERE sales_id = %1")
                            .arg(page.itemId())));
        EXPECT_EQ((QStringList{"Elm Court|A1|Ann Park|140.00", "Elm Court|A2|Bob Ray|50.00"}),
                  shownRows(openCheque(page.itemId())));
        expectBooksAgree();
    }
}

TEST_F(DistributeChequeTest, WithoutTheTransactionsModuleNothingIsWritten)
{
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_test_missing_transactions"));
    CDistributeCheque& page = openCheque();
    fillHeader(page, QStringLiteral("100"));
    addTenant(page, kAnn, QStringLiteral("100"));
    const QString before = snapshot();
    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    // The loader says what it could not load; the page adds nothing of its own.
    EXPECT_EQ(QStringList{"Invalid handle to DLL. Cannot load PayTenantTransaction"}, prompts.texts());
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(1, page.distributionRows());
}

TEST_F(DistributeChequeTest, PrintSavesFirstAndPrintsUnderTheNewId)
{
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    HMODULE reports = nullptr;
    LoadDll(reports, QStringLiteral("ht_test_reports"));
    ASSERT_NE(nullptr, reports);
    auto& calls = *ht::resolveExport(reports, ht::test::kHtTestRecordedCalls)();
    calls.clear();

    CDistributeCheque& page = openCheque();
    fillHeader(page, QStringLiteral("200"));
    addTenant(page, kAnn, QStringLiteral("200"));
    prompts.answerNext(ht::IDNO);
    page.OnCommand(CAccountingParentDlg::kPrintItem);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM sales")));
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kPrintItem);
    const int id = page.itemId();
    ASSERT_GT(id, 0);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Cheque Distribution;ID=%1").arg(id)}, calls[0].texts);
    calls.clear();
    FreeDll(reports);

    // Printed again, without the reports module: saved once more, nothing posted twice, the user told.
    const QString payments = value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory"));
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_missing_reports"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kPrintItem);
    EXPECT_EQ(2, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(payments, value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM sales_tenanthistory")));
    expectBooksAgree();
}

TEST_F(DistributeChequeTest, ACheckAnotherClientDeletedMeanwhileIsNotSaved)
{
    const int id = saveSplitCheque();
    CDistributeCheque& page = openCheque(id);
    creditOtherIncome(page, QStringLiteral("60"));
    // Another office deletes the cheque while it is open here.
    ht::test::AnotherClient other;
    ASSERT_EQ(0, other.connectResult());
    for (const QString& statement :
         {QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 7 AND RecordID = %1").arg(id),
          QStringLiteral("DELETE FROM sales_tenanthistory WHERE sales_id = %1").arg(id),
          QStringLiteral("DELETE FROM sales WHERE ID = %1").arg(id)})
        ASSERT_TRUE(other.run(statement)) << statement.toStdString();
    const QString before = snapshot();
    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    EXPECT_FALSE(prompts.texts().isEmpty());
    // Nothing is posted under the missing cheque, nor a new one in its place.
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM sales")));
}

// Another client has deleted the cheque and not yet committed when it is saved
// here: the save waits for that client, then finds the cheque gone, and posts
// nothing, neither the new tenant's part nor the lines under the gone cheque.
TEST_F(DistributeChequeTest, ACheckAnotherClientIsDeletingIsNotSavedOnceItCommits)
{
    const int id = saveSplitCheque();
    CDistributeCheque& page = openCheque(id);
    page.totalEdit->setText(QStringLiteral("540"));
    addTenant(page, kAnn, QStringLiteral("40"));
    ASSERT_EQ(QStringLiteral("0.00"), page.remainingEdit->text());
    const QString payments = QStringLiteral("SELECT CONCAT((SELECT GROUP_CONCAT(CONCAT(ID, ':', Balance) ORDER BY ID) "
                                            "FROM tenantinfo), '/', (SELECT GROUP_CONCAT(CONCAT(ID, ':', Amount) "
                                            "ORDER BY ID) FROM tenanthistory), '/', (SELECT COUNT(*) FROM "
                                            "tenanthistory_group))");
    const QString before = value(payments);

    // The other client's delete, held open until this client's save waits for it. A connection of its own
    // outside the program's sessions, as the program lets one thread at a time into a transaction.
    std::promise<void> held;
    std::atomic<bool> saveWaited{false};
    std::thread otherClient([&held, &saveWaited, id] {
        ht::test::AdminConnection other(databaseName());
        other.execAll({QStringLiteral("START TRANSACTION"),
                       QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 7 AND RecordID = %1").arg(id),
                       QStringLiteral("DELETE FROM sales_tenanthistory WHERE sales_id = %1").arg(id),
                       QStringLiteral("DELETE FROM sales WHERE ID = %1").arg(id)});
        held.set_value();
        saveWaited = waitForARowLockWaiter(60000);
        other.exec(QStringLiteral("COMMIT"));
    });
    held.get_future().wait();
    prompts.clear();
    const bool saved = page.ValidateEntry();
    otherClient.join();
    EXPECT_TRUE(saveWaited) << "the save did not wait for the other client's delete";
    EXPECT_FALSE(saved);
    EXPECT_EQ(QStringList{"The cheque could not be saved, and nothing of it was written. It is still on the page: "
                          "please try again."},
              prompts.texts());
    // The other client's delete stands, and no payment was posted here.
    EXPECT_EQ(before, value(payments));
    EXPECT_EQ(QStringLiteral("0|0|0"),
              value(QStringLiteral("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM sales), (SELECT COUNT(*) FROM "
                                   "sales_tenanthistory), (SELECT COUNT(*) FROM expenseentry WHERE RecordType = 7))")));
    expectBooksAgree();
}

// The save commits, and the cheque cannot be read back: the page does not
// keep its tenants' rows as not yet posted, so a second Save posts nothing.
TEST_F(DistributeChequeTest, ASavedChequeThatCannotBeReadBackLeavesNothingToPostAgain)
{
    CDistributeCheque& page = openCheque();
    enterSplitCheque(page);
    prompts.clear();
    recordProblemReports();
    {
        accounting::test::ReadsFailAfterCommit failing(session, "FROM sales ");
        EXPECT_FALSE(page.ValidateEntry());
        EXPECT_LT(0, failing.failed());
    }
    problemReports();
    EXPECT_EQ(QStringList{"The cheque was saved, but it could not be read back to be shown. Open it to see it as "
                          "stored."},
              prompts.texts());
    EXPECT_EQ(0, page.itemId());
    EXPECT_EQ(0, page.distributionRows());
    EXPECT_TRUE(page.IsEmpty());
    // Posted once: each tenant's payment, the cheque with its lines.
    const QString posted = snapshot();
    EXPECT_EQ(QStringLiteral("501:-200.00|502:-250.00"),
              value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(t.TenantID, ':', FORMAT(t.Amount, 2)) ORDER BY "
                                   "t.TenantID SEPARATOR '|') FROM tenanthistory t JOIN sales_tenanthistory s ON "
                                   "s.tenanthistory_id = t.ID")));

    prompts.clear();
    EXPECT_FALSE(page.ValidateEntry());
    page.OnCommand(CAccountingParentDlg::kSaveItem);
    EXPECT_EQ(posted, snapshot());
    // Opened again, it is shown as stored.
    const int id = value(QStringLiteral("SELECT ID FROM sales")).toInt();
    EXPECT_EQ((QStringList{"Elm Court|A1|Ann Park|200.00", "Elm Court|A2|Bob Ray|250.00"}), shownRows(openCheque(id)));
    expectBooksAgree();
}

// The cheque's own row reads, its tenants' payments do not: the page shows
// no cheque without them (a save would drop them from it), and says so once,
// whether it was reading back its save or opening a stored cheque.
TEST_F(DistributeChequeTest, PaymentsThatCannotBeReadLeaveNoChequeShown)
{
    const QString readBack = QStringLiteral("The cheque was saved, but it could not be read back to be shown. Open it "
                                            "to see it as stored.");
    const QString opened = QStringLiteral("The cheque's tenant payments could not be read, so the cheque is not "
                                          "shown. Open it again to see it as stored.");
    // First the save that cannot read back, then the cheque it stored, opened.
    for (const bool onSave : {true, false}) {
        SCOPED_TRACE(onSave ? "read back after the save" : "opened");
        const int stored = onSave ? 0 : value(QStringLiteral("SELECT ID FROM sales")).toInt();
        CDistributeCheque& page = openCheque();
        if (onSave)
            enterSplitCheque(page);
        prompts.clear();
        recordProblemReports();
        {
            accounting::test::ReadsFailAfterCommit failing(session, "sales_tenanthistory s,people");
            if (onSave) {
                EXPECT_FALSE(page.ValidateEntry());
            } else {
                session.PerformQuery(QStringLiteral("COMMIT"), nullptr, 0);
                page.openEntry(stored);
            }
            EXPECT_EQ(1, failing.failed());
        }
        problemReports();
        EXPECT_EQ(QStringList{onSave ? readBack : opened}, prompts.texts());
        EXPECT_EQ(0, page.itemId());
        EXPECT_EQ(0, page.distributionRows());
        EXPECT_TRUE(page.IsEmpty());
        // Saved once: a second save of the emptied page posts nothing more.
        const QString posted = snapshot();
        EXPECT_EQ(1, value(QStringLiteral("SELECT COUNT(*) FROM sales")).toInt());
        prompts.clear();
        EXPECT_FALSE(page.ValidateEntry());
        EXPECT_EQ(posted, snapshot());
    }
    expectBooksAgree();
}

TEST_F(DistributeChequeTest, DeleteArchivesTheCheckAndKeepsThePayments)
{
    const int id = saveSplitCheque();
    CDistributeCheque& page = openCheque(id);
    // A failing archive: told, the cheque still stored.
    recordProblemReports();
    failOn(QStringLiteral("deleted_expenseentry"), QStringLiteral("INSERT"));
    const QString before = snapshot();
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the current entry?",
                           "The cheque could not be deleted; it is still stored as it was."}),
              prompts.texts());
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(id, page.itemId());
    clearFailures();
    problemReports();

    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_EQ(0, page.itemId());
    EXPECT_EQ(QStringLiteral("0|0|0|1|4|4"),
              value(QStringLiteral("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM sales), (SELECT COUNT(*) FROM "
                                   "sales_tenanthistory), (SELECT COUNT(*) FROM expenseentry WHERE RecordType = 7), "
                                   "(SELECT COUNT(*) FROM deleted_header WHERE recordtype = 7), (SELECT COUNT(*) FROM "
                                   "deleted_expenseentry), (SELECT COUNT(*) FROM tenanthistory))")));
    expectBooksAgree();
}

TEST_F(DistributeChequeTest, TheCommandsHandThePageToTheHostAndItsScreen)
{
    const int id = saveSplitCheque();
    ht::test::RecordingHostFrame frame;
    const AccountingEditorFn dialog = &DistributeCheque;
    const AccountingEditorFn nonModal = &DistributeChequeNonModal;
    session.rights[48] = 0;
    nonModal(&session, nullptr, 0, 0);
    dialog(&session, nullptr, 0, id);
    EXPECT_TRUE(frame.requests.empty());
    session.rights[48] = 1;
    const struct {
        const char* name;
        AccountingEditorFn fn;
        int building, record;
        bool lock;
        int entry;
    } cases[] = {{"new for a unit", nonModal, 71, 81, false, 0}, {"a cheque to open", dialog, 0, id, true, id}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.requests.clear();
        c.fn(&session, nullptr, c.building, c.record);
        const std::unique_ptr<CDistributeCheque> page = journaltest::takePageRequest<CDistributeCheque>(
            frame.requests, "DistributeCheque", "Receivables - Distribute Cheque", c.lock);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.entry, page->itemId());
        if (c.entry > 0) {
            page->resize(1000, 760);
            page->loadPage(&sheet);
            page->show();
            EXPECT_EQ(2, page->distributionRows());
            ht::test::saveScreenshot(page.get(), QStringLiteral("distribute_cheque_page"));
        }
    }
    // The ribbon offers it.
    const accounting::RibbonRow* row = nullptr;
    for (const accounting::RibbonRow& entry : accounting::ribbonTable())
        if (QLatin1String(entry.function) == QLatin1String("DistributeChequeNonModal"))
            row = &entry;
    ASSERT_NE(nullptr, row);
    EXPECT_TRUE(row->built);
}

TEST(ChequeLedgerLines, EveryAmountIsRoundedToTheCent)
{
    // A third decimal rounds to the cent, and a binary tail (0.29 * 100 is 28.999...) is no reason to cut one.
    const struct {
        double typed;
        double posted;
    } cases[] = {{0.29, 0.29}, {1.15, 1.15}, {100.005, 100.01}, {-100.005, -100.01}};
    for (const auto& c : cases) {
        accounting::DistributedCheque cheque;
        cheque.bankAccount = 102;
        EXPENSEENTRY line;
        line.chartid = 105;
        line.amount = c.typed;
        cheque.lines.push_back(line);
        cheque.remainder = c.typed;
        const std::vector<EXPENSEENTRY> lines =
            accounting::ChequeSave::ledgerLines(cheque, 7, COleDateTime(2014, 3, 1, 0, 0, 0), QStringLiteral("u"));
        // The line and its bank side, then the remainder on the bank and back.
        ASSERT_EQ(4u, lines.size()) << c.typed;
        EXPECT_EQ(c.posted, lines[0].amount) << c.typed;
        EXPECT_EQ(-c.posted, lines[1].amount) << c.typed;
        EXPECT_EQ(c.posted, lines[2].amount) << c.typed;
        EXPECT_EQ(-c.posted, lines[3].amount) << c.typed;
    }
}

}  // namespace
