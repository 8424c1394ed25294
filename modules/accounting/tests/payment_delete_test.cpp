// Deleting a payment from its page: the invoices it paid are open again, its
// header and lines archived, its tax detail, links and a transfer still
// waiting in the direct-banking queue go with it, all or nothing.

#include "modules/accounting/payables/payment_commands.h"
#include "modules/accounting/tests/payment_fixture.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using paymenttest::PaymentTest;

class PaymentDeleteTest : public PaymentTest {
protected:
    // A saved payment of vendor 21 paying the invoice `invoice` 80.00 by
    // "Direct" and 20.00 of taxed repairs; the page showing it.
    CPayment& directPayment(int invoice)
    {
        CPayment& page = openPayment();
        choosePayee(page, CPayment::kVendor, 21);
        page.dateEdit->setDate(QDate(2014, 3, 12));
        page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
        entrytest::typeInto(*page.invoiceGrid, 1, CPayInvoice::kAmount, QStringLiteral("80"));
        chooseTax(page, QStringLiteral("GST"));
        payExpense(page, QStringLiteral("20"));
        EXPECT_TRUE(accounting::PaymentCommands(page).save(true));
        EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT paid FROM invoices WHERE ID = ") + QString::number(invoice)));
        return openPayment(page.paymentId());
    }

    QString remaining()
    {
        return value(QStringLiteral(
            "SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM payments), (SELECT COUNT(*) FROM expenseentry WHERE "
            "recordtype = 1), (SELECT COUNT(*) FROM expenseentry_tax), (SELECT COUNT(*) FROM payment_invoice), "
            "(SELECT COUNT(*) FROM direct_banking), (SELECT IFNULL(SUM(paid), 0) FROM invoices), (SELECT COUNT(*) "
            "FROM deleted_header), (SELECT COUNT(*) FROM deleted_expenseentry))"));
    }
};

// A "Direct" payment deleted before its transfer went to the bank takes the
// transfer with it; deleted after, the transfer stays and the user is told.
TEST_F(PaymentDeleteTest, ADirectPaymentBeforeAndAfterItsBankFile)
{
    const int invoice = saveInvoice(QStringLiteral("80"));
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "after its bank file" : "before its bank file");
        CPayment& page = directPayment(invoice);
        const int id = page.paymentId();
        ASSERT_GT(id, 0);
        // The tax line, the expense line, the invoice line and the bank line.
        ASSERT_EQ(QStringLiteral("1|4|1|1|1|1|0|0"), remaining());
        if (sent)
            sql(QStringLiteral("UPDATE direct_banking SET batch_id = 7"));
        prompts.clear();
        prompts.answerNext(ht::IDYES);
        page.OnCommand(accounting::PaymentCommands::kDeletePayment);
        QStringList told{"Are you sure you would like to delete the current payment?"};
        if (sent)
            told << "The transfer of this payment was already sent to the bank in a bank file; it stays in that file.";
        EXPECT_EQ(told, prompts.texts());
        EXPECT_EQ(0, page.paymentId());
        EXPECT_EQ(sent ? QStringLiteral("0|0|0|0|1|0|1|4") : QStringLiteral("0|0|0|0|0|0|1|4"), remaining());
        EXPECT_EQ((std::vector<QStringList>{{QString::number(id), "1", "Direct", "2014-03-12"}}),
                  rows(QStringLiteral("SELECT id, recordtype, itemnumber, `date` FROM deleted_header")));
        expectBooksAgree();
        emptyTables({"direct_banking", "deleted_header", "deleted_expenseentry"});
    }
}

// Another payment queued for the same vendor on another day keeps its transfer.
TEST_F(PaymentDeleteTest, OnlyItsOwnTransferGoes)
{
    const int invoice = saveInvoice(QStringLiteral("80"));
    CPayment& page = directPayment(invoice);
    sql(QStringLiteral("INSERT INTO direct_banking (recordtype, recordid, amount, post_date, ref_id, company_id) VALUES "
                       "(1, 21, 100, '2014-03-13', 'AC-7', 3), (1, 21, 99, '2014-03-12', 'AC-7', 3)"));
    prompts.answerNext(ht::IDYES);
    page.OnCommand(accounting::PaymentCommands::kDeletePayment);
    EXPECT_EQ((std::vector<QStringList>{{"100.00", "2014-03-13"}, {"99.00", "2014-03-12"}}),
              rows(QStringLiteral("SELECT amount, post_date FROM direct_banking ORDER BY id")));
}

// A statement made to fail inside the delete: told, nothing changed, the
// payment still on the page; deleting again removes it.
TEST_F(PaymentDeleteTest, AFailedDeleteChangesNothing)
{
    const int invoice = saveInvoice(QStringLiteral("80"));
    CPayment& page = directPayment(invoice);
    const int id = page.paymentId();
    recordProblemReports();
    const QString before = remaining();
    for (const auto& [table, event] : std::vector<std::pair<const char*, const char*>>{
             {"direct_banking", "DELETE"}, {"invoices", "UPDATE"}, {"deleted_header", "INSERT"},
             {"deleted_expenseentry", "INSERT"}, {"expenseentry_tax", "DELETE"}, {"payment_invoice", "DELETE"},
             {"expenseentry", "DELETE"}, {"payments", "DELETE"}}) {
        SCOPED_TRACE(std::string(table) + " " + event);
        failOn(QString::fromLatin1(table), QString::fromLatin1(event));
        prompts.clear();
        prompts.answerNext(ht::IDYES);
        page.OnCommand(accounting::PaymentCommands::kDeletePayment);
        EXPECT_EQ((QStringList{"Are you sure you would like to delete the current payment?",
                               "The payment could not be deleted; it is still stored as it was."}),
                  prompts.texts());
        EXPECT_EQ(before, remaining());
        EXPECT_EQ(id, page.paymentId());
        clearFailures();
    }
    prompts.answerNext(ht::IDYES);
    page.OnCommand(accounting::PaymentCommands::kDeletePayment);
    EXPECT_EQ(QStringLiteral("0|0|0|0|0|0|1|4"), remaining());
    expectBooksAgree();
}

// A payment another user deleted while it was on this page: told so, the
// page cleared, and nothing written (neither archived twice nor anything
// else reopened).
TEST_F(PaymentDeleteTest, APaymentAnotherUserDeletedMeanwhile)
{
    const int invoice = saveInvoice(QStringLiteral("80"));
    CPayment& page = directPayment(invoice);
    const int id = page.paymentId();
    ASSERT_GT(id, 0);
    prompts.answerNext(ht::IDYES);
    openPayment(id).OnCommand(accounting::PaymentCommands::kDeletePayment);
    const QString after = remaining();
    ASSERT_EQ(QStringLiteral("0|0|0|0|0|0|1|4"), after);
    // The invoice paid again by another payment stays paid.
    sql(QStringLiteral("UPDATE invoices SET paid = 1"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.OnCommand(accounting::PaymentCommands::kDeletePayment);
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the current payment?",
                           "This payment was already deleted by another user."}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("0|0|0|0|0|1|1|4"), remaining());
    EXPECT_EQ(0, page.paymentId());
    EXPECT_EQ(0, page.chosenPayee());
    expectBooksAgree();
}

// What stops a delete before its question, and what the answer No keeps.
TEST_F(PaymentDeleteTest, WhatKeepsAPayment)
{
    CPayment& saved = expensePayment(QStringLiteral("25"));
    ASSERT_TRUE(accounting::PaymentCommands(saved).save(true));
    const int id = saved.paymentId();
    // Answered No.
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    saved.OnCommand(accounting::PaymentCommands::kDeletePayment);
    EXPECT_EQ(id, saved.paymentId());
    // Outside the accounting period without the right: told, with the focus on the date to mend.
    session.rights[56] = 0;
    saved.dateEdit->setDate(QDate(2014, 2, 27));
    saved.memoEdit->setFocus();
    prompts.clear();
    saved.OnCommand(accounting::PaymentCommands::kDeletePayment);
    EXPECT_EQ(QStringList{"This transaction is outside of the current accounting period.\nThe current accounting "
                          "period is from March 01, 2014 to March 31, 2014."},
              prompts.texts());
    EXPECT_EQ(saved.dateEdit, saved.focusWidget());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    session.rights[56] = 1;
    // Reconciled with the bank.
    sql(QStringLiteral("UPDATE payments SET reconciled = 2"));
    CPayment& reconciled = openPayment(id);
    prompts.clear();
    reconciled.OnCommand(accounting::PaymentCommands::kDeletePayment);
    EXPECT_EQ(QStringList{"This payment as already been reconciled with the bank, and cannot be deleted."},
              prompts.texts());
    // Reconciled by another client after the page loaded it.
    sql(QStringLiteral("UPDATE payments SET reconciled = 0"));
    CPayment& stale = openPayment(id);
    sql(QStringLiteral("UPDATE payments SET reconciled = 2"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    stale.OnCommand(accounting::PaymentCommands::kDeletePayment);
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the current payment?",
                           "This payment as already been reconciled with the bank, and cannot be deleted."}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    // A page never saved is only cleared.
    CPayment& unsaved = expensePayment(QStringLiteral("5"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    unsaved.OnCommand(accounting::PaymentCommands::kDeletePayment);
    EXPECT_EQ(QStringList{"Are you sure you would like to delete the current payment?"}, prompts.texts());
    EXPECT_EQ(0, unsaved.chosenPayee());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
}

}  // namespace
