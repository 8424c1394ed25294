// The bank password of a run: its digest, the rules for a new one, and the
// check that asks for it once, refuses a wrong one and asks again when
// another client has changed it since.

#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/bank_password_dlg.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <optional>

namespace {

using ht::zelmont::BankPasswordDigest;
using ht::zelmont::checkBankPassword;

// Each test begins as a run in which no bank password is stored and nobody has answered yet. The
// tests then put a digest in the options table, let a scripted user answer the modal dialog, and
// look at what the session kept and which messages were shown.
class BankPasswordTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        // Must come first, since the statement and the session used below are supplied by the base
        // class.
        SqlSessionTest::SetUp();
        sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
        // The entered password and the session's copy of the digest are separate entries. Either
        // one left behind could change whether the check asks.
        session.options.remove(QStringLiteral("bank_password"));
        session.options.remove(QStringLiteral("bank_hash"));
    }

    // Deleting before inserting leaves exactly one bank_hash row, so a second call in the same
    // test replaces the digest. The text goes between the quotes as it is, so callers pass plain
    // hex digits.
    void storeHash(const QString& hash)
    {
        sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
        sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')").arg(hash));
    }

    // Runs the check with the user typing `answer` (nullopt: Cancel); how often the dialog was shown.
    int checkAnswering(const std::optional<QString>& answer)
    {
        int shown = 0;
        // Queued before the check is called, because a modal dialog keeps that call from
        // returning. The dialog's own event loop then runs this lambda.
        QTimer::singleShot(0, [&] {
            // The cast gives null both when no modal widget is open and when it is of another
            // class. In either case the count stays 0.
            auto* dialog = qobject_cast<CBankPasswordDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++shown;
            EXPECT_EQ(QLineEdit::Password, dialog->passwordEdit->echoMode());
            // Cancel and an empty answer are different cases: nullopt clicks Cancel, while an
            // empty string is typed and confirmed with OK.
            if (!answer) {
                dialog->cancelButton->click();
                return;
            }
            dialog->passwordEdit->setText(*answer);
            ht::test::saveScreenshot(dialog, QStringLiteral("bank_password_dialog"));
            dialog->okButton->click();
        });
        checkBankPassword(session, nullptr);
        // Without a dialog the answer comes here, while what it writes to still lives.
        QApplication::processEvents();
        // At most 1, because the timer fires once per call.
        return shown;
    }

    // A missing entry reads as an empty string, so an empty result stands for "no password kept".
    QString password() { return session.options.value(QStringLiteral("bank_password")); }
};

TEST_F(BankPasswordTest, TheDigestIsSha1InFortyUpperCaseDigits)
{
    // A row with an empty digest is checked for its form only; the other two must also match their
    // known SHA-1 value exactly.
    const struct {
        QString password;
        QString digest;
    } cases[] = {
        {QString(), QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709")},
        {QStringLiteral("abc"), QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D")},
        {QStringLiteral("river stone 42"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const QString digest = BankPasswordDigest(c.password);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{40}$")).match(digest).hasMatch()) << digest.toStdString();
        if (!c.digest.isEmpty()) {
            EXPECT_EQ(c.digest, digest);
        }
    }
    // Matching ignores the case of the stored digits, so a digest written in lower case still
    // opens.
    EXPECT_TRUE(
        ht::zelmont::bankPasswordMatches(QStringLiteral("abc"), BankPasswordDigest(QStringLiteral("abc")).toLower()));
    EXPECT_FALSE(ht::zelmont::bankPasswordMatches(QStringLiteral("abd"), BankPasswordDigest(QStringLiteral("abc"))));
    // An empty stored digest matches nothing, not even an empty password, whose real digest is the
    // forty digits beginning DA39.
    EXPECT_FALSE(ht::zelmont::bankPasswordMatches(QString(), QString()));
}

TEST_F(BankPasswordTest, ANewPasswordNeedsALetterAndCannotBeEmpty)
{
    const QString needsLetter = QStringLiteral("Your password must contain at least one letter. Please try again.");
    // Digits alone are refused, while "12 4" passes although its only other character is a space.
    const struct {
        QString password;
        bool refused;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("1234"), true},
        {QStringLiteral("0"), true},
        {QStringLiteral("12a4"), false},
        {QStringLiteral("x"), false},
        {QStringLiteral("12 4"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        // The function returns the message to show, and an empty string means the password is
        // accepted.
        EXPECT_EQ(c.refused, !ht::zelmont::newBankPasswordRefusal(c.password).isEmpty());
    }
    EXPECT_EQ(needsLetter, ht::zelmont::newBankPasswordRefusal(QStringLiteral("1234")));
    // The empty password has its own message and does not fall under the one about letters.
    EXPECT_EQ(QStringLiteral("Your password cannot be empty. Please try again."),
              ht::zelmont::newBankPasswordRefusal(QString()));
}

TEST_F(BankPasswordTest, WithoutAStoredDigestNothingIsAsked)
{
    // SetUp removed the row, so the scripted answer finds no dialog to type into and must leave no
    // trace in the session.
    EXPECT_EQ(0, checkAnswering(QStringLiteral("anything")));
    EXPECT_TRUE(password().isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(BankPasswordTest, TheRightAnswerIsKeptForTheRunAndNotAskedAgain)
{
    // Stored in lower case by some other writer: still matches, and the session keeps it upper-cased.
    storeHash(BankPasswordDigest(QStringLiteral("river stone 42")).toLower());
    EXPECT_EQ(1, checkAnswering(QStringLiteral("river stone 42")));
    EXPECT_EQ(QStringLiteral("river stone 42"), password());
    EXPECT_EQ(BankPasswordDigest(QStringLiteral("river stone 42")), session.options.value(QStringLiteral("bank_hash")));
    EXPECT_TRUE(prompts.texts().isEmpty());
    // The second check finds the kept password and an unchanged stored digest, so it opens no
    // dialog.
    EXPECT_EQ(0, checkAnswering(QStringLiteral("river stone 42")));
    EXPECT_EQ(QStringLiteral("river stone 42"), password());
}

TEST_F(BankPasswordTest, AWrongAnswerIsToldAndCancelIsNot)
{
    storeHash(BankPasswordDigest(QStringLiteral("river stone 42")));
    EXPECT_EQ(1, checkAnswering(QStringLiteral("river stone 43")));
    EXPECT_TRUE(password().isEmpty());
    EXPECT_EQ(QStringList{QStringLiteral("That is not the correct password.")}, prompts.texts());
    // Cleared so that the next expectations see only what the following answer causes.
    prompts.clear();
    // The dialog appears again because the wrong answer left no password in the session.
    EXPECT_EQ(1, checkAnswering(std::nullopt));
    EXPECT_TRUE(password().isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty());
    // OK on an empty field is treated like Cancel: nothing is kept and no message is shown.
    EXPECT_EQ(1, checkAnswering(QString()));
    EXPECT_TRUE(password().isEmpty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// The digest older installations kept, over the password's Windows-1252 bytes,
// opens only for a password that code page holds whole and whose bytes there
// are no UTF-8 text: no twin passes for the office's password.
TEST_F(BankPasswordTest, OnlyThePasswordItselfPassesWhicheverFormItsDigestHas)
{
    // Hashes exactly the bytes it is given, so the cases can build an older digest without going
    // through BankPasswordDigest, which picks the encoding itself.
    const auto sha1 = [](const QByteArray& bytes) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
    };
    const QString check = QStringLiteral("Loyer\u27132026");        // a check mark: not in Windows-1252
    const QString cafe = QStringLiteral("Caf\u00e92026");           // UTF-8 c3 a9, Windows-1252 e9
    // In Windows-1252 this twin has the bytes c3 a9, the same as the UTF-8 form of the accented
    // password. A digest taken over them would be equal, yet the twin must be refused.
    const QString cafeTwin = QStringLiteral("Caf\u00c3\u00a92026");  // Windows-1252 c3 a9
    // The check mark cases guard against a lossy conversion that turns an unknown character into
    // "?", which would make two passwords share a digest. The byte literals are split after \xe9
    // because the hex escape would otherwise take in the digits of 2026.
    const struct {
        const char* what;
        QString stored;
        QString typed;
        bool taken;
    } cases[] = {
        {"a check mark for the question mark", BankPasswordDigest(QStringLiteral("Loyer?2026")), check, false},
        {"the question mark itself", BankPasswordDigest(QStringLiteral("Loyer?2026")), QStringLiteral("Loyer?2026"),
         true},
        {"a password with a check mark", BankPasswordDigest(check), check, true},
        {"the question mark for a check mark", BankPasswordDigest(check), QStringLiteral("Loyer?2026"), false},
        {"an accent's UTF-8 bytes typed as letters", BankPasswordDigest(cafe), cafeTwin, false},
        {"the accented password", BankPasswordDigest(cafe), cafe, true},
        {"an older installation's accented password",
         sha1(QByteArray("Caf\xe9"
                         "2026")),
         cafe, true},
        {"an older installation's, in lower case",
         sha1(QByteArray("Caf\xe9"
                         "2026"))
             .toLower(),
         cafe, true},
        {"another accent for an older installation's",
         sha1(QByteArray("Caf\xe8"
                         "2026")),
         cafe, false},
        {"a check mark for an older installation's question mark", sha1(QByteArray("Caf\xe9?2026")),
         QStringLiteral("Caf\u00e9\u27132026"), false},
    };
    // Each case's digest is read anew, though the session ran no other statement between.
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        // Starts each case with no password, so one found afterwards can only come from this
        // case's answer.
        session.options.remove(QStringLiteral("bank_password"));
        storeHash(c.stored);
        EXPECT_EQ(1, checkAnswering(c.typed));
        EXPECT_EQ(c.taken ? c.typed : QString(), password());
        EXPECT_EQ(c.taken ? QStringList() : QStringList{QStringLiteral("That is not the correct password.")},
                  prompts.texts());
        // The plain comparison must agree with what the dialog route decided for the same pair.
        EXPECT_EQ(c.taken, ht::zelmont::bankPasswordMatches(c.typed, c.stored));
    }
}

TEST_F(BankPasswordTest, APasswordChangedByAnotherClientIsAskedAgain)
{
    storeHash(BankPasswordDigest(QStringLiteral("river stone 42")));
    session.options[QStringLiteral("bank_password")] = QStringLiteral("river stone 42");
    session.options[QStringLiteral("bank_hash")] = BankPasswordDigest(QStringLiteral("river stone 42"));
    // Only the database changes here; the session still holds the old password and its digest, as
    // when another client has stored a new one.
    storeHash(BankPasswordDigest(QStringLiteral("lake 7")));
    EXPECT_EQ(1, checkAnswering(QStringLiteral("lake 7")));
    EXPECT_EQ(QStringLiteral("lake 7"), password());
    // The session's digest has to follow the stored one, or the next check would see a difference
    // again.
    EXPECT_EQ(BankPasswordDigest(QStringLiteral("lake 7")), session.options.value(QStringLiteral("bank_hash")));
}

TEST_F(BankPasswordTest, APasswordRemovedByAnotherClientIsNotAskedFor)
{
    // The session remembers a digest while the table has none, as after another client's removal.
    // The check then empties the remembered one and does not ask.
    session.options[QStringLiteral("bank_hash")] = BankPasswordDigest(QStringLiteral("river stone 42"));
    EXPECT_EQ(0, checkAnswering(QStringLiteral("river stone 42")));
    EXPECT_TRUE(session.options.value(QStringLiteral("bank_hash")).isEmpty());
}

}  // namespace
