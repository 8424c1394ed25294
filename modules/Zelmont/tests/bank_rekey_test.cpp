// Setting and changing the bank password: every field that opens under the
// old password is sealed under the new one, in the transaction that stores
// the new digest; plain fields and fields under another password stay as
// they are, and a failure anywhere leaves the database as it was.

#include "core/crypto/bank_field_cipher.h"
#include "core/records/sql_values.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/bank_rekey.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ht::zelmont::BankPasswordDigest;
using ht::zelmont::BankRekeyResult;
using ht::zelmont::changeBankPassword;
using State = BankFieldText::State;

// The old and new passwords both contain letters, so the rule for new passwords accepts them.
const QString kOld = QStringLiteral("river stone 42");
const QString kNew = QStringLiteral("lake 7");
// Never stored as the bank password; it seals a field that neither the old nor the new password
// opens.
const QString kOther = QStringLiteral("someone else");

// Works on real rows in two tables, bank_information and direct_banking. Fields are sealed with
// the cipher, the change is run, and the stored text is read back raw or through a cipher for a
// chosen password. Both tables are emptied first, so snapshots and row counts cover only a test's
// own rows.
class BankRekeyTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
        sql(QStringLiteral("DELETE FROM bank_information"));
        sql(QStringLiteral("DELETE FROM direct_banking"));
        session.options.remove(QStringLiteral("bank_password"));
        session.options.remove(QStringLiteral("bank_hash"));
    }

    // The password `password` set and entered this run.
    void useOldPassword()
    {
        // The stored digest, the session's digest and the entered password must agree for a change
        // to go through. A test that blanks only the password gets Refused.
        sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
                .arg(BankPasswordDigest(kOld)));
        session.options[QStringLiteral("bank_hash")] = BankPasswordDigest(kOld);
        session.options[QStringLiteral("bank_password")] = kOld;
    }

    // The text must be one that encipher can seal, since its result is dereferenced straight away.
    QString sealed(const QString& text, const QString& password)
    {
        return *CBankFieldCipher(session, password).encipher(text);
    }

    // Expects four fields in the order name, institution, branch, account, each either plain or
    // already sealed.
    int bankRow(int personType, const QStringList& fields)
    {
        // The placeholders have no quotes because sqlText supplies them. The four texts go into a
        // single arg call, so a percent sign inside one of them is not taken for a later
        // placeholder.
        sql(QStringLiteral("INSERT INTO bank_information (person_type, name, institution, branch, account) "
                           "VALUES (%1, %2, %3, %4, %5)")
                .arg(personType)
                .arg(ht::sqlText(fields[0]), ht::sqlText(fields[1]), ht::sqlText(fields[2]), ht::sqlText(fields[3])));
        // The highest id is the row just inserted, as long as ids only grow.
        return value(QStringLiteral("SELECT MAX(id) FROM bank_information")).toInt();
    }

    // The four fields fill the name and the customer's columns. The other account is fixed and
    // plain, so a test can see whether a change touches it.
    int queuedRow(const QStringList& fields)
    {
        sql(QStringLiteral("INSERT INTO direct_banking (name, cust_institution, cust_branch, cust_account, "
                           "institution, branch, account) VALUES (%1, %2, %3, %4, '001', '00011', '99887766')")
                .arg(ht::sqlText(fields[0]), ht::sqlText(fields[1]), ht::sqlText(fields[2]), ht::sqlText(fields[3])));
        return value(QStringLiteral("SELECT MAX(id) FROM direct_banking")).toInt();
    }

    QStringList storedBank(int id)
    {
        // Returns the columns as stored, without opening them, in the order bankRow takes them.
        // The row must exist, as at(0) needs one.
        return rows(QStringLiteral("SELECT name, institution, branch, account FROM bank_information WHERE id = %1").arg(id))
            .at(0);
    }

    QStringList storedQueued(int id)
    {
        // The first four columns match the order of queuedRow and the last three are its fixed
        // values, so callers split the list with mid(0, 4) and mid(4).
        return rows(QStringLiteral("SELECT name, cust_institution, cust_branch, cust_account, institution, branch, "
                                   "account FROM direct_banking WHERE id = %1")
                        .arg(id))
            .at(0);
    }

    // Each field as `password` reads it: its state and text.
    std::vector<std::pair<State, QString>> opened(const QStringList& stored, const QString& password)
    {
        const CBankFieldCipher cipher(session, password);
        std::vector<std::pair<State, QString>> read;
        for (const QString& field : stored) {
            // Plain means the field was not sealed, Opened that this password opened it, and
            // Refused that it did not. Keeping the state beside the text lets a test tell a sealed
            // "004" from a plain one.
            const BankFieldText text = cipher.decipher(field);
            read.emplace_back(text.state, text.text);
        }
        return read;
    }

    // A snapshot to compare before and after a change. Sorting by id keeps the order of rows
    // steady, so two snapshots are equal when the selected columns are unchanged.
    std::vector<QStringList> everything()
    {
        std::vector<QStringList> all = rows(
            QStringLiteral("SELECT id, person_type, name, institution, branch, account FROM bank_information ORDER BY id"));
        for (const QStringList& row :
             rows(QStringLiteral("SELECT id, name, cust_institution, cust_branch, cust_account FROM direct_banking ORDER BY id")))
            all.push_back(row);
        // GROUP_CONCAT joins the values of all bank_hash rows, so a second row would show up as a
        // difference instead of being passed over.
        all.push_back({value(QStringLiteral("SELECT GROUP_CONCAT(value) FROM options WHERE name = 'bank_hash'"))});
        return all;
    }
};

TEST_F(BankRekeyTest, FieldsUnderTheOldPasswordAreSealedUnderTheNewAndTheRestStay)
{
    useOldPassword();
    const QStringList plain{QStringLiteral("Ann Lee"), QStringLiteral("004"), QStringLiteral("12345"),
                            QStringLiteral("0012345")};
    const QStringList underOld{QStringLiteral("Ann Lee"), sealed(QStringLiteral("004"), kOld),
                               sealed(QStringLiteral("12345"), kOld), sealed(QStringLiteral("0012345"), kOld)};
    std::vector<int> people;
    // The same sealed fields are stored under four person types, and each of these rows must be
    // sealed again.
    for (const int personType : {1, 2, 3, 5})
        people.push_back(bankRow(personType, underOld));
    const QStringList company = underOld;
    // Person type 0 holds the very same sealed text but must come out unchanged, so the type
    // decides here and not what the fields contain.
    const int companyRow = bankRow(0, company);
    const int plainRow = bankRow(3, plain);
    // Each field is judged by itself: the name and account open under the old password, the
    // institution is plain and the branch belongs to another password.
    const QStringList mixed{sealed(QStringLiteral("Bo Wu"), kOld), QStringLiteral("004"),
                            sealed(QStringLiteral("54321"), kOther), sealed(QStringLiteral("777"), kOld)};
    const int mixedRow = bankRow(1, mixed);
    // An older installation's field, made as the server's AES_ENCRYPT makes it.
    const QString legacy = value(QStringLiteral("SELECT HEX(AES_ENCRYPT('0099', %1))").arg(ht::sqlText(kOld)));
    // Only the account is in the older form, and the three plain fields beside it are filler.
    const int legacyRow = bankRow(2, {QStringLiteral("Cy"), QStringLiteral("004"), QStringLiteral("12345"), legacy});
    const int queued = queuedRow({sealed(QStringLiteral("Ann Lee"), kOld), QStringLiteral("004"),
                                  sealed(QStringLiteral("12345"), kOld), sealed(QStringLiteral("0012345"), kOld)});

    ASSERT_EQ(BankRekeyResult::Done, changeBankPassword(session, kNew));

    // The name was stored plain and must stay so, while the other three must now open under the
    // new password.
    const std::vector<std::pair<State, QString>> asPlain{
        {State::Plain, plain[0]}, {State::Opened, plain[1]}, {State::Opened, plain[2]}, {State::Opened, plain[3]}};
    for (const int id : people) {
        SCOPED_TRACE(id);
        const QStringList stored = storedBank(id);
        EXPECT_EQ(asPlain, opened(stored, kNew));
        // Opening under the new password is half the proof; the old one must also have stopped
        // working on the account.
        EXPECT_EQ(State::Refused, opened(stored, kOld)[3].first);
    }
    // Compared as raw text, so even sealing the same value again under the same password would be
    // noticed.
    EXPECT_EQ(company, storedBank(companyRow));
    EXPECT_EQ(plain, storedBank(plainRow));
    const QStringList mixedNow = storedBank(mixedRow);
    EXPECT_EQ(QStringLiteral("Bo Wu"), opened(mixedNow, kNew)[0].second);
    EXPECT_EQ(mixed[1], mixedNow[1]);
    EXPECT_EQ(mixed[2], mixedNow[2]);
    // The untouched branch must still open for its own password, which shows it was not damaged.
    EXPECT_EQ(QStringLiteral("54321"), opened(mixedNow, kOther)[2].second);
    EXPECT_EQ((std::pair{State::Opened, QStringLiteral("777")}), opened(mixedNow, kNew)[3]);
    // A field in the older form is opened with the old password and sealed like the rest, so it
    // now reads "0099" under the new one.
    EXPECT_EQ((std::pair{State::Opened, QStringLiteral("0099")}), opened(storedBank(legacyRow), kNew)[3]);

    const QStringList queuedNow = storedQueued(queued);
    const std::vector<std::pair<State, QString>> queuedRead = opened(queuedNow.mid(0, 4), kNew);
    EXPECT_EQ((std::vector<std::pair<State, QString>>{{State::Opened, QStringLiteral("Ann Lee")},
                                                      {State::Plain, QStringLiteral("004")},
                                                      {State::Opened, QStringLiteral("12345")},
                                                      {State::Opened, QStringLiteral("0012345")}}),
              queuedRead);
    // The company's own account is plain and left alone.
    EXPECT_EQ((QStringList{QStringLiteral("001"), QStringLiteral("00011"), QStringLiteral("99887766")}), queuedNow.mid(4));

    // Reads every bank_hash row at once, so the new digest must have replaced the old one and not
    // joined it.
    EXPECT_EQ(BankPasswordDigest(kNew),
              value(QStringLiteral("SELECT GROUP_CONCAT(value) FROM options WHERE name = 'bank_hash'")));
    // The session takes over the new password and digest too, so this run goes on without asking
    // for them.
    EXPECT_EQ(kNew, session.options.value(QStringLiteral("bank_password")));
    EXPECT_EQ(BankPasswordDigest(kNew), session.options.value(QStringLiteral("bank_hash")));
}

TEST_F(BankRekeyTest, ManyRowsAreWrittenInBatchesAllSealed)
{
    useOldPassword();
    const QString account = sealed(QStringLiteral("0012345"), kOld);
    // seq_1_to_1201 is a virtual table of MariaDB's Sequence engine that yields the numbers 1 to
    // 1201. One statement thus makes rows P1 to P1201, all with the same sealed account.
    sql(QStringLiteral("INSERT INTO bank_information (person_type, name, account) SELECT 1, CONCAT('P', seq), %1 "
                       "FROM seq_1_to_1201")
            .arg(ht::sqlText(account)));

    ASSERT_EQ(BankRekeyResult::Done, changeBankPassword(session, kNew));

    const CBankFieldCipher cipher(session, kNew);
    const std::vector<QStringList> all = rows(QStringLiteral("SELECT name, account FROM bank_information ORDER BY id"));
    ASSERT_EQ(1201u, all.size());
    int opened = 0;
    // Counts the accounts that open to the right text, so a lost batch gives one failure with the
    // number reached instead of a long list.
    for (const QStringList& row : all)
        opened += cipher.decipher(row[1]).text == QLatin1String("0012345") ? 1 : 0;
    EXPECT_EQ(1201, opened);
    // The last row must still carry its own name after the batched writes.
    EXPECT_EQ(QStringLiteral("P1201"), all.back()[0]);
}

TEST_F(BankRekeyTest, TheFirstPasswordLeavesPlainFieldsPlain)
{
    const QStringList plain{QStringLiteral("Ann Lee"), QStringLiteral("004"), QStringLiteral("12345"),
                            QStringLiteral("0012345")};
    const int row = bankRow(1, plain);
    const int queued = queuedRow(plain);

    // No digest is stored and no old password was entered, which is allowed for a first password.
    // There is nothing to open, so the fields keep their plain text.
    ASSERT_EQ(BankRekeyResult::Done, changeBankPassword(session, kNew));

    EXPECT_EQ(plain, storedBank(row));
    EXPECT_EQ(plain, storedQueued(queued).mid(0, 4));
    EXPECT_EQ(BankPasswordDigest(kNew), value(QStringLiteral("SELECT value FROM options WHERE name = 'bank_hash'")));
    EXPECT_EQ(kNew, session.options.value(QStringLiteral("bank_password")));
}

TEST_F(BankRekeyTest, ARefusedOrFailedChangeLeavesEverythingAsItWas)
{
    useOldPassword();
    bankRow(1, {QStringLiteral("Ann Lee"), sealed(QStringLiteral("004"), kOld), sealed(QStringLiteral("12345"), kOld),
                sealed(QStringLiteral("0012345"), kOld)});
    queuedRow({sealed(QStringLiteral("Ann Lee"), kOld), QStringLiteral("004"), sealed(QStringLiteral("12345"), kOld),
               sealed(QStringLiteral("0012345"), kOld)});
    // Taken after the rows are in place; each case below must leave the database equal to it.
    const std::vector<QStringList> before = everything();

    const struct {
        const char* what;
        QString password;
        // An empty table name means that no statement is made to fail and the refusal comes from
        // the password or the session alone.
        QString table;  // whose statements fail
        QString event;
        // Blanks the entered password while the digest stays stored, so the old fields could not
        // be opened and the change must be refused.
        bool forgetOld;
        // Refused is expected when the change may not start, Failed when one of its statements
        // goes wrong.
        BankRekeyResult result;
    } cases[] = {
        {"empty", QString(), {}, {}, false, BankRekeyResult::Refused},
        {"digits only", QStringLiteral("2024"), {}, {}, false, BankRekeyResult::Refused},
        {"old one not entered", kNew, {}, {}, true, BankRekeyResult::Refused},
        {"bank rows not written", kNew, QStringLiteral("bank_information"), QStringLiteral("UPDATE"), false,
         BankRekeyResult::Failed},
        {"queued items not written", kNew, QStringLiteral("direct_banking"), QStringLiteral("UPDATE"), false,
         BankRekeyResult::Failed},
        {"digest not stored", kNew, QStringLiteral("options"), QStringLiteral("INSERT"), false, BankRekeyResult::Failed},
    };
    // The failing statements sit in three different tables, yet each case expects all of them
    // unchanged. That holds only if the row updates and the digest are undone together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, because the case before may have blanked it.
        session.options[QStringLiteral("bank_password")] = c.forgetOld ? QString() : kOld;
        if (!c.table.isEmpty())
            failOn(c.table, c.event);
        EXPECT_EQ(c.result, changeBankPassword(session, c.password));
        // Lifted before the snapshot is read, and so that the next case does not inherit the
        // failure.
        clearFailures();
        EXPECT_EQ(before, everything());
        // The session must not run ahead of the database: after a failure it still holds the old
        // password and digest.
        EXPECT_EQ(c.forgetOld ? QString() : kOld, session.options.value(QStringLiteral("bank_password")));
        EXPECT_EQ(BankPasswordDigest(kOld), session.options.value(QStringLiteral("bank_hash")));
    }
}

TEST_F(BankRekeyTest, AFieldTooWideSealedAgainFailsTheChangeAndLeavesAll)
{
    useOldPassword();
    // An older installation's form of a long name fits the column; sealed again it would not.
    const QString longName(110, QLatin1Char('N'));
    const QString name = value(QStringLiteral("SELECT HEX(AES_ENCRYPT('%1', %2))").arg(longName, ht::sqlText(kOld)));
    // AES pads to whole blocks of 16 bytes, so 110 letters become 112 bytes and 224 hex digits,
    // which fit in 255.
    ASSERT_LE(name.size(), 255);
    // Makes sure the name really is too wide in the new form; otherwise the test would prove
    // nothing.
    ASSERT_GT(CBankFieldCipher::storedWidth(longName), 255);
    bankRow(1, {name, sealed(QStringLiteral("004"), kOld), sealed(QStringLiteral("12345"), kOld),
                sealed(QStringLiteral("0012345"), kOld)});
    const std::vector<QStringList> before = everything();
    // A field that no longer fits must fail the whole change, since a sealed text cut short could
    // not be opened again.
    EXPECT_EQ(BankRekeyResult::Failed, changeBankPassword(session, kNew));
    EXPECT_EQ(before, everything());
    EXPECT_EQ(kOld, session.options.value(QStringLiteral("bank_password")));
    EXPECT_EQ(BankPasswordDigest(kOld), session.options.value(QStringLiteral("bank_hash")));
}

TEST_F(BankRekeyTest, AQueuedInstitutionAndALongNameSealedFitTheQueue)
{
    useOldPassword();
    // An older installation's forms, as wide as the queue's columns were once; sealed again they are wider.
    const QString longName(90, QLatin1Char('N'));
    // Three characters fill one block of 16 bytes, so this older form is 32 hex digits wide.
    const QString institution = value(QStringLiteral("SELECT HEX(AES_ENCRYPT('004', %1))").arg(ht::sqlText(kOld)));
    // 90 letters are padded to 96 bytes, which gives 192 hex digits.
    const QString name = value(QStringLiteral("SELECT HEX(AES_ENCRYPT('%1', %2))").arg(longName, ht::sqlText(kOld)));
    const int id = queuedRow({name, institution, QStringLiteral("12345"), QStringLiteral("0012345")});
    EXPECT_EQ(BankRekeyResult::Done, changeBankPassword(session, kNew));
    const QStringList stored = storedQueued(id);
    // Both lower bounds show that the fields were stored in the wider form, and opening them below
    // shows that nothing was cut off.
    EXPECT_GT(stored[1].size(), 50);
    EXPECT_GT(stored[0].size(), 200);
    EXPECT_EQ((std::vector<std::pair<State, QString>>{{State::Opened, longName},
                                                      {State::Opened, QStringLiteral("004")},
                                                      {State::Plain, QStringLiteral("12345")},
                                                      {State::Plain, QStringLiteral("0012345")}}),
              opened(stored.mid(0, 4), kNew));
    EXPECT_EQ(kNew, session.options.value(QStringLiteral("bank_password")));
}

TEST_F(BankRekeyTest, NoStatementTheServerIsSentHoldsAPassword)
{
    useOldPassword();
    bankRow(1, {QStringLiteral("Ann Lee"), sealed(QStringLiteral("004"), kOld), sealed(QStringLiteral("12345"), kOld),
                sealed(QStringLiteral("0012345"), kOld)});
    queuedRow({sealed(QStringLiteral("Ann Lee"), kOld), QStringLiteral("004"), sealed(QStringLiteral("12345"), kOld),
               sealed(QStringLiteral("0012345"), kOld)});
    // Emptied after the rows are set up, so the log holds no statements from earlier work.
    sql(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    // The general log can be searched with a query only when it is written to its table. These are
    // global settings, so the test's account needs the right to change them.
    sql(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    sql(QStringLiteral("SET GLOBAL general_log = 1"));
    const BankRekeyResult result = changeBankPassword(session, kNew);
    // Switched off before the assertion, because a failing ASSERT leaves the test at once and
    // logging would stay on for the whole server.
    sql(QStringLiteral("SET GLOBAL general_log = 0"));
    ASSERT_EQ(BankRekeyResult::Done, result);
    // Looked for by their bytes, so that this query does not hold them either.
    const auto sent = [&](const QString& text) {
        // UNHEX turns the digits back into bytes on the server, and LOCATE finds them anywhere in
        // a logged statement.
        return value(QStringLiteral("SELECT COUNT(*) FROM mysql.general_log WHERE LOCATE(UNHEX('%1'), argument) > 0")
                         .arg(QString::fromLatin1(text.toUtf8().toHex())))
            .toInt();
    };
    // A control: the change must have been logged at all, or the two zero counts below would also
    // pass on an empty log.
    EXPECT_GT(sent(QStringLiteral("bank_information")), 0);
    EXPECT_EQ(0, sent(kOld));
    EXPECT_EQ(0, sent(kNew));
}

}  // namespace
