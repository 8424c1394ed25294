// "NSF Charges" as the user works it: the property's tenants in the grid, the
// bounced payments ticked in the ledger below, "&Apply Charges" answered;
// the reversals, fees and balances read back. Each tenant is posted whole or
// not at all, and the notices follow the chosen action, or are left out when
// the legal-forms module is missing.

#include "controls/ledger/tenant_history.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Transactions/payments/nsf_charges.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "platform/ribbon_bar.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/admin_connection.h"
#include "tests/support/another_client.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/shown_form.h"
#include "tests/support/test_modules.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// Named, not anonymous: the suites share unity batches.
namespace nsf_charges_test {

using namespace transactions::test;

// A second tenant of the property, whose payment was one of a group.
constexpr int kSecondTenant = 6;
// The first tenant's payments of 500 and 250; the second's group (rows 911 and 912) of 300 and 20.
constexpr int kPaid500 = 901;
constexpr int kPaid250 = 902;
constexpr int kGroup = 3;
// Stands for the ledger's one row of group kGroup.
constexpr int kGroupRow = -kGroup;

const QString kNoneQuestion = QStringLiteral("Would you like to apply the charges?");
const QString kPrintQuestion =
    QStringLiteral("Would you like to apply the charges, and print the late payment notices?");

class NsfChargesTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        for (LISTACCESS& list : session.listPerms)
            list.all = 1;
        for (const char* statement : {
                 "INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, "
                 "system_id) VALUES (5, 'NSF Charge', 1, 1, 2, 3, 0, 5), (7, 'NSF Cheque', 1, 1, 0, 5, 0, 7)",
                 "UPDATE buildings SET NSFCharge = 25 WHERE ID = 3",
                 "UPDATE apts SET TenantID = 5 WHERE ID = 7",
                 "UPDATE tenantinfo SET MovedIn = 1, Balance = 100 WHERE ID = 5",
                 "INSERT INTO apts (ID, Name, BuildingID, unit_name) VALUES (9, '102', 3, '102')",
                 "INSERT INTO tenantinfo (ID, AptID, Balance, MovedIn) VALUES (6, 9, 40, 1)",
                 "UPDATE apts SET TenantID = 6 WHERE ID = 9",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (42, 6, 'Moss', "
                 "'Ben', 'Primary', 1)",
                 "INSERT INTO tenanthistory (ID, TenantID, OccupantID, Code, Amount, `Date`, DepositID, Notes, "
                 "Balance) VALUES (900, 5, 41, 4, 850, '2026-01-01', 0, 'Rent', 850), (901, 5, 41, 1, -500, "
                 "'2026-01-05', 0, 'Cheque 12', 350), (902, 5, 41, 1, -250, '2026-01-06', 0, 'Cheque 13', 100), "
                 "(910, 6, 42, 4, 360, '2026-01-01', 0, 'Rent', 360), (911, 6, 42, 1, -300, '2026-01-07', 0, "
                 "'Cheque 20', 60), (912, 6, 42, 6, -20, '2026-01-07', 0, 'Cheque 20', 40)",
                 "INSERT INTO tenanthistory_group (id, tenanthistory_id) VALUES (3, 911), (3, 912)",
             })
            sql(QString::fromUtf8(statement));
    }
    void TearDown() override
    {
        view.reset();
        m_pelmira.reset();
        ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QString());
        TransactionsTest::TearDown();
    }

    // The legal-forms module's stand-in, its calls recorded.
    std::vector<RecordedCall>* usePelmira()
    {
        m_pelmira.emplace(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
        EXPECT_TRUE(*m_pelmira);
        if (!*m_pelmira)
            return nullptr;
        m_pelmira->calls().clear();
        return &m_pelmira->calls();
    }

    // The view as the frame opens it on the fixture's property.
    CNSFDlg& open()
    {
        view = std::make_unique<CNSFDlg>();
        EXPORTMENU entry;
        entry.context_building_id = kProperty;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->resize(900, 640);
        view->show();
        return *view;
    }
    // The grid row of `tenant`; -1 when it is not listed.
    int rowOf(int tenant)
    {
        for (int row = 1; row < view->grid->GetRowCount(); ++row)
            if (view->grid->Tenant(row) == tenant)
                return row;
        return -1;
    }
    // Ticks the tenant's row, selects it and ticks the ledger rows `payments`.
    void choose(int tenant, const std::vector<int>& payments)
    {
        const int row = rowOf(tenant);
        ASSERT_GT(row, 0) << tenant;
        view->grid->SetCheck(row, CNSFAptGrid::kUnit, true);
        view->grid->SetFocusCell(row, CNSFAptGrid::kLastName);
        tickLedger(payments, true);
    }
    void tickLedger(const std::vector<int>& payments, bool ticked)
    {
        CGridCtrl* ledger = view->ledger;
        for (int id : payments) {
            bool found = false;
            for (int line = 1; line < ledger->GetRowCount(); ++line)
                if (const TRANSACTION shown = view->ledger->GetTransaction(line);
                    id == kGroupRow ? shown.group_id == kGroup : shown.ID == id) {
                    ledger->SetCheck(line, 0, ticked);
                    found = true;
                }
            ASSERT_TRUE(found) << id;
        }
    }
    // The row's NSF Amount, NSF Charge and New Balance.
    QString sums(int tenant)
    {
        const int row = rowOf(tenant);
        return QStringList{view->grid->GetItemText(row, CNSFAptGrid::kAmount),
                           view->grid->GetItemText(row, CNSFAptGrid::kCharge),
                           view->grid->GetItemText(row, CNSFAptGrid::kNewBalance)}
            .join(QLatin1Char(' '));
    }
    void apply(int action = 2)
    {
        view->actionBox->setCurrentIndex(action);
        prompts.clear();
        prompts.answerNext(ht::IDYES);
        view->applyButton->click();
    }
    // The tenant's rows posted by the run: code, amount, notes.
    QString posted(int tenant)
    {
        return rows(QStringLiteral("SELECT Code, Amount, Notes FROM tenanthistory WHERE TenantID = %1 AND ID NOT IN "
                                   "(900, 901, 902, 910, 911, 912) ORDER BY ID")
                        .arg(tenant))
            .join(QLatin1Char(' '));
    }
    QString balance(int tenant)
    {
        return value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant));
    }
    QString tenantState(int tenant)
    {
        return rows(QStringLiteral("SELECT ID, Code, Amount, Balance FROM tenanthistory WHERE TenantID = %1 ORDER BY "
                                   "ID")
                        .arg(tenant))
                   .join(QLatin1Char(' '))
            + QLatin1Char(' ') + balance(tenant);
    }

    // The ledger rows the view offers for the tenant of the grid's row, by id.
    std::vector<int> offered(int tenant)
    {
        // Another row first: the ledger loads again when the row comes back.
        view->grid->SetFocusCell(rowOf(tenant == kTenant ? kSecondTenant : kTenant), CNSFAptGrid::kLastName);
        view->grid->SetFocusCell(rowOf(tenant), CNSFAptGrid::kLastName);
        std::vector<int> ids;
        for (int line = 1; line < view->ledger->GetRowCount(); ++line)
            ids.push_back(view->ledger->GetTransaction(line).ID);
        return ids;
    }
    // What "&Apply Charges" hands on for the tenant's chosen payments.
    transactions::NsfPosting postingOf(int tenant)
    {
        transactions::NsfPosting posting;
        posting.tenant = tenant;
        posting.fee = 25.0;
        posting.date = COleDateTime(2026, 2, 1, 0, 0, 0);
        posting.payments = view->grid->Payments(rowOf(tenant));
        return posting;
    }

    std::unique_ptr<CNSFDlg> view;

private:
    std::optional<ht::test::RecordingStandIn> m_pelmira;
};

TEST_F(NsfChargesTest, OpensOnTheFramesPropertyWithNoNoticeAndTheTenantFile)
{
    open();
    EXPECT_EQ(QStringLiteral("None"), view->actionBox->currentText());
    EXPECT_EQ(QStringLiteral("Tenant File"), view->logTargetBox->currentText());
    ASSERT_EQ(3, view->grid->GetRowCount());
    const int row = rowOf(kTenant);
    ASSERT_GT(row, 0);
    EXPECT_EQ(QStringLiteral("101"), view->grid->GetItemText(row, CNSFAptGrid::kUnit));
    EXPECT_EQ(QStringLiteral("Park"), view->grid->GetItemText(row, CNSFAptGrid::kLastName));
    EXPECT_EQ(QStringLiteral("100.00"), view->grid->GetItemText(row, CNSFAptGrid::kOldBalance));
    EXPECT_EQ(QStringLiteral("0.00 25.00 125.00"), sums(kTenant));
}

TEST_F(NsfChargesTest, TicksInTheLedgerSumTheAmountAndTheFeeAndComeBackWithTheirRow)
{
    open();
    choose(kTenant, {kPaid500, kPaid250});
    EXPECT_EQ(QStringLiteral("750.00 50.00 900.00"), sums(kTenant));
    tickLedger({kPaid250}, false);
    EXPECT_EQ(QStringLiteral("500.00 25.00 625.00"), sums(kTenant));
    // Another tenant and back: the first tenant's ticks are restored.
    view->grid->SetFocusCell(rowOf(kSecondTenant), CNSFAptGrid::kLastName);
    view->grid->SetFocusCell(rowOf(kTenant), CNSFAptGrid::kLastName);
    std::vector<int> ticked;
    for (int line = 1; line < view->ledger->GetRowCount(); ++line)
        if (view->ledger->GetCheck(line))
            ticked.push_back(view->ledger->GetTransaction(line).ID);
    EXPECT_EQ(std::vector<int>{kPaid500}, ticked);
    ht::test::saveScreenshot(view.get(), QStringLiteral("nsf_charges_view"));
}

TEST_F(NsfChargesTest, ApplyReversesTheChosenPaymentsAndChargesTheFeeForEachTickedTenant)
{
    const struct {
        const char* name;
        int tenant;
        std::vector<int> payments;
        const char* typedCharge;  // typed into "NSF Charge" after the ticks, or null
        const char* typedAmount;  // typed into "NSF Amount", or null
        const char* posted;
        const char* balance;
        bool told;  // the user is told the typed amount reversed nothing
    } cases[] = {
        {"a bounced payment reversed and the fee charged", kTenant, {kPaid500}, nullptr, nullptr,
         "7|500.00|NSF Cheque 5|25.00|NSF Charge", "625.00", false},
        {"a grouped payment reversed by member, payment as NSF cheque, the other under its own code", kSecondTenant,
         {kGroupRow}, nullptr, nullptr, "7|300.00|NSF Cheque 6|20.00|NSF Cheque 5|25.00|NSF Charge", "385.00", false},
        {"a fee of 0.00 is still posted", kTenant, {}, "0.00", nullptr, "5|0.00|NSF Charge", "100.00", false},
        {"an amount typed with no payments chosen reverses nothing and is told", kTenant, {}, nullptr, "300.00",
         "5|25.00|NSF Charge", "125.00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        choose(c.tenant, c.payments);
        const int row = rowOf(c.tenant);
        if (c.typedCharge)
            view->grid->SetItemText(row, CNSFAptGrid::kCharge, QString::fromLatin1(c.typedCharge));
        if (c.typedAmount)
            view->grid->SetItemText(row, CNSFAptGrid::kAmount, QString::fromLatin1(c.typedAmount));
        apply();
        EXPECT_EQ(kNoneQuestion, prompts.texts().value(0));
        EXPECT_EQ(QString::fromLatin1(c.posted), posted(c.tenant));
        EXPECT_EQ(QString::fromLatin1(c.balance), balance(c.tenant));
        EXPECT_EQ(QString(), posted(c.tenant == kTenant ? kSecondTenant : kTenant)) << "an unticked row gets nothing";
        EXPECT_EQ(c.told ? 2 : 1, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        if (c.told) {
            EXPECT_TRUE(prompts.texts().value(1).contains(QStringLiteral("reversed nothing")));
        }
        // The applied row starts again from the new balance.
        EXPECT_FALSE(view->grid->GetCheck(row, CNSFAptGrid::kUnit));
        EXPECT_EQ(QString::fromLatin1(c.balance), view->grid->GetItemText(row, CNSFAptGrid::kOldBalance));
        EXPECT_EQ(QStringLiteral("0.00"), view->grid->GetItemText(row, CNSFAptGrid::kAmount));
        EXPECT_TRUE(view->grid->Payments(row).empty());
        TearDown();
        SetUp();
    }
}

TEST_F(NsfChargesTest, NoticesFollowTheActionAndAreLeftOutWhenTheFormsModuleIsMissing)
{
    const struct {
        const char* name;
        bool module;
        int action;
        int logTarget;
        const char* calls;  // form|action|copies|is tenant, per call
    } cases[] = {
        {"print, logged in the pending forms", true, 0, 1, "-1|print|2|1"},
        {"preview", true, 1, 0, "-1|open|2|1"},
        {"none", true, 2, 0, ""},
        {"the module missing: charges without notices", false, 0, 0, ""},
        {"the module missing with no notices wanted: told all the same", false, 2, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordedCall>* calls = nullptr;
        if (c.module)
            calls = usePelmira();
        else
            ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QStringLiteral("ht_test_no_such_module"));
        open();
        view->logTargetBox->setCurrentIndex(c.logTarget);
        emit view->logTargetBox->activated(c.logTarget);
        view->copiesEdit->setText(QStringLiteral("2"));
        choose(kTenant, {kPaid500});
        apply(c.action);
        EXPECT_EQ(QStringLiteral("7|500.00|NSF Cheque 5|25.00|NSF Charge"), posted(kTenant));
        if (calls) {
            QStringList made;
            for (const RecordedCall& call : *calls) {
                made << call.texts.join(QLatin1Char('|'));
                EXPECT_EQ(kTenant, call.recordId);
                EXPECT_EQ(c.logTarget == 1 ? 3 : 0, call.mode) << "the log flags";
            }
            EXPECT_EQ(QString::fromLatin1(c.calls), made.join(QLatin1Char(' ')));
        } else {
            EXPECT_EQ(c.action == 0 ? kPrintQuestion : QStringLiteral("Would you like to apply the charges?"),
                      prompts.texts().value(0));
            EXPECT_TRUE(prompts.texts().size() > 1) << "the missing module is told";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(NsfChargesTest, APreviewedNoticeReachesTheLegalFormsPdfViewFilled)
{
    sql(QStringLiteral("DELETE FROM legalforms"));
    sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province, type, PDFFile) SELECT 'N4', Province, -1, "
                       "'%PDF-1.4 N4' FROM buildings WHERE ID = %1")
            .arg(kProperty));
    ht::test::RecordingHostFrame frame;
    open();
    view->copiesEdit->setText(QStringLiteral("1"));
    choose(kTenant, {kPaid500});
    apply(1);
    EXPECT_EQ(QStringLiteral("7|500.00|NSF Cheque 5|25.00|NSF Charge"), posted(kTenant));
    ASSERT_EQ(1u, frame.requests.size());
    const ht::FdfData fdf = ht::test::shownForm(frame.requests[0]);
    EXPECT_EQ(QStringList{"ANN PARK"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nftenant_name")));
    EXPECT_EQ(1, frame.requests[0].building_id);  // opened for review
}

TEST_F(NsfChargesTest, ATenantThatFailsKeepsItsRowAndItsDatabaseAndTheOthersAreApplied)
{
    std::vector<RecordedCall>* notices = usePelmira();
    open();
    choose(kTenant, {kPaid500});
    choose(kSecondTenant, {kGroupRow});
    const QString before = tenantState(kSecondTenant);
    // The second tenant's fee is refused, after its reversals went in.
    failOn(QStringLiteral("tenanthistory"), QStringLiteral("INSERT"), QStringLiteral("NEW.Code = 5 AND NEW.TenantID = 6"));
    apply(0);
    // A notice only for the charges that stand, made after they were committed.
    ASSERT_EQ(1u, notices->size());
    EXPECT_EQ(kTenant, notices->front().recordId);
    EXPECT_EQ(QStringLiteral("7|500.00|NSF Cheque 5|25.00|NSF Charge"), posted(kTenant));
    EXPECT_EQ(QStringLiteral("625.00"), balance(kTenant));
    EXPECT_EQ(before, tenantState(kSecondTenant));
    const int row = rowOf(kSecondTenant);
    EXPECT_TRUE(view->grid->GetCheck(row, CNSFAptGrid::kUnit));
    EXPECT_EQ(QStringLiteral("320.00 25.00 385.00"), sums(kSecondTenant)) << "the row keeps its values";
    ASSERT_EQ(1u, view->grid->Payments(row).size());
    EXPECT_TRUE(prompts.texts().value(1).contains(QStringLiteral("unit 102 could not be applied")))
        << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// A bounced payment is reversed once: the ledger offers it no more, and a
// list loaded before, here or on another client, is refused when applied.
TEST_F(NsfChargesTest, APaymentReversedOnceIsOfferedNoMoreAndRefusedAgain)
{
    open();
    EXPECT_EQ((std::vector<int>{kPaid250, kPaid500}), offered(kTenant));
    choose(kTenant, {kPaid500});
    choose(kSecondTenant, {kGroupRow});
    const transactions::NsfPosting stalePayment = postingOf(kTenant);
    const transactions::NsfPosting staleGroup = postingOf(kSecondTenant);
    // Another client reverses the same payment and one member of the group meanwhile.
    ht::test::AnotherClient other;
    ASSERT_EQ(0, other.connectResult());
    transactions::NsfPosting member = staleGroup;
    ASSERT_EQ(1u, member.payments.size());
    member.payments[0].group_id = 0;
    member.payments[0].ID = 912;
    member.payments[0].Amount = 20;
    EXPECT_EQ(transactions::NsfOutcome::Applied, transactions::applyNsfPosting(other.session(), stalePayment));
    EXPECT_EQ(transactions::NsfOutcome::Applied, transactions::applyNsfPosting(other.session(), member));
    const QString first = tenantState(kTenant);
    const QString second = tenantState(kSecondTenant);

    apply();
    // Nothing more of this client's: the rows stand as the other client left them, and the user is told.
    EXPECT_EQ(first, tenantState(kTenant));
    EXPECT_EQ(second, tenantState(kSecondTenant));
    EXPECT_EQ(QStringLiteral("7|500.00|NSF Cheque 5|25.00|NSF Charge"), posted(kTenant));
    ASSERT_EQ(2, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("Unit 101: a chosen payment has already been reversed as NSF. Nothing was changed for "
                             "this tenant.\nUnit 102: a chosen payment has already been reversed as NSF. Nothing was "
                             "changed for this tenant."),
              prompts.texts().value(1));
    for (int tenant : {kTenant, kSecondTenant}) {
        SCOPED_TRACE(tenant);
        const int row = rowOf(tenant);
        EXPECT_FALSE(view->grid->GetCheck(row, CNSFAptGrid::kUnit));
        EXPECT_TRUE(view->grid->Payments(row).empty());
        EXPECT_EQ(balance(tenant), view->grid->GetItemText(row, CNSFAptGrid::kOldBalance));
    }
    // What is still offered: the other payment; the group, one of whose members bounced, is gone.
    EXPECT_EQ(std::vector<int>{kPaid250}, offered(kTenant));
    EXPECT_EQ(std::vector<int>{}, offered(kSecondTenant));
    // Asked again directly, as a stale list would.
    EXPECT_EQ(transactions::NsfOutcome::AlreadyReversed, transactions::applyNsfPosting(session, stalePayment));
    EXPECT_EQ(transactions::NsfOutcome::AlreadyReversed, transactions::applyNsfPosting(session, staleGroup));
    EXPECT_EQ(first, tenantState(kTenant));
    EXPECT_EQ(second, tenantState(kSecondTenant));
    // Once its reversal is gone the payment is offered again.
    sql(QStringLiteral("UPDATE tenanthistory SET nsf_of = NULL WHERE nsf_of = %1").arg(kPaid500));
    EXPECT_EQ((std::vector<int>{kPaid250, kPaid500}), offered(kTenant));
}

// Two clients reversing one payment at the same moment: the one that comes
// second waits for the first and is refused, writing nothing.
TEST_F(NsfChargesTest, TwoClientsAtOnceReverseAPaymentOnce)
{
    open();
    choose(kTenant, {kPaid500});
    const transactions::NsfPosting posting = postingOf(kTenant);
    // The other client holds the payment and has written its reversal, not yet committed.
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    other.exec(QStringLiteral("SELECT ID FROM tenanthistory WHERE ID = %1 FOR UPDATE").arg(kPaid500));
    other.exec(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, Notes, `Date`, nsf_of) VALUES (5, 7, "
                              "500, 'NSF Cheque', '2026-02-01', %1)")
                   .arg(kPaid500));
    other.exec(QStringLiteral("UPDATE tenantinfo SET Balance = Balance + 500 WHERE ID = 5"));
    std::atomic<bool> done = false;
    transactions::NsfOutcome outcome = transactions::NsfOutcome::Failed;
    std::thread applying([&] {
        outcome = transactions::applyNsfPosting(session, posting);
        done = true;
    });
    other.exec(QStringLiteral("COMMIT"));
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    applying.join();
    EXPECT_EQ(transactions::NsfOutcome::AlreadyReversed, outcome);
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE nsf_of = %1").arg(kPaid500)));
    EXPECT_EQ(QStringLiteral("7|500.00|NSF Cheque"), posted(kTenant)) << "only the other client's reversal";
    EXPECT_EQ(QStringLiteral("600.00"), balance(kTenant));
}

TEST_F(NsfChargesTest, TheRibbonEntryOpensTheViewWithItsRight)
{
    for (int right : {1, 0}) {
        SCOPED_TRACE(right);
        DBPERM rights;
        rights.rights.assign(600, 0);
        rights.rights[int(ht::Right::NsfCharges)] = right;
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(300 + right, transactions::addMenuItems(&rights, &ribbon, &commands, 300, nullptr));
        if (!right)
            continue;
        const EXPORTMENU& entry = commands.at(300);
        EXPECT_EQ(QStringLiteral("NSF Charges"), entry.label);
        EXPECT_EQ(QStringLiteral("NSFCharge"), entry.view_name);
        EXPECT_EQ(&CNSFDlg::kViewClass, entry.view_class);
        EXPECT_EQ(6, entry.call_type);
        EXPECT_EQ(QStringLiteral("Receivables"), entry.category);
        EXPECT_EQ(QStringLiteral("Charges/Payments"), entry.panel);
        EXPECT_EQ(50, entry.order);
    }
}

}  // namespace nsf_charges_test
