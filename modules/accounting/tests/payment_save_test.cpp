// Saving payments from the payment page: what each kind of payment writes,
// the questions that come before anything is written, texts with quotes and
// accents, the next cheque number taken by two clients at once, recurring
// templates with their scheduled item, and a statement made to fail inside
// the save's transaction.

#include "controls/scheduled/future_command_runner.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/db/transaction_scope.h"
#include "modules/accounting/payables/payment_commands.h"
#include "modules/accounting/payables/payment_lines.h"
#include "modules/accounting/payables/payment_save.h"
#include "modules/accounting/tests/payment_fixture.h"
#include "tests/support/another_client.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

using paymenttest::PaymentTest;

constexpr char kPaymentOtherClientDatabase[] = "HT_TEST_PAYMENT_OTHER_CLIENT_DATABASE";
const QString kNotSaved = QStringLiteral(
    "The payment could not be saved, and nothing of it was written. It is still on the page: please try again.");

class PaymentSaveTest : public PaymentTest {
protected:
    int lastPayment() { return value(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM payments")).toInt(); }

    void emptyPayments()
    {
        emptyTables({"payments", "payments_recur", "extraexpenseentry", "expenseentry_tax", "extraexpenseentry_tax",
                     "payment_invoice", "direct_banking", "futureitems", "futureitems_payment"});
        // The invoices keep their own lines.
        sql(QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 1"));
        sql(QStringLiteral("UPDATE bank_information SET current_cheque = 500, reserve = -1000 WHERE person_type = 0"));
    }
};

// Each kind of payment, saved with Save and New: its header, its lines and
// its row in the direct-banking queue ({id} is the payment's id).
TEST_F(PaymentSaveTest, WhatEachKindOfPaymentWrites)
{
    const struct {
        const char* name;
        std::function<void(CPayment&)> enter;
        const char* header;
        const char* lines;
        const char* queue;
        const char* counter;
    } cases[] = {
        {"a typed name without a payee",
         [](CPayment& page) {
             page.vendorCombo->setCurrentIndex(-1);
             page.OnPayeeChanged();
             QTest::keyClicks(page.nameEdit, QStringLiteral("Cash Only"));
         },
         "0|0|Cash Only|EFT|NULL|2014-03-12|2014-03-01|0|2014-03-31",
         "101:25.00:2014-03-12:2014-03-01 102:-25.00:2014-03-12:2014-03-01", "", "500"},
        {"the account's next cheque number", [](CPayment& page) { page.advanceCheck->click(); },
         "22|0|Birch|500|1|2014-03-12|2014-03-01|0|2014-03-31",
         "101:25.00:2014-03-12:2014-03-01 102:-25.00:2014-03-12:2014-03-01", "", "501"},
        {"a typed cheque number", [](CPayment& page) { page.chequeCombo->setCurrentText(QStringLiteral("77")); },
         "22|0|Birch|77|1|2014-03-12|2014-03-01|0|2014-03-31",
         "101:25.00:2014-03-12:2014-03-01 102:-25.00:2014-03-12:2014-03-01", "", "500"},
        {"Direct to a vendor with bank details",
         [](CPayment& page) {
             choosePayee(page, CPayment::kVendor, 21);
             payExpense(page, QStringLiteral("25"));
             page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
         },
         "21|0|Acme Roofing Ltd|Direct|NULL|2014-03-12|2014-03-01|0|2014-03-31",
         "101:25.00:2014-03-12:2014-03-01 102:-25.00:2014-03-12:2014-03-01",
         "21|25.00|2014-03-12|111|Acme|AC-7|001|9876|0", "500"},
        {"Direct to an owner",
         [](CPayment& page) {
             choosePayee(page, CPayment::kOwner, 51);
             page.nameEdit->setText(QStringLiteral("Olive Oak"));
             payExpense(page, QStringLiteral("25"));
             page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
         },
         "51|3|Olive Oak|Direct|NULL|2014-03-12|2014-03-01|0|2014-03-31",
         "101:25.00:2014-03-12:2014-03-01 102:-25.00:2014-03-12:2014-03-01",
         "51|25.00|2014-03-12|333|Olive|{id}|001|9876|0", "500"},
        {"voided: the reversing lines on the void date",
         [](CPayment& page) {
             page.voidedCheck->click();
             page.voidDateEdit->setDate(QDate(2014, 4, 2));
         },
         "22|0|Birch|EFT|NULL|2014-03-12|2014-03-01|1|2014-04-02",
         "101:25.00:2014-03-12:2014-03-01 102:-25.00:2014-03-12:2014-03-01 101:-25.00:2014-04-02:2014-04-01 "
         "102:25.00:2014-04-02:2014-04-01",
         "", "500"},
        {"dated after the end-of-month day",
         [this](CPayment& page) {
             session.options[QStringLiteral("end_of_month")] = QStringLiteral("25");
             page.dateEdit->setDate(QDate(2014, 3, 28));
         },
         "22|0|Birch|EFT|NULL|2014-03-28|2014-04-01|0|2014-03-31",
         "101:25.00:2014-03-28:2014-04-01 102:-25.00:2014-03-28:2014-04-01", "", "500"},
        {"dated on the end-of-month day",
         [this](CPayment& page) {
             session.options[QStringLiteral("end_of_month")] = QStringLiteral("25");
             page.dateEdit->setDate(QDate(2014, 3, 25));
         },
         "22|0|Birch|EFT|NULL|2014-03-25|2014-03-01|0|2014-03-31",
         "101:25.00:2014-03-25:2014-03-01 102:-25.00:2014-03-25:2014-03-01", "", "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayment& page = expensePayment(QStringLiteral("25"));
        page.voidDateEdit->setDate(QDate(2014, 3, 31));
        c.enter(page);
        prompts.clear();
        page.saveNewButton->click();
        EXPECT_EQ(QStringList(), prompts.texts());
        const int id = lastPayment();
        ASSERT_GT(id, 0);
        EXPECT_EQ(QString::fromLatin1(c.header), header(id));
        EXPECT_EQ(QString::fromLatin1(c.lines), lines(id));
        EXPECT_EQ(QString::fromLatin1(c.queue).replace(QStringLiteral("{id}"), QString::number(id)), queue());
        EXPECT_EQ(QString::fromLatin1(c.counter),
                  value(QStringLiteral("SELECT current_cheque FROM bank_information WHERE person_type = 0")));
        // Save and New leaves a new payment without a number.
        EXPECT_EQ(0, page.paymentId());
        EXPECT_EQ(QString(), page.chequeCombo->currentText());
        EXPECT_FALSE(page.advanceCheck->isChecked());
        expectBooksAgree();
        session.options[QStringLiteral("end_of_month")] = QString();
        emptyPayments();
    }
}

// A payment that pays an invoice in full marks it paid and links it; saved
// again without paying it, the invoice is open again. The Direct payment
// queues its transfer once, on its first save.
TEST_F(PaymentSaveTest, AnInvoicePaidAndPaidNoLonger)
{
    const int invoice = saveInvoice(QStringLiteral("80"));
    CPayment& page = openPayment();
    choosePayee(page, CPayment::kVendor, 21);
    page.dateEdit->setDate(QDate(2014, 3, 12));
    page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
    entrytest::typeInto(*page.invoiceGrid, 1, CPayInvoice::kAmount, QStringLiteral("80"));
    page.UpdateTotalAmount();
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true));
    const int id = page.paymentId();
    ASSERT_GT(id, 0);
    // The bank line first, then the line WriteInvoicePayment makes on the invoice's payables account.
    EXPECT_EQ(QStringLiteral("102:-80.00:2014-03-12:2014-03-01 201:80.00:2014-03-12:2014-03-01"), lines(id));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT paid FROM invoices WHERE ID = ") + QString::number(invoice)));
    EXPECT_EQ((std::vector<QStringList>{{QString::number(id), QString::number(invoice)}}),
              rows(QStringLiteral("SELECT payment_id, invoice_ID FROM payment_invoice")));
    EXPECT_EQ(QStringLiteral("21|80.00|2014-03-12|111|Acme|AC-7|001|9876|0"), queue());

    // Saved again paying nothing of it: the re-save question, then the invoice is open and unlinked.
    entrytest::typeInto(*page.invoiceGrid, 1, CPayInvoice::kAmount, QStringLiteral("0"));
    payExpense(page, QStringLiteral("30"));
    prompts.clear();
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true));
    EXPECT_EQ(QStringList{"This payment was previously created. Resaving it will NOT create or modify the direct deposit "
                          "information. Are you sure you want to change the payment information?"},
              prompts.texts());
    EXPECT_EQ(id, page.paymentId());
    EXPECT_EQ(QStringLiteral("101:30.00:2014-03-12:2014-03-01 102:-30.00:2014-03-12:2014-03-01"), lines(id));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT paid FROM invoices WHERE ID = ") + QString::number(invoice)));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payment_invoice")));
    EXPECT_EQ(QStringLiteral("21|80.00|2014-03-12|111|Acme|AC-7|001|9876|0"), queue());
    expectBooksAgree();
}

// A cash-basis company's invoice waits with its lines until a payment
// settles them. The page lists it, and what it shows, what it saves and what
// a void takes back are one set of lines: the invoice's expense account less
// the discount taken, against the bank, never the payables account.
TEST_F(PaymentSaveTest, ACashBasisInvoicePaidWithItsDiscountAndVoided)
{
    sql(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 3"));
    const int invoice = saveInvoice(QStringLiteral("100"));
    ASSERT_GT(invoice, 0);
    const QString invoiceId = QString::number(invoice);
    sql(QStringLiteral("UPDATE invoices SET discount_amount = 2 WHERE ID = ") + invoiceId);
    ASSERT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordType = 3")));
    // Per account, what the payment's lines put on it; then what is left pending and whether the invoice stands paid.
    const auto posted = [this, invoiceId](int id) {
        return value(QStringLiteral("SELECT CONCAT_WS('|', SUM(Amount), SUM(IF(ChartID = 101, Amount, 0)), "
                                    "SUM(IF(ChartID = 102, Amount, 0)), SUM(ChartID = 201)) FROM expenseentry WHERE "
                                    "RecordType = 1 AND RecordID = %1")
                         .arg(id))
            + QLatin1Char(' ')
            + value(QStringLiteral("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM extraexpenseentry WHERE RecordType = 11 "
                                   "AND RecordID = %1 AND RecordID2 != -1 AND written = 0), (SELECT paid FROM invoices WHERE ID = %1))")
                        .arg(invoiceId));
    };
    const auto accountsOf = [](const std::vector<EXPENSEENTRY>& shown) {
        QStringList accounts;
        for (const EXPENSEENTRY& line : shown)
            accounts << QStringLiteral("%1:%2").arg(line.chartid).arg(line.amount, 0, 'f', 2);
        accounts.sort();
        return accounts;
    };
    const auto written = [this](int id) {
        QStringList accounts;
        for (const QStringList& row : rows(QStringLiteral("SELECT ChartID, Amount FROM expenseentry WHERE RecordType = "
                                                          "1 AND RecordID = %1")
                                               .arg(id)))
            accounts << row.join(QLatin1Char(':'));
        accounts.sort();
        return accounts;
    };

    CPayment& page = openPayment();
    choosePayee(page, CPayment::kVendor, 21);
    page.dateEdit->setDate(QDate(2014, 3, 12));
    page.chequeCombo->setCurrentText(QStringLiteral("EFT"));
    ASSERT_EQ(1, page.invoiceGrid->dataRows());
    EXPECT_EQ(QStringLiteral("100.00"), page.invoiceGrid->GetItemText(1, CPayInvoice::kAmountDue));
    page.invoiceGrid->SetCheck(1, CPayInvoice::kDiscount, true);
    page.invoiceGrid->SetCheck(1, CPayInvoice::kPaid, true);
    page.UpdateTotalAmount();
    EXPECT_EQ(QStringLiteral("98.00"), page.amountEdit->text());
    const QStringList shown = accountsOf(page.MakePaymentLines());
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true)) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = page.paymentId();
    ASSERT_GT(id, 0);
    EXPECT_EQ((QStringList{"101:-2.00", "101:100.00", "102:-98.00"}), shown);
    EXPECT_EQ(shown, written(id));
    EXPECT_EQ(QStringLiteral("0.00|98.00|-98.00|0 0|1"), posted(id));

    // Voided on its page: the expense is taken back and the invoice waits for a payment again.
    CPayment& stored = openPayment(id);
    ASSERT_EQ(1, stored.invoiceGrid->dataRows());
    stored.voidedCheck->click();
    stored.voidDateEdit->setDate(QDate(2014, 3, 20));
    const QStringList voided = accountsOf(stored.MakePaymentLines());
    prompts.clear();
    ASSERT_TRUE(accounting::PaymentCommands(stored).save(true)) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(voided, written(id));
    EXPECT_EQ(QStringLiteral("0.00|0.00|0.00|0 1|0"), posted(id));
    CPayment& next = openPayment();
    choosePayee(next, CPayment::kVendor, 21);
    ASSERT_EQ(1, next.invoiceGrid->dataRows());
    EXPECT_EQ(QStringLiteral("100.00"), next.invoiceGrid->GetItemText(1, CPayInvoice::kAmountDue));
    expectBooksAgree();
}

// A "Direct" payment is stored only with the transfer that pays it. The save
// looks the payee's bank details up and offers to enter those it lacks; a
// payee still without them, or one no transfer pays, is told and nothing is
// written. Vendor 22, paid directly, gets "Direct" when it is chosen.
TEST_F(PaymentSaveTest, ADirectPaymentIsStoredOnlyWithItsTransfer)
{
    const QString offer = QStringLiteral(
        "The current vendor does not have any banking information set. If no banking information is set, this cannot "
        "be a direct deposit. Would you like to set it now?");
    const QString noBank = QStringLiteral(
        "A \"Direct\" payment is paid into the payee's bank account, and the payee has no banking information set. The "
        "payment was not saved: set the payee's banking information, or give the payment a cheque number or \"EFT\".");
    const QString noTransfer = QStringLiteral(
        "A \"Direct\" payment is paid into the bank account of a vendor or an owner, and this payee cannot be paid that "
        "way. The payment was not saved: give it a cheque number or \"EFT\".");
    sql(QStringLiteral("UPDATE vendors SET direct_payment = 1 WHERE ID = 22"));
    const QString nothing = stored();
    const struct {
        const char* name;
        std::function<void(CPayment&)> enter;
        std::optional<int> answer;  // to the offer
        QStringList told;
        const char* number;  // what the page shows after a refused save
        const char* queued;  // "payee|amount|name" of the transfer; empty when nothing was written
    } cases[] = {
        {"the offer declined", [](CPayment&) {}, ht::IDNO, {offer, noBank}, "", ""},
        {"the offer taken, the editor left without a name", [](CPayment&) {}, ht::IDYES, {offer, noBank}, "Direct", ""},
        {"the details entered",
         [this](CPayment&) {
             zelmont->get(ht::test::kHtTestZelmontHolder)(QStringLiteral("Birch Supply"), QStringLiteral("004"),
                                                         QStringLiteral("12345"));
         },
         ht::IDYES,
         {offer},
         "",
         "22|25.00|Birch Supply"},
        {"the details on file since the vendor was chosen",
         [this](CPayment&) {
             sql(QStringLiteral("INSERT INTO bank_information (account_id, person_type, name, institution, branch, "
                                "account) VALUES (22, 2, 'Birch', '004', '40004', '444')"));
         },
         std::nullopt,
         {},
         "",
         "22|25.00|Birch"},
        {"a name typed without a payee",
         [](CPayment& page) {
             page.vendorCombo->setCurrentIndex(-1);
             page.OnPayeeChanged();
             QTest::keyClicks(page.nameEdit, QStringLiteral("Cash Only"));
             page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
         },
         std::nullopt,
         {noTransfer},
         "Direct",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayment& page = openPayment();
        choosePayee(page, CPayment::kVendor, 22);
        page.dateEdit->setDate(QDate(2014, 3, 12));
        payExpense(page, QStringLiteral("25"));
        page.voidDateEdit->setDate(QDate(2014, 3, 31));
        // Filled in by the vendor's way of being paid: nothing asked yet.
        EXPECT_EQ(QStringLiteral("Direct"), page.chequeCombo->currentText());
        c.enter(page);
        prompts.clear();
        if (c.answer)
            prompts.answerNext(*c.answer);
        page.saveNewButton->click();
        EXPECT_EQ(c.told, prompts.texts());
        if (*c.queued) {
            // Saved and New: the page starts a new payment.
            EXPECT_EQ(QStringLiteral("1|0|2|0|0|0|0|1|0|0|0|500"), stored());
            // The holder's name as the bank row keeps it: sealed when entered here, plain when stored so.
            const std::vector<QStringList> transfers =
                rows(QStringLiteral("SELECT CONCAT_WS('|', recordid, amount), name FROM direct_banking"));
            ASSERT_EQ(1u, transfers.size());
            const CBankFieldCipher cipher(session, session.options.value(QStringLiteral("bank_password")));
            EXPECT_EQ(QString::fromLatin1(c.queued),
                      transfers[0][0] + QLatin1Char('|') + cipher.decipher(transfers[0][1]).text);
            EXPECT_EQ(QStringLiteral("22|0|Birch|Direct|NULL|2014-03-12|2014-03-01|0|2014-03-31"), header(lastPayment()));
            EXPECT_EQ(0, page.chosenPayee());
        } else {
            // Refused: the page keeps the payment for the user to change.
            EXPECT_EQ(nothing, stored());
            EXPECT_EQ(QString::fromLatin1(c.number), page.chequeCombo->currentText());
            EXPECT_EQ(QStringLiteral("25.00"), page.amountEdit->text());
        }
        expectBooksAgree();
        zelmont->get(ht::test::kHtTestZelmontHolder)(QString(), QString(), QString());
        emptyPayments();
        sql(QStringLiteral("DELETE FROM bank_information WHERE account_id = 22"));
    }

    // Without the bank module nothing is looked up or offered: the payee's
    // details on file still decide, inside the save.
    ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_missing_zelmont"));
    for (const int vendor : {21, 22}) {
        SCOPED_TRACE(vendor);
        CPayment& page = expensePayment(QStringLiteral("25"), QStringLiteral("Direct"));
        choosePayee(page, CPayment::kVendor, vendor);
        page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
        prompts.clear();
        const bool saved = accounting::PaymentCommands(page).save(true);
        EXPECT_EQ(vendor == 21, saved);
        EXPECT_FALSE(prompts.texts().contains(offer));
        EXPECT_EQ(vendor == 21 ? QStringLiteral("21|25.00|Acme") : QString(),
                  value(QStringLiteral("SELECT CONCAT_WS('|', recordid, amount, name) FROM direct_banking")));
        if (!saved) {
            ASSERT_FALSE(prompts.texts().isEmpty());
            EXPECT_EQ(noBank, prompts.texts().last());
            EXPECT_EQ(nothing, stored());
        }
        expectBooksAgree();
        emptyPayments();
    }
    ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));

    // A transfer pays a vendor or an owner: a tenant's "Direct" payment is refused without a statement.
    accounting::PaymentEntry entry;
    entry.companyId = 3;
    entry.payeeId = 22;
    entry.paymentType = accounting::kTenantPayment;
    entry.itemNumber = QStringLiteral("Direct");
    entry.name = QStringLiteral("Birch");
    entry.date = COleDateTime(2014, 3, 12, 0, 0, 0);
    entry.period = COleDateTime(2014, 3, 1, 0, 0, 0);
    entry.chartId = 102;
    EXPECT_EQ(accounting::PaymentSave::Result::NotQueued, accounting::PaymentSave(session).save(entry));
    EXPECT_EQ(nothing, stored());
}

// Every question and check of the save comes before its transaction: the
// answer No, or a check that fails, leaves the database as it was.
TEST_F(PaymentSaveTest, TheQuestionsAndChecksComeFirst)
{
    const struct {
        const char* name;
        std::function<void(CPayment&)> enter;
        bool interactive;
        const char* prompt;
        bool saved;  // the answer No
    } cases[] = {
        {"a paying account that is no bank",
         [](CPayment& page) { page.accountCombo->SetCurSelData(101, 0); }, true,
         "Are you sure you would like to use 5100 -- Repairs as your payment account? It is marked in the system as "
         "'Expense', and a bank account or credit card account is expected.",
         false},
        {"a paying account that is no bank, in a copy",
         [](CPayment& page) { page.accountCombo->SetCurSelData(101, 0); }, false,
         "Are you sure you would like to use 5100 -- Repairs as your payment account? It is marked in the system as "
         "'Expense', and a bank account or credit card account is expected.",
         false},
        {"no paying account", [](CPayment& page) { page.accountCombo->setCurrentIndex(-1); }, true,
         "[] is not a valid General Ledger account.", false},
        {"neither a payee nor a name",
         [](CPayment& page) {
             page.vendorCombo->setCurrentIndex(-1);
             page.OnPayeeChanged();
         },
         true, "You must select a vendor.", false},
        {"no property, asked for",
         [this](CPayment& page) {
             session.options[QStringLiteral("warn_on_none")] = QStringLiteral("1");
             page.propertyCombo->setCurrentIndex(0);
         },
         true, "You have not selected a property. Are you sure you want to continue?", false},
        {"no property, in a copy",
         [this](CPayment& page) {
             session.options[QStringLiteral("warn_on_none")] = QStringLiteral("1");
             page.propertyCombo->setCurrentIndex(0);
         },
         false, "You have not selected a property. Are you sure you want to continue?", true},
        {"a line without an account",
         [](CPayment& page) {
             entrytest::typeInto(*page.expenseGrid, 3, CAccountingGrid::kAmount, QStringLiteral("5"));
         },
         true,
         "You are attempting to post an unbalanced entry. Please click on 'Show GL' above to determine what account "
         "is missing.",
         false},
        {"0.006 below the reserve",
         [this](CPayment&) {
             sql(QStringLiteral("UPDATE bank_information SET reserve = -24.994 WHERE person_type = 0"));
         },
         true,
         "Your current bank balance is $0.00. This cheque is for $25.00 which will bring the balance below the "
         "specified reserve of $-24.99. Are you sure you would like to post this cheque?",
         false},
        {"0.004 below the reserve",
         [this](CPayment&) {
             sql(QStringLiteral("UPDATE bank_information SET reserve = -24.996 WHERE person_type = 0"));
         },
         true, "", true},
        {"below the reserve, in a copy",
         [this](CPayment&) {
             sql(QStringLiteral("UPDATE bank_information SET reserve = 1000 WHERE person_type = 0"));
         },
         false, "", true},
        {"a date before the period without the right",
         [this](CPayment& page) {
             session.rights[56] = 0;
             page.dateEdit->setDate(QDate(2014, 2, 27));
         },
         true,
         "This transaction is outside of the current accounting period.\nThe current accounting period is from March "
         "01, 2014 to March 31, 2014.",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayment& page = expensePayment(QStringLiteral("25"));
        c.enter(page);
        prompts.clear();
        prompts.answerNext(ht::IDNO);
        EXPECT_EQ(c.saved, accounting::PaymentCommands(page).save(c.interactive));
        EXPECT_EQ(c.prompt[0] ? QStringList{QString::fromLatin1(c.prompt)} : QStringList(), prompts.texts());
        EXPECT_EQ(c.saved ? QStringLiteral("1") : QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
        EXPECT_EQ(c.saved ? 1 : 0, page.paymentId() > 0 ? 1 : 0);
        session.options[QStringLiteral("warn_on_none")] = QString();
        session.rights[56] = 1;
        emptyPayments();
    }
}

// A date outside the accounting period, refused or declined, sends the user
// to the posting period when the page shows one, else to the date.
TEST_F(PaymentSaveTest, ARefusedPeriodTakesTheFocusToThePeriodShown)
{
    const struct {
        bool periodShown;
        int right56;
    } cases[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("period shown %1, right 56 %2").arg(c.periodShown).arg(c.right56).toStdString());
        session.options[QStringLiteral("posting_period")] = c.periodShown ? QStringLiteral("1") : QString();
        session.rights[56] = c.right56;
        CPayment& page = expensePayment(QStringLiteral("25"));
        ASSERT_EQ(c.periodShown, !page.periodEdit->isHidden());
        page.dateEdit->setDate(QDate(2014, 2, 27));
        page.chequeCombo->setFocus();
        prompts.clear();
        prompts.answerNext(ht::IDNO);
        EXPECT_FALSE(accounting::PaymentCommands(page).save(true));
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_EQ(c.periodShown ? static_cast<QWidget*>(page.periodEdit) : static_cast<QWidget*>(page.dateEdit),
                  page.focusWidget());
    }
    session.options.remove(QStringLiteral("posting_period"));
    session.rights[56] = 1;
}

// A cheque number an account already has in the company is told and
// refused; "EFT" and "Direct" may repeat.
// A typed period moved by the end-of-month day stays in its box as typed:
// saved again dated in the next month, the payment posts to the typed month,
// not to a month moved twice.
TEST_F(PaymentSaveTest, ATypedPeriodMovedByTheEndOfMonthStaysAsTyped)
{
    session.options[QStringLiteral("posting_period")] = QStringLiteral("1");
    session.options[QStringLiteral("end_of_month")] = QStringLiteral("25");
    CPayment& page = expensePayment(QStringLiteral("25"));
    page.dateEdit->setDate(QDate(2014, 3, 28));
    page.periodEdit->selectAll();
    QTest::keyClicks(page.periodEdit, QStringLiteral("03/2014"));
    prompts.clear();
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true)) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const QString period = QStringLiteral("SELECT period FROM payments WHERE ID = %1").arg(page.paymentId());
    EXPECT_EQ(QStringLiteral("2014-04-01"), value(period));
    EXPECT_EQ(QStringLiteral("03/2014"), page.periodEdit->text());

    // Dated after the accounting period: its question is answered Yes.
    page.dateEdit->setDate(QDate(2014, 4, 28));
    prompts.answerNext(ht::IDYES);
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true)) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("2014-03-01"), value(period));
    EXPECT_EQ(QStringLiteral("03/2014"), page.periodEdit->text());
    expectBooksAgree();
    session.options.remove(QStringLiteral("posting_period"));
    session.options[QStringLiteral("end_of_month")] = QString();
}

TEST_F(PaymentSaveTest, ACheckNumberTakenIsRefused)
{
    // "Direct" pays the vendor with bank details.
    const auto payment = [this](const QString& amount, const char* number) -> CPayment& {
        CPayment& page = expensePayment(amount, QString::fromLatin1(number));
        if (accounting::isDirectPayment(QString::fromLatin1(number))) {
            choosePayee(page, CPayment::kVendor, 21);
            page.chequeCombo->setCurrentText(QString::fromLatin1(number));
        }
        return page;
    };
    for (const char* number : {"123", "EFT", "Direct"}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(accounting::PaymentCommands(payment(QStringLiteral("10"), number)).save(true));
        CPayment& again = payment(QStringLiteral("20"), number);
        prompts.clear();
        const bool repeated = accounting::PaymentCommands(again).save(true);
        EXPECT_EQ(QString::fromLatin1(number) != QLatin1String("123"), repeated);
        if (!repeated) {
            EXPECT_EQ(QStringList{"A cheque from the chosen account already exists with the specified number. Please try "
                                  "again."},
                      prompts.texts());
            EXPECT_EQ(0, again.paymentId());
            EXPECT_EQ(QStringLiteral("1|2"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM payments), '|', "
                                                                  "(SELECT COUNT(*) FROM expenseentry))")));
        }
        expectBooksAgree();
        emptyPayments();
    }
}

// Quotes and accents are stored as typed, the cheque number's too.
TEST_F(PaymentSaveTest, QuotesAndAccentsAreStoredAsTyped)
{
    CPayment& page = expensePayment(QStringLiteral("25"), QStringLiteral("12'3"));
    page.nameEdit->setText(QStringLiteral("Éloïse d'Arc \\ \"Ltd\""));
    page.addressEdit->setPlainText(QStringLiteral("1 Rue l'Église"));
    page.memoEdit->setText(QStringLiteral("Roof 'n' gutter"));
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true));
    EXPECT_EQ((std::vector<QStringList>{{"12'3", "Éloïse d'Arc \\ \"Ltd\"", "1 Rue l'Église", "Roof 'n' gutter"}}),
              rows(QStringLiteral("SELECT ItemNumber, Name, Address, Memo FROM payments")));
    // A template's scheduled item is described by the name.
    CPayment& recurring = expensePayment(QStringLiteral("25"));
    recurring.nameEdit->setText(QStringLiteral("Éloïse d'Arc"));
    recurring.recurCheck->click();
    ASSERT_TRUE(accounting::PaymentCommands(recurring).save(true));
    EXPECT_EQ(QStringLiteral("Cheque to Éloïse d'Arc"), value(QStringLiteral("SELECT description FROM futureitems")));
    expectBooksAgree();
}

// A saved payment: a line taxed by a group keeps the sum of the group's
// items, the void date shown is stored though the payment is not voided, and
// the page shows the expenses tab.
TEST_F(PaymentSaveTest, ASavedPaymentKeepsItsTaxesAndVoidDate)
{
    sql(QStringLiteral("INSERT INTO tax_types (id, name, province, order_id, percent, chartid) VALUES (63, 'Both', 1, "
                       "3, 0, 0), (64, 'Part A', 1, 4, 5, 0), (65, 'Part B', 1, 5, 7, 0)"));
    sql(QStringLiteral("INSERT INTO tax_types_group (tax_id, tax_sub_id) VALUES (63, 64), (63, 65)"));
    CPayment& page = expensePayment(QStringLiteral("100"));
    chooseTax(page, QStringLiteral("Both"));
    payExpense(page, QStringLiteral("100"));
    page.voidDateEdit->setDate(QDate(2014, 3, 31));
    page.selectTab(CPayment::kInvoicesTab);
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true));
    EXPECT_EQ((std::vector<QStringList>{{"100.00", "12.00"}}),
              rows(QStringLiteral("SELECT amount, tax_amount FROM expenseentry WHERE recordtype = 1 AND recordid2 = 0 "
                                  "AND tax_type = 63")));
    EXPECT_EQ(QStringLiteral("22|0|Birch|EFT|NULL|2014-03-12|2014-03-01|0|2014-03-31"), header(page.paymentId()));
    EXPECT_EQ(CPayment::kExpensesTab, page.tabs->currentIndex());
    expectBooksAgree();
}

// A saved payment keeps its tax when its vendor changes, and its lines take
// that tax again: what the new vendor is paid is what the page shows.
TEST_F(PaymentSaveTest, AVendorChangedOnASavedPaymentRetaxesItsLines)
{
    CPayment& page = expensePayment(QStringLiteral("100"));
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true));
    const int id = page.paymentId();
    // The payment says GST; its line was written untaxed.
    sql(QStringLiteral("UPDATE payments SET tax_id = 61 WHERE ID = %1").arg(id));
    CPayment& saved = openPayment(id);
    ASSERT_EQ(QStringLiteral("GST"), saved.taxCombo->currentText());
    ASSERT_EQ(0, saved.expenseGrid->lines().front().grid_number);
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    choosePayee(saved, CPayment::kVendor, 21);
    EXPECT_EQ(QStringList{"Are you sure you want to change the vendor on a cheque that has already been saved?"},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("GST"), saved.taxCombo->currentText());
    EXPECT_EQ(61, saved.expenseGrid->lines().front().grid_number);
    EXPECT_EQ(QStringLiteral("105.00"), saved.amountEdit->text());
}

// A payment whose tax list was never opened is taxed "None" and stores no
// tax; a stored tax the list no longer holds shows as "None" too, also when
// the payment is loaded onto a page already open.
TEST_F(PaymentSaveTest, NoTaxChosenIsNone)
{
    CPayment& page = expensePayment(QStringLiteral("100"));
    EXPECT_EQ(QStringLiteral("None"), page.taxCombo->currentText());
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true));
    const int id = page.paymentId();
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT tax_id FROM payments WHERE ID = %1").arg(id)));
    sql(QStringLiteral("UPDATE payments SET tax_id = 999 WHERE ID = %1").arg(id));
    CPayment& saved = openPayment(id);
    EXPECT_EQ(QStringLiteral("None"), saved.taxCombo->currentText());
    CPayment& other = openPayment();
    other.LoadPayment(id);
    EXPECT_EQ(QStringLiteral("None"), other.taxCombo->currentText());
}

// A saved payment made out to a typed name: a payee picked and declined at
// the question leaves it without one, and the next save writes none.
TEST_F(PaymentSaveTest, APayeeDeclinedOnASavedPaymentIsNotSaved)
{
    CPayment& page = openPayment();
    page.nameEdit->setFocus();
    QTest::keyClicks(page.nameEdit, QStringLiteral("Cash"));
    page.dateEdit->setDate(QDate(2014, 3, 12));
    page.chequeCombo->setCurrentText(QStringLiteral("EFT"));
    payExpense(page, QStringLiteral("25"));
    ASSERT_TRUE(accounting::PaymentCommands(page).save(true));
    const int id = page.paymentId();
    const QString stored = header(id);
    ASSERT_EQ(QStringLiteral("0|0|Cash|EFT"), stored.section(QLatin1Char('|'), 0, 3));
    for (const auto& [kind, payee] : {std::pair{CPayment::kVendor, 21}, std::pair{CPayment::kOwner, 51}}) {
        SCOPED_TRACE(kind);
        CPayment& saved = openPayment(id);
        prompts.clear();
        prompts.answerNext(ht::IDNO);
        choosePayee(saved, kind, payee);
        EXPECT_EQ(QStringList{"Are you sure you want to change the vendor on a cheque that has already been saved?"},
                  prompts.texts());
        EXPECT_EQ(0, saved.chosenPayee());
        EXPECT_EQ(QStringLiteral("Cash"), saved.nameEdit->text());
        ASSERT_TRUE(accounting::PaymentCommands(saved).save(true));
        EXPECT_EQ(stored, header(id));
    }
    expectBooksAgree();
}

// A template: the sheet is told and gives its rule; the scheduled item
// copies the template when due, is updated by a later save, and deleting it
// takes the template, its lines and the link with it.
TEST_F(PaymentSaveTest, ATemplateAndItsScheduledItem)
{
    CPayment& page = expensePayment(QStringLiteral("25"), QStringLiteral("EFT"), true);
    page.nameEdit->setText(QStringLiteral("Birch's"));
    page.recurCheck->click();
    page.advanceCheck->setChecked(true);  // never for a template
    sheet.calls.clear();
    page.saveNewButton->click();
    EXPECT_EQ(QStringList{"recur on"}, sheet.calls.mid(0, 1));
    const int id = value(QStringLiteral("SELECT MAX(ID) FROM payments_recur")).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(QStringLiteral("0|1|0|3|0|1|0|0|1|1|0|500"), stored());
    EXPECT_EQ((std::vector<QStringList>{{"2014-03-12", QStringLiteral("5%1;").arg(id), "Cheque to Birch's",
                                         "EVERY 1 MONTH", "6", "22"}}),
              rows(QStringLiteral("SELECT `date`, `sql`, description, recurrence, type, personid FROM futureitems")));
    const QStringList commands =
        value(QStringLiteral("SELECT deletesql FROM futureitems")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The template and its lines go with the item; the link's command has no kind and is passed over.
    ASSERT_EQ(3, commands.size());
    EXPECT_TRUE(commands[0].startsWith(QLatin1Char('1'))) << commands[0].toStdString();
    EXPECT_TRUE(commands[1].startsWith(QLatin1Char('1'))) << commands[1].toStdString();
    EXPECT_TRUE(commands[2].startsWith(QStringLiteral("delete from futureitems_payment"))) << commands[2].toStdString();

    // Saved again: the same scheduled item, now with the new date.
    CPayment& stored = openPayment(id, -5);
    ASSERT_TRUE(stored.recurCheck->isChecked());
    stored.dateEdit->setDate(QDate(2014, 3, 20));
    ASSERT_TRUE(accounting::PaymentCommands(stored).save(true));
    EXPECT_EQ(id, stored.paymentId());
    EXPECT_EQ((std::vector<QStringList>{{"2014-03-20", "1"}}),
              rows(QStringLiteral("SELECT `date`, (SELECT COUNT(*) FROM futureitems_payment) FROM futureitems")));
    EXPECT_EQ(QStringLiteral("3"), value(QStringLiteral("SELECT COUNT(*) FROM extraexpenseentry")));

    // The scheduled item deleted: its commands remove the template and everything of it.
    FutureCommandRunner runner(&session, nullptr);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_TRUE(runner.run(value(QStringLiteral("SELECT deletesql FROM futureitems")), none));
    EXPECT_EQ(QStringLiteral("0|0|1"),
              value(QStringLiteral("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM payments_recur), (SELECT COUNT(*) FROM "
                                   "extraexpenseentry), (SELECT COUNT(*) FROM futureitems_payment))")));
    expectBooksAgree();
}

// A template's posting month: a new one takes its date's (not the month of
// the payment saved before it on the page); a stored one saved again keeps
// its own, whatever its date now says (the period edit is hidden and follows
// the date).
TEST_F(PaymentSaveTest, ATemplateKeepsItsStoredPeriod)
{
    CPayment& page = expensePayment(QStringLiteral("25"));
    page.saveNewButton->click();
    ASSERT_EQ(QStringLiteral("2014-03-01"), value(QStringLiteral("SELECT period FROM payments")));
    choosePayee(page, CPayment::kVendor, 22);
    page.dateEdit->setDate(QDate(2014, 5, 10));
    payExpense(page, QStringLiteral("25"));
    page.recurCheck->click();
    page.saveNewButton->click();
    const int id = value(QStringLiteral("SELECT MAX(ID) FROM payments_recur")).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(QStringLiteral("2014-05-01"),
              value(QStringLiteral("SELECT period FROM payments_recur WHERE ID = %1").arg(id)));

    sql(QStringLiteral("UPDATE payments_recur SET period = '2014-02-01' WHERE ID = %1").arg(id));
    sql(QStringLiteral("UPDATE extraexpenseentry SET period = '2014-02-01' WHERE RecordID = %1").arg(id));
    CPayment& stored = openPayment(id, -5);
    ASSERT_TRUE(stored.periodEdit->isHidden());
    stored.dateEdit->setDate(QDate(2014, 4, 20));
    ASSERT_TRUE(accounting::PaymentCommands(stored).save(true));
    EXPECT_EQ((std::vector<QStringList>{{"2014-04-20", "2014-02-01"}}),
              rows(QStringLiteral("SELECT `date`, period FROM payments_recur WHERE ID = %1").arg(id)));
    EXPECT_EQ(QStringLiteral("101:25.00:2014-04-20:2014-02-01 102:-25.00:2014-04-20:2014-02-01"),
              lines(id, "extraexpenseentry"));
    expectBooksAgree();
}

// A statement made to fail at each step: the user is told, nothing is
// stored, the payment stays on the page; saving again writes it once.
TEST_F(PaymentSaveTest, AFailedSaveLeavesTheDatabaseAndTheRetryWritesOnce)
{
    const int invoice = saveInvoice(QStringLiteral("80"));
    ASSERT_GT(invoice, 0);
    enum Kind { DirectInvoice, NumberedTaxed, Template };
    const struct {
        Kind kind;
        const char* table;
        const char* event;
        const char* saved;
    } cases[] = {
        {DirectInvoice, "payments", "INSERT", "1|0|4|0|0|0|1|1|0|0|1|500"},
        {DirectInvoice, "expenseentry", "INSERT", "1|0|4|0|0|0|1|1|0|0|1|500"},
        {DirectInvoice, "invoices", "UPDATE", "1|0|4|0|0|0|1|1|0|0|1|500"},
        {DirectInvoice, "payment_invoice", "INSERT", "1|0|4|0|0|0|1|1|0|0|1|500"},
        {DirectInvoice, "direct_banking", "INSERT", "1|0|4|0|0|0|1|1|0|0|1|500"},
        {NumberedTaxed, "expenseentry_tax", "INSERT", "1|0|5|0|1|0|0|0|0|0|0|501"},
        {NumberedTaxed, "bank_information", "UPDATE", "1|0|5|0|1|0|0|0|0|0|0|501"},
        {Template, "payments_recur", "INSERT", "0|1|2|3|0|1|0|0|1|1|0|500"},
        {Template, "extraexpenseentry", "INSERT", "0|1|2|3|0|1|0|0|1|1|0|500"},
        {Template, "extraexpenseentry_tax", "INSERT", "0|1|2|3|0|1|0|0|1|1|0|500"},
        {Template, "futureitems", "INSERT", "0|1|2|3|0|1|0|0|1|1|0|500"},
        {Template, "futureitems_payment", "INSERT", "0|1|2|3|0|1|0|0|1|1|0|500"},
    };
    recordProblemReports();
    const QString before = stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.event);
        CPayment& page = openPayment();
        page.dateEdit->setDate(QDate(2014, 3, 12));
        if (c.kind == DirectInvoice) {
            choosePayee(page, CPayment::kVendor, 21);
            page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
            entrytest::typeInto(*page.invoiceGrid, 1, CPayInvoice::kAmount, QStringLiteral("80"));
        } else {
            choosePayee(page, CPayment::kVendor, 22);
            chooseTax(page, QStringLiteral("GST"));
            payExpense(page, QStringLiteral("20"));
            if (c.kind == Template)
                page.recurCheck->click();
            else
                page.advanceCheck->click();
        }
        page.UpdateTotalAmount();
        const QString amount = page.amountEdit->text();
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        prompts.clear();
        page.saveNewButton->click();
        ASSERT_EQ(1, prompts.texts().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(kNotSaved, prompts.texts()[0]);
        EXPECT_EQ(before, stored());
        EXPECT_EQ(0, page.paymentId());
        EXPECT_EQ(amount, page.amountEdit->text());
        EXPECT_TRUE(page.saveNewButton->isEnabled());
        clearFailures();
        page.saveNewButton->click();
        EXPECT_EQ(QString::fromLatin1(c.saved), stored());
        EXPECT_EQ(0, page.paymentId());
        expectBooksAgree();
        emptyPayments();
        sql(QStringLiteral("UPDATE invoices SET paid = 0"));
    }
}

// A payment another client deleted while it was open here is refused: nothing
// is written under the missing header, nor a new payment in its place.
TEST_F(PaymentSaveTest, APaymentAnotherClientDeletedMeanwhileIsRefused)
{
    CPayment& first = openPayment();
    choosePayee(first, CPayment::kVendor, 22);
    first.dateEdit->setDate(QDate(2014, 3, 12));
    payExpense(first, QStringLiteral("20"));
    ASSERT_TRUE(accounting::PaymentCommands(first).save(true));
    const int id = first.paymentId();
    ASSERT_GT(id, 0);
    CPayment& page = openPayment(id);
    page.memoEdit->setText(QStringLiteral("Gutters"));
    ht::test::AnotherClient other;
    ASSERT_EQ(0, other.connectResult());
    for (const QString& statement :
         {QStringLiteral("DELETE FROM expenseentry_tax WHERE RecordType = 1 AND RecordID = %1").arg(id),
          QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 1 AND RecordID = %1").arg(id),
          QStringLiteral("DELETE FROM payments WHERE ID = %1").arg(id)})
        ASSERT_TRUE(other.run(statement)) << statement.toStdString();
    const QString before = stored();
    prompts.clear();
    page.saveCloseButton->click();
    EXPECT_EQ(QStringList{kNotSaved}, prompts.texts());
    EXPECT_EQ(before, stored());
    EXPECT_EQ(QStringLiteral("0"),
              value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordType = 1 AND RecordID = %1").arg(id)));
    expectBooksAgree();
}

// The other client of the test below, in a program of its own: saves a
// payment numbered by "Advance to next chq".
TEST_F(PaymentSaveTest, DISABLED_OtherClientSavesAPaymentWithAdvance)
{
    const QString database = qEnvironmentVariable(kPaymentOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsAdvanceToDistinctNumbers";
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    EXPENSEENTRY line;
    line.chartid = 101;
    line.amount = 5.0;
    line.companyid = 3;
    accounting::PaymentLineSource source;
    source.expenseLines = {line};
    source.cashAccount = 102;
    accounting::PaymentEntry entry;
    entry.companyId = 3;
    entry.payeeId = 22;
    entry.name = QStringLiteral("Birch");
    entry.advance = true;
    entry.date = COleDateTime(2014, 3, 21, 0, 0, 0);
    entry.period = COleDateTime(2014, 3, 1, 0, 0, 0);
    entry.chartId = 102;
    entry.total = 5.0;
    entry.lines = accounting::paymentLinesFrom(source);
    accounting::PaymentSave save(other);
    const bool saved = save.save(entry) == accounting::PaymentSave::Result::Saved;
    std::printf("saved %s as %s\n", saved ? "yes" : "no", qPrintable(entry.itemNumber));
    std::fflush(stdout);
    other.EndSession();
    other.connection = nullptr;
}

// This client saves a payment with "Advance to next chq" and has not
// committed yet; another client saves one the same way meanwhile. It waits
// for the counter and takes the next number.
TEST_F(PaymentSaveTest, TwoClientsAdvanceToDistinctNumbers)
{
    CPayment& page = expensePayment(QStringLiteral("10"));
    page.advanceCheck->click();
    bool saved = false;
    {
        ht::TransactionScope scope(session);
        saved = accounting::PaymentCommands(page).save(true);
        QProcess other;
        startOtherClient(other, QStringLiteral("PaymentSaveTest.DISABLED_OtherClientSavesAPaymentWithAdvance"),
                         QString::fromLatin1(kPaymentOtherClientDatabase));
        ASSERT_TRUE(other.waitForStarted());
        EXPECT_TRUE(waitForARowLockWaiter(60000)) << "the other client did not wait for the counter";
        ASSERT_TRUE(scope.commit());
        ASSERT_TRUE(other.waitForFinished(60000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        EXPECT_TRUE(output.contains(QStringLiteral("saved yes as 501"))) << output.toStdString();
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(QStringLiteral("500"), page.chequeCombo->currentText());
    EXPECT_EQ((std::vector<QStringList>{{"500"}, {"501"}}),
              rows(QStringLiteral("SELECT ItemNumber FROM payments ORDER BY ItemNumber + 0")));
    EXPECT_EQ(QStringLiteral("502"), value(QStringLiteral("SELECT current_cheque FROM bank_information WHERE person_type = 0")));
    expectBooksAgree();
}

}  // namespace
