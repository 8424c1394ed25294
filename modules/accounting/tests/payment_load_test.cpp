// A stored payment and its payee as the payment page reads them, on the test
// server. Vendor 9 has invoice 50 (500.00); payment 6 paid it 100.00.
// Template 5 of vendor 9 shares its id with payment 5 of vendor 12 (200.00).

#include "core/db/dbperm.h"
#include "modules/accounting/payables/payee_change.h"
#include "modules/accounting/payables/payment_load.h"
#include "modules/accounting/payables/payment_payee.h"
#include "tests/support/books_check.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

namespace {

// The rows are written by plain SQL before each test, so what the loaders return is compared with
// known stored values and not with what the page's own saving would write.
class PaymentLoadTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        // Emptied first, because the inserts below use fixed ids and a balance would also count
        // lines left by another test.
        for (const char* table :
             {"payments", "payments_recur", "invoices", "expenseentry", "bank_information", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (10, '1000', 'Bank', 3, 1, 3), (20, '2000', 'Payables', 11, 1, 3), (31, '5100', "
                           "'Roofing', 19, 1, 3)"));
        sql(QStringLiteral("INSERT INTO invoices (ID, VendorID, companyid) VALUES (50, 9, 3)"));
        // Payment 6 gets a different value in nearly each column, and a period a month before its
        // date, so a loader that mixed up two columns would show. It is voided with a NULL void
        // date on purpose.
        sql(QStringLiteral(
            "INSERT INTO payments (ID, VendorID, payment_type, companyid, Name, Address, Memo, ItemNumber, `date`, "
            "period, BuildingID, UnitID, ChartID, voided, void_date, printed, reconciled, reconcile_date, tax_id) "
            "VALUES "
            "(5, 12, 0, 3, 'Other', '', '', '40', '2024-03-02', '2024-03-01', 0, 0, 10, 0, NULL, 0, 0, NULL, 0), "
            "(6, 9, 0, 3, 'Roofers Inc', '1 Main St\\r\\nTown', 'R9', '41', '2024-03-05', '2024-02-01', 1, 2, 10, 1, "
            "NULL, 1, 1, '2024-03-31', 7)"));
        // Id 5 is also in payments, under another vendor and date, so reading the wrong table
        // gives a wrong payee and not just a missing row.
        sql(QStringLiteral(
            "INSERT INTO payments_recur (ID, VendorID, payment_type, companyid, Name, ItemNumber, `date`, "
            "period, ChartID) VALUES (5, 9, 0, 3, 'Roofers Inc', '', '2024-04-01', '2024-04-01', 10)"));
        // Lines of record type 3 are the invoice's, of type 1 the payments'; -1 marks a balancing line.
        sql(QStringLiteral(
            "INSERT INTO expenseentry (recordid, recordid2, recordtype, amount, chartid, companyid, `date`) "
            "VALUES (50, 0, 3, 500.00, 31, 3, '2024-03-01'), (50, -1, 3, -500.00, 20, 3, '2024-03-01'), "
            "(5, 0, 1, 200.00, 20, 3, '2024-03-02'), (5, -1, 1, -200.00, 10, 3, '2024-03-02'), "
            "(6, 50, 1, 100.00, 20, 3, '2024-03-05'), (6, -1, 1, -100.00, 10, 3, '2024-03-05')"));
    }
};

// 500.00 invoiced less 100.00 paid leaves 400.00. If template 5 were taken for a payment of vendor
// 9, the 200.00 line of payment 5 would be deducted too and leave 200.00. The voided flag on
// payment 6 doesn't take its 100.00 out of the sum; no reversing lines are stored for it here.
TEST_F(PaymentLoadTest, AVendorsBalanceIsOverItsSavedPayments)
{
    EXPECT_EQ(QStringLiteral("400.00"), accounting::vendorBalanceText(session, 9));
    // Nothing invoiced or paid: the difference as the database writes it.
    EXPECT_EQ(QStringLiteral("0.00"), accounting::vendorBalanceText(session, 77));
}

TEST_F(PaymentLoadTest, ASavedPaymentLoadsAsStored)
{
    accounting::StoredPayment stored;
    // The third argument picks the table: false reads the saved payments, true the recurring
    // templates.
    ASSERT_TRUE(accounting::loadStoredPayment(session, 6, false, stored));
    EXPECT_EQ(9, stored.payeeId);
    EXPECT_EQ(0, stored.paymentType);
    EXPECT_EQ(QStringLiteral("Roofers Inc"), stored.name);
    // The insert sends backslash escapes that the database turns into a real carriage return and
    // line feed, so the address comes back in two lines.
    EXPECT_EQ(QStringLiteral("1 Main St\r\nTown"), stored.address);
    EXPECT_EQ(QStringLiteral("R9"), stored.memo);
    EXPECT_EQ(QStringLiteral("41"), stored.itemNumber);
    EXPECT_EQ(COleDateTime(2024, 3, 5, 0, 0, 0), stored.date);
    // February although the payment is dated in March: the period is read from its own column, not
    // worked out from the date.
    EXPECT_EQ(COleDateTime(2024, 2, 1, 0, 0, 0), stored.period);
    EXPECT_EQ(1, stored.buildingId);
    EXPECT_EQ(2, stored.unitId);
    EXPECT_EQ(10, stored.chartId);
    EXPECT_EQ(7, stored.taxId);
    EXPECT_EQ(1, stored.printed);
    EXPECT_EQ(1, stored.reconciled);
    EXPECT_EQ(COleDateTime(2024, 3, 31, 0, 0, 0), stored.reconcileDate);
    // Voided without a void date: the page keeps its own.
    EXPECT_TRUE(stored.voided);
    EXPECT_EQ(COleDateTime::null, stored.voidDate.GetStatus());
    // An id that isn't stored is reported by the return value, so a caller must check it before
    // using the struct.
    EXPECT_FALSE(accounting::loadStoredPayment(session, 99, false, stored));
}

TEST_F(PaymentLoadTest, ATemplateLoadsWithoutAVoidDate)
{
    accounting::StoredPayment stored;
    // Payment 5 would give payee 12 and 2 March; payee 9 and 1 April show that the template was
    // read.
    ASSERT_TRUE(accounting::loadStoredPayment(session, 5, true, stored));
    EXPECT_EQ(9, stored.payeeId);
    EXPECT_EQ(COleDateTime(2024, 4, 1, 0, 0, 0), stored.date);
    EXPECT_FALSE(stored.voided);
    EXPECT_EQ(COleDateTime::null, stored.voidDate.GetStatus());
}

// The counter belongs to an account and company together: with a row for account 10 of company 3,
// company 4 still gets an empty text. Qt treats a null and an empty string as equal, so these
// checks don't tell the two apart.
TEST_F(PaymentLoadTest, TheChequeCounterOfAnAccount)
{
    EXPECT_EQ(QString(), accounting::GetCurrentCheque(session, 10, 3));
    sql(QStringLiteral("INSERT INTO bank_information (account_id, companyid, current_cheque) VALUES (10, 3, 1042)"));
    EXPECT_EQ(QString(), accounting::GetCurrentCheque(session, 10, 4));
    EXPECT_EQ(QStringLiteral("1042"), accounting::GetCurrentCheque(session, 10, 3));
}

// Empty parts drop out with their line, but separators aren't all trimmed: without a city the
// province line is "ON " with its trailing space, and without a province the result is "Halifax,
// B3H 1A1". The first flag puts the postal code on its own line; the second, when false, leaves
// its letters as typed instead of making them capitals.
TEST(PaymentPayeeTest, ChequeAddresses)
{
    const QString crlf = QStringLiteral("\r\n");
    const struct {
        const char* name;
        accounting::ChequeAddress parts;
        QString text;
    } cases[] = {
        {"vendor, all parts",
         {"", "1 Main St", "Suite 4", "Halifax", "NS", "b3h 1a1", false},
         "1 Main St" + crlf + "Suite 4" + crlf + "Halifax, NS B3H 1A1"},
        {"vendor without second street or province",
         {"", "1 Main St", "", "Halifax", "", "b3h 1a1", false},
         "1 Main St" + crlf + "Halifax, B3H 1A1"},
        {"tenant: unit first, postal code on its own line",
         {"204", "5 Elm Ave", "", "Truro", "NS", "b2n 3k1", true},
         "204-5 Elm Ave" + crlf + "Truro, NS " + crlf + "B2N 3K1"},
        {"owner without a city", {"", "9 Oak Rd", "", "", "ON", "", false}, "9 Oak Rd" + crlf + "ON "},
        {"bill-to: the postal code as typed",
         {"", "5 King St", "", "Kingston", "Ontario", "k7l 1a1", false, false},
         "5 King St" + crlf + "Kingston, Ontario k7l 1a1"},
        {"nothing", {}, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, accounting::chequeAddressText(c.parts)) << c.name;
}

// A new choice in the payee list: payee 9 chosen before, 0 for none.
TEST(PaymentPayeeTest, ChangingThePayee)
{
    using C = accounting::PayeeChange;
    // The same wording is expected for clearing a payee and for giving one to a saved payment that
    // had none.
    const QString question = QStringLiteral("Are you sure you want to change the vendor on a cheque that has already "
                                            "been saved?");
    // Keep means the choice equals the current payee, so nothing is asked even on a saved payment.
    // Restore means the user chose another and then answered No. Any real change on a saved
    // payment asks first; on a new one it goes straight to Take, or to Clear when 0 is chosen.
    const struct {
        const char* name;
        int current;
        int chosen;
        bool saved;
        std::initializer_list<int> answers;
        C change;
        bool asks;
    } cases[] = {
        {"the same payee again", 9, 9, true, {}, C::Keep, false},
        {"nothing chosen, nothing before", 0, 0, false, {}, C::Keep, false},
        {"a first payee", 0, 9, false, {}, C::Take, false},
        {"another payee on a new payment", 9, 12, false, {}, C::Take, false},
        {"clearing the payee of a new payment", 9, 0, false, {}, C::Clear, false},
        // A saved payment written to a typed name, or whose payee was cleared.
        {"a payee for a saved payment without one, No", 0, 9, true, {ht::IDNO}, C::Restore, true},
        {"a payee for a saved payment without one, Yes", 0, 9, true, {ht::IDYES}, C::Take, true},
        {"another payee on a saved payment, No", 9, 12, true, {ht::IDNO}, C::Restore, true},
        {"another payee on a saved payment, Yes", 9, 12, true, {ht::IDYES}, C::Take, true},
        {"clearing a saved payment's payee, No", 9, 0, true, {ht::IDNO}, C::Restore, true},
        {"clearing a saved payment's payee, Yes", 9, 0, true, {ht::IDYES}, C::Clear, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so neither a queued answer nor a recorded prompt carries over
        // into the next one.
        ht::test::ScriptedPrompts prompts;
        for (int answer : c.answers)
            prompts.answerNext(answer);
        EXPECT_EQ(c.change, accounting::decidePayeeChange(c.current, c.chosen, c.saved));
        const std::vector<ht::PromptRequest> shown = prompts.shown();
        // Must stop the test on a mismatch, since the checks below read the first prompt. It also
        // checks that cases without a question showed none.
        ASSERT_EQ(c.asks ? 1u : 0u, shown.size());
        if (c.asks) {
            EXPECT_EQ(question, shown[0].text);
            EXPECT_EQ(QStringLiteral("Are you sure"), shown[0].caption);
            EXPECT_EQ(ht::PromptButtons::YesNo, shown[0].buttons);
            EXPECT_EQ(ht::PromptIcon::Question, shown[0].icon);
            // No is the default, so merely accepting the prompt leaves the saved payment with the
            // payee it had.
            EXPECT_EQ(ht::IDNO, shown[0].defaultAnswer);
        }
    }
}

}  // namespace
