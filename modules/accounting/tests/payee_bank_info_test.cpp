// A "Direct" payment and the payee's bank details, as a user works the payment
// page: choosing "Direct" reads them once (after the bank password check),
// a payee without them is offered the bank module's editor, and what is
// entered is stored with the name and the account fields enciphered.
// Vendors 21 and 22 of the invoice page's ledger; the bank module is its stand-in.

#include "core/crypto/bank_field_cipher.h"
#include "core/records/sql_values.h"
#include "platform/prompt_service.h"
#include "core/tests/plugins/ht_test_zelmont.h"
#include "modules/accounting/payables/payee_bank_info.h"
#include "modules/accounting/payables/payment_dlg.h"
#include "modules/accounting/tests/invoice_page_fixture.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using ht::test::RecordingStandIn;

// The test of older rows spells the same text inside its SQL, so the two have to change together.
const QString kPassword = QStringLiteral("open sesame");
// Compared as a whole, both to prove that the offer was made and that some other prompt was not
// the offer.
const QString kOffer = QStringLiteral(
    "The current vendor does not have any banking information set. If no banking information is set, this cannot be "
    "a direct deposit. Would you like to set it now?");

// The bank module here answers from values a test sets beforehand and records each call. Tests set
// those answers and store bank rows first, then open a page, then choose "Direct", because the
// look-up runs at that moment.
class PayeeBankInfoTest : public invoicetest::InvoicePageTest {
protected:
    void SetUp() override
    {
        // The base must go first: the session, the tables and the prompts used below come from it.
        InvoicePageTest::SetUp();
        sql(QStringLiteral("DELETE FROM bank_information"));
        // A hash left by an earlier test would make storing fail as if the bank password had
        // changed, and a left-over salt would spoil the check that none is written.
        sql(QStringLiteral("DELETE FROM options WHERE name IN ('bank_cipher_salt', 'bank_hash')"));
        session.rights[40] = 1;
        // Each test starts with no bank password in the session.
        session.options.remove(QStringLiteral("bank_password"));
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
        zelmont = std::make_unique<RecordingStandIn>(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
        // By default the password check succeeds and the editor hands back an account, but the
        // empty holder below has no name, so nothing is stored until a test sets one.
        answers(kPassword, QStringLiteral("0012345"));
        holder(QString(), QString(), QString());
        zelmont->get(ht::test::kHtTestZelmontOutcome)(0);
    }

    void TearDown() override
    {
        // One test releases the module itself, so it may be gone already. The values are cleared
        // through the module and therefore before it is released.
        if (zelmont)
            holder(QString(), QString(), QString());
        // The pages go while the module and the base fixture's session still exist, as they were
        // built on that session.
        m_pages.clear();
        zelmont.reset();
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QString());
        InvoicePageTest::TearDown();
    }

    // The first text is what the password check hands back, where an empty one means no bank
    // password. The second is the account number the editor returns.
    void answers(const QString& password, const QString& account)
    {
        zelmont->get(ht::test::kHtTestZelmontAnswers)(password, account);
    }
    // The rest of what the editor returns. An empty name counts as leaving the editor without
    // entering anything.
    void holder(const QString& name, const QString& institution, const QString& branch)
    {
        zelmont->get(ht::test::kHtTestZelmontHolder)(name, institution, branch);
    }

    CPayment& openFor(int vendor)
    {
        // Kept behind a pointer in m_pages, so the returned reference stays valid when a later
        // page makes the vector grow.
        auto page = std::make_unique<CPayment>(&session, nullptr, 0, 0);
        page->resize(1000, 720);
        page->loadPage(&sheet);
        page->show();
        page->vendorCombo->SetCurSelData(vendor, 0);
        // Called by hand after the selection, so the page has taken over its payee before a test
        // touches the cheque number.
        page->OnPayeeChanged();
        m_pages.push_back(std::move(page));
        return *m_pages.back();
    }

    // As the user picks an entry of the cheque number's list.
    static void choose(CPayment& page, int entry)
    {
        page.chequeCombo->setCurrentIndex(entry);
        // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so it
        // is sent here. A page that is merely loaded gets no such signal.
        emit page.chequeCombo->activated(entry);
    }
    // The helpers go by position: "Direct" is the first entry of the list and EFT the second.
    static void chooseDirect(CPayment& page) { choose(page, 0); }
    static void chooseEft(CPayment& page) { choose(page, 1); }

    // A bank row as this program stores it, under `password`.
    int storeRow(int personType, int accountId, const QString& name, const QString& account,
                 const QString& password = kPassword)
    {
        // Takes its own password so that a test can store a row the page cannot open. Institution
        // and branch are the same for every row, and the name goes in unenciphered.
        const CBankFieldCipher cipher(session, password);
        sql(QStringLiteral("INSERT INTO bank_information (name, institution, branch, account, person_type, account_id) "
                           "VALUES (%1, %2, %3, %4, %5, %6)")
                .arg(ht::sqlText(name).toString(), ht::sqlText(*cipher.encipher(QStringLiteral("004"))).toString(),
                     ht::sqlText(*cipher.encipher(QStringLiteral("12345"))).toString(),
                     ht::sqlText(*cipher.encipher(account)).toString())
                .arg(personType)
                .arg(accountId));
        // The row just inserted has the highest id, which lets tests check exactly which row was
        // read.
        return value(QStringLiteral("SELECT MAX(id) FROM bank_information")).toInt();
    }

    QStringList calledFunctions() const
    {
        QStringList called;
        for (const RecordedCall& call : zelmont->calls())
            called << call.function;
        return called;
    }

    // Open to the tests, since one of them releases it to work without the bank module.
    std::unique_ptr<RecordingStandIn> zelmont;

private:
    std::vector<std::unique_ptr<CPayment>> m_pages;
};

TEST_F(PayeeBankInfoTest, ANumberOrEftNeverTouchesTheBankDetails)
{
    // The vendor does have details, so the silence below comes from the choice made and not from
    // an empty table.
    storeRow(2, 21, QStringLiteral("Acme Roofing Ltd"), QStringLiteral("0012345"));
    CPayment& page = openFor(21);
    chooseEft(page);
    page.chequeCombo->clearEditText();
    QTest::keyClicks(page.chequeCombo->lineEdit(), QStringLiteral("305"));
    page.chequeCombo->clearEditText();
    // Typing passes through every beginning of the word, and an unfinished "Dir" must not start
    // the look-up.
    QTest::keyClicks(page.chequeCombo->lineEdit(), QStringLiteral("Dir"));
    EXPECT_EQ(QStringList(), calledFunctions());
    EXPECT_EQ(QStringList(), prompts.texts());
    // -1 is the id while no details have been read.
    EXPECT_EQ(-1, page.payeeBank().id);
    // Typed out in full, "Direct" is chosen as well.
    QTest::keyClicks(page.chequeCombo->lineEdit(), QStringLiteral("ect"));
    // A single check, although the word arrived letter by letter: only the last letter completes
    // it.
    EXPECT_EQ(QStringList{QStringLiteral("CheckBankPassword")}, calledFunctions());
    EXPECT_LT(0, page.payeeBank().id);
}

// A number typed over the "Direct" the vendor's way of paying filled in is a
// number: nothing is looked up or offered, and the number stays.
TEST_F(PayeeBankInfoTest, ANumberTypedOverTheListsDirectIsNoLongerDirect)
{
    // Has to be set before the page opens, because choosing the vendor is what fills in "Direct".
    sql(QStringLiteral("UPDATE vendors SET direct_payment = 1 WHERE ID = 21"));
    CPayment& page = openFor(21);
    ASSERT_EQ(0, page.chequeCombo->currentIndex());
    // With everything selected, the typed digits replace the word instead of being added to it.
    page.chequeCombo->lineEdit()->selectAll();
    QTest::keyClicks(page.chequeCombo->lineEdit(), QStringLiteral("305"));
    EXPECT_EQ(QStringLiteral("305"), page.chequeCombo->currentText());
    // Typing into an editable QComboBox does not in itself move its current index, so the text has
    // to decide. Asked directly, the look-up answers NotDirect even though entry 0 was chosen
    // before.
    EXPECT_EQ(accounting::PayeeBankInfo::Outcome::NotDirect, page.SetPayeeBankInfo());
    EXPECT_EQ(QStringList(), calledFunctions());
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("305"), page.chequeCombo->currentText());
}

// A saved "Direct" payment shown again asks for nothing; without the bank module nothing is offered or stored.
TEST_F(PayeeBankInfoTest, ALoadedNumberOrAMissingModuleOffersNothing)
{
    CPayment& page = openFor(21);
    // Sets the text as loading a payment does. Neither a choice from the list nor a key press
    // takes place, so no look-up begins.
    page.chequeCombo->setCurrentText(QStringLiteral("Direct"));
    EXPECT_EQ(QStringList(), calledFunctions());
    EXPECT_EQ(QStringList(), prompts.texts());

    zelmont.reset();
    ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QString());
    // Yes is ready so that an offer made by mistake would be accepted and leave its mark in the
    // checks below.
    prompts.answerNext(ht::IDYES);
    chooseDirect(page);
    // Looks for the offer alone, which leaves room for another prompt about the module.
    EXPECT_FALSE(prompts.texts().contains(kOffer));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
    EXPECT_EQ(-1, page.payeeBank().id);
}

TEST_F(PayeeBankInfoTest, DirectReadsTheVendorsDetailsOnceAfterThePasswordCheck)
{
    const int row = storeRow(2, 21, QStringLiteral("Acme Roofing Ltd"), QStringLiteral("0012345"));
    // A second vendor's row shows that the look-up goes by the payee and does not take just any
    // row of the table.
    storeRow(2, 22, QStringLiteral("Birch"), QStringLiteral("999"));
    CPayment& page = openFor(21);
    chooseDirect(page);
    EXPECT_EQ(QStringList{QStringLiteral("CheckBankPassword")}, calledFunctions());
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(row, page.payeeBank().id);
    EXPECT_EQ(QStringLiteral("Acme Roofing Ltd"), page.payeeBank().name);
    EXPECT_EQ(QStringLiteral("004"), page.payeeBank().institution);
    EXPECT_EQ(QStringLiteral("12345"), page.payeeBank().branch);
    EXPECT_EQ(QStringLiteral("0012345"), page.payeeBank().account);

    // Chosen again: the details at hand serve, the table is not read again.
    sql(QStringLiteral("DELETE FROM bank_information WHERE account_id = 21"));
    chooseEft(page);
    chooseDirect(page);
    // The count is still 1, so the password is not checked again either.
    EXPECT_EQ(1u, zelmont->calls().size());
    EXPECT_EQ(QStringLiteral("0012345"), page.payeeBank().account);
}

TEST_F(PayeeBankInfoTest, OlderRowsReadAsTheyWereStored)
{
    // One field from an older installation (the server's AES under the password), one written in plain.
    sql(QStringLiteral("INSERT INTO bank_information (name, institution, branch, account, person_type, account_id) "
                       "VALUES ('Acme Roofing Ltd', HEX(AES_ENCRYPT('004', 'open sesame')), '12345', "
                       "HEX(AES_ENCRYPT('0012345', 'open sesame')), 2, 21)"));
    CPayment& page = openFor(21);
    chooseDirect(page);
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("004"), page.payeeBank().institution);
    EXPECT_EQ(QStringLiteral("12345"), page.payeeBank().branch);
    EXPECT_EQ(QStringLiteral("0012345"), page.payeeBank().account);
}

TEST_F(PayeeBankInfoTest, WithoutABankPasswordNothingIsOfferedOrStored)
{
    answers(QString(), QStringLiteral("0012345"));
    // The editor is ready to return a full set of details and Yes is waiting, so only the empty
    // password can be what stops the storing.
    holder(QStringLiteral("Acme Roofing Ltd"), QStringLiteral("004"), QStringLiteral("12345"));
    prompts.answerNext(ht::IDYES);
    CPayment& page = openFor(21);
    chooseDirect(page);
    EXPECT_EQ(QStringList{QStringLiteral("CheckBankPassword")}, calledFunctions());
    ASSERT_EQ(1, prompts.texts().size());
    // The one prompt shown is about something else: without a password the page does not get as
    // far as the offer.
    EXPECT_NE(kOffer, prompts.texts()[0]);
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
    // Not even a salt is written, so giving up leaves no trace in the options.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM options WHERE name = 'bank_cipher_salt'")));
}

TEST_F(PayeeBankInfoTest, DecliningTheOfferMakesThePaymentNoLongerDirect)
{
    prompts.answerNext(ht::IDNO);
    CPayment& page = openFor(21);
    chooseDirect(page);
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(kOffer, prompts.shown()[0].text);
    EXPECT_EQ(QStringLiteral("Set Banking Information?"), prompts.shown()[0].caption);
    EXPECT_EQ(ht::PromptButtons::YesNo, prompts.shown()[0].buttons);
    // No is the default answer, so closing the question in haste does not open the editor.
    EXPECT_EQ(int(ht::IDNO), prompts.shown()[0].defaultAnswer);
    // Both text and index are emptied. An index left at 0 would still point to "Direct".
    EXPECT_EQ(QString(), page.chequeCombo->currentText());
    EXPECT_EQ(-1, page.chequeCombo->currentIndex());
    EXPECT_EQ(QStringList{QStringLiteral("CheckBankPassword")}, calledFunctions());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
}

TEST_F(PayeeBankInfoTest, AnEditorLeftWithoutANameStoresNothingAndStaysDirect)
{
    // Yes opens the editor, but SetUp left the holder's name empty, so the editor returns nothing
    // to store.
    prompts.answerNext(ht::IDYES);
    CPayment& page = openFor(21);
    chooseDirect(page);
    // The order matters: the password is checked first, and the editor, recorded as "Zelmont",
    // comes only after the offer is accepted.
    EXPECT_EQ((QStringList{QStringLiteral("CheckBankPassword"), QStringLiteral("Zelmont")}), calledFunctions());
    EXPECT_EQ(QStringList{kOffer}, prompts.texts());
    // Unlike declining the offer, leaving the editor empty keeps the payment "Direct".
    EXPECT_EQ(QStringLiteral("Direct"), page.chequeCombo->currentText());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
}

TEST_F(PayeeBankInfoTest, EnteredDetailsAreStoredEncipheredWithTheNamePlain)
{
    holder(QStringLiteral("Acme Roofing Ltd"), QStringLiteral("004"), QStringLiteral("12345"));
    prompts.answerNext(ht::IDYES);
    CPayment& page = openFor(21);
    QStringList shownAt;
    // Runs while the question is up, so it catches the page in the middle of the choice: "Direct"
    // is already shown and is only removed on a No.
    prompts.lookAtEach([&](const ht::PromptRequest&) {
        shownAt << page.chequeCombo->currentText();
        ht::test::saveScreenshot(&page, QStringLiteral("payee_bank_offer_page"));
    });
    chooseDirect(page);
    EXPECT_EQ(QStringList{QStringLiteral("Direct")}, shownAt);
    EXPECT_EQ(QStringList{kOffer}, prompts.texts());
    EXPECT_EQ(QStringLiteral("Direct"), page.chequeCombo->currentText());
    const std::vector<QStringList> stored = rows(QStringLiteral(
        "SELECT name, institution, branch, account, person_type, account_id FROM bank_information"));
    ASSERT_EQ(1u, stored.size());
    const CBankFieldCipher cipher(session, kPassword);
    // The name was stored in plain, and deciphering hands such a text back unchanged.
    EXPECT_EQ(QStringLiteral("Acme Roofing Ltd"), cipher.decipher(stored[0][0]).text);
    const QString plain[] = {QStringLiteral("004"), QStringLiteral("12345"), QStringLiteral("0012345")};
    // Column 0 is the name, so the three enciphered fields begin at 1. The "v2:" in front marks
    // this program's own form, and the leading zeros of 004 and 0012345 must survive the round
    // trip.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(stored[0][1 + i].startsWith(QLatin1String("v2:"))) << stored[0][1 + i].toStdString();
        const BankFieldText read = cipher.decipher(stored[0][1 + i]);
        EXPECT_EQ(BankFieldText::State::Opened, read.state);
        EXPECT_EQ(plain[i], read.text);
    }
    EXPECT_EQ(QStringLiteral("2"), stored[0][4]);
    EXPECT_EQ(QStringLiteral("21"), stored[0][5]);
    // Details just entered have id 0: they are known to the page, but not yet read from a row. -1
    // means none, and a positive id a row that was read.
    EXPECT_EQ(0, page.payeeBank().id);

    // The next look-up reads the new row without asking again.
    chooseEft(page);
    chooseDirect(page);
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(value(QStringLiteral("SELECT id FROM bank_information")).toInt(), page.payeeBank().id);
    EXPECT_EQ(QStringLiteral("0012345"), page.payeeBank().account);
}

// Sealed under another password: the row is found and its fields are taken as stored, with no offer.
TEST_F(PayeeBankInfoTest, DetailsThatDoNotOpenAreTakenAsStored)
{
    const int row = storeRow(2, 21, QStringLiteral("Acme Roofing Ltd"), QStringLiteral("0012345"),
                             QStringLiteral("another password"));
    // The enciphered text is kept to compare with, since the page is expected to pass on exactly
    // this when it cannot open the field.
    const QString storedAccount = value(QStringLiteral("SELECT account FROM bank_information"));
    CPayment& page = openFor(21);
    chooseDirect(page);
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(row, page.payeeBank().id);
    EXPECT_EQ(storedAccount, page.payeeBank().account);
    // The name is not enciphered and reads correctly whatever the password.
    EXPECT_EQ(QStringLiteral("Acme Roofing Ltd"), page.payeeBank().name);
    EXPECT_EQ(QStringLiteral("Direct"), page.chequeCombo->currentText());
    EXPECT_EQ(QStringList{QStringLiteral("CheckBankPassword")}, calledFunctions());
}

TEST_F(PayeeBankInfoTest, AnInsertThatFailsIsToldAndStoresNothing)
{
    holder(QStringLiteral("Acme Roofing Ltd"), QStringLiteral("004"), QStringLiteral("12345"));
    prompts.answerNext(ht::IDYES);
    CPayment& page = openFor(21);
    // Set only after the page has opened, so that the insert of the bank details is the statement
    // that fails.
    failOn(QStringLiteral("bank_information"), QStringLiteral("INSERT"));
    chooseDirect(page);
    // The first prompt is the offer and the second reports the failure.
    ASSERT_EQ(2, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("The bank details could not be stored."), prompts.texts()[1]);
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
}

// The password check came before the editor; another client changed the bank
// password while it was open. Sealed under the old key, the details would
// never open again: refused, told, nothing stored.
TEST_F(PayeeBankInfoTest, DetailsEnteredAfterThePasswordChangedElsewhereAreRefused)
{
    holder(QStringLiteral("Acme Roofing Ltd"), QStringLiteral("004"), QStringLiteral("12345"));
    // The stored digest belongs to another password than the one the check hands back. The
    // difference is noticed when the details are about to be stored, after the offer and the
    // editor.
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
            .arg(BankPasswordDigest(QStringLiteral("lake 7 north"))));
    prompts.answerNext(ht::IDYES);
    CPayment& page = openFor(21);
    chooseDirect(page);
    EXPECT_EQ((QStringList{kOffer, bankKeyChangedText()}), prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
}

// The offer as the screen shows it: No is the default, and pressing it leaves no "Direct" payment.
TEST_F(PayeeBankInfoTest, TheOfferOnScreen)
{
    CPayment& page = openFor(21);
    // Without the test's handler the prompt service shows a real message box, which a test can
    // only reach from inside the box's own event loop.
    ht::PromptService::setHandler({});
    QString shown;
    bool noIsDefault = false;
    // Queued before the choice, because chooseDirect does not return while the box is open. The
    // timer fires once the box runs its event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, box);
        shown = box->windowTitle() + QLatin1Char('|') + box->text();
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        ht::test::saveScreenshot(box, QStringLiteral("payee_bank_offer"));
        // The click closes the box, and without it the test would wait here for good.
        box->button(QMessageBox::No)->click();
    });
    chooseDirect(page);
    EXPECT_EQ(QStringLiteral("Set Banking Information?|") + kOffer, shown);
    EXPECT_TRUE(noIsDefault);
    EXPECT_EQ(QString(), page.chequeCombo->currentText());
}

// Each payee kind reads the bank row of its own kind: a tenant's (1), a vendor's (2), an owner's (4).
TEST_F(PayeeBankInfoTest, EachPayeeKindReadsItsOwnRow)
{
    // All three rows share account id 500, so the person type alone decides which one is read. A
    // look-up that ignored it would bring the wrong account.
    storeRow(1, 500, QStringLiteral("Tenant"), QStringLiteral("111"));
    storeRow(2, 500, QStringLiteral("Vendor"), QStringLiteral("222"));
    storeRow(4, 500, QStringLiteral("Owner"), QStringLiteral("444"));
    const struct {
        int kind;
        const char* account;
    } cases[] = {{CPayment::kTenant, "111"}, {CPayment::kVendor, "222"}, {CPayment::kOwner, "444"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new object for each kind, so no details from the case before can stand in for a read.
        accounting::PayeeBankInfo bank(&session);
        EXPECT_EQ(accounting::PayeeBankInfo::Outcome::Found,
                  bank.update(nullptr, true, accounting::payeeBankPersonType(c.kind), 500));
        EXPECT_EQ(QLatin1String(c.account), bank.bank().account);
    }
    // A payee changed on the same page is looked up anew.
    accounting::PayeeBankInfo bank(&session);
    bank.update(nullptr, true, 2, 500);
    // The id is still 500 and only the kind changes from 2 to 4. Details kept by id alone would
    // wrongly give the vendor's 222 here.
    EXPECT_EQ(accounting::PayeeBankInfo::Outcome::Found, bank.update(nullptr, true, 4, 500));
    EXPECT_EQ(QStringLiteral("444"), bank.bank().account);
    EXPECT_EQ(QStringList(), prompts.texts());
}

}  // namespace
