// SQL update files: how a file is cut into statements, the signature line
// checked before anything runs, and a run that goes on past a failed
// statement but says which failed and counts as failed.

#include "core/update/update_exports.h"
#include "core/update/update_settings.h"
#include "modules/Update/sql/update_file_run.h"
#include "tests/support/loaded_module.h"
#include "tests/support/session_test.h"
#include "tests/support/test_update_signer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the low byte first and no byte order mark: é, U+00E9, becomes E9 00. A character beyond
// 16 bits is already two QChars in a QString and comes out as that pair.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The cut knows semicolons but no SQL quotes, so 'a;b' is parted in the middle. Line ends stay at
// the head of the next statement, and text after the last semicolon is dropped.
TEST(UpdateFileStatementsTest, StatementsEndAtEachSemicolonExactlyAsWritten)
{
    const QString twoUpdates = QStringLiteral("UPDATE a SET x = 1;\r\nUPDATE b SET y = 2;");
    // 3000 characters of padding and 9 of SQL, twice over, make 6018 characters or 12036 bytes.
    // Both statements have to come back whole, with 3009 characters each.
    const QString longFile = QString(3000, u' ') + QStringLiteral("SELECT 1;") + QString(3000, u'\n')
        + QStringLiteral("SELECT 2;");
    // In the case of the odd final byte a lone 3B follows the text. It is half a UTF-16 unit and
    // no semicolon, so it adds no statement.
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    } const cases[] = {
        {"two statements parted by CR LF",
         utf16le(twoUpdates),
         {QStringLiteral("UPDATE a SET x = 1;"), QStringLiteral("\r\nUPDATE b SET y = 2;")}},
        {"no final semicolon", utf16le(twoUpdates.chopped(1)), {QStringLiteral("UPDATE a SET x = 1;")}},
        {"a semicolon inside a value",
         utf16le(QStringLiteral("INSERT INTO t VALUES ('a;b');")),
         {QStringLiteral("INSERT INTO t VALUES ('a;"), QStringLiteral("b');")}},
        {"longer than a block, statements across its borders",
         utf16le(longFile),
         {QString(3000, u' ') + QStringLiteral("SELECT 1;"), QString(3000, u'\n') + QStringLiteral("SELECT 2;")}},
        {"an odd final byte",
         utf16le(QStringLiteral("SELECT 'é';")) + QByteArray(";", 1),
         {QStringLiteral("SELECT 'é';")}},
        {"empty", QByteArray(), {}},
        {"no semicolon at all", utf16le(QStringLiteral("SELECT 1")), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ht::update::updateFileStatements(c.bytes)) << c.name;
}

class UpdateFileTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        recordProblemReports();
        // The table stays in the database after a test, so it is dropped and made anew. Its one
        // row is what a refused file has to leave unchanged.
        db().exec(QStringLiteral("DROP TABLE IF EXISTS update_probe"));
        db().exec(QStringLiteral("CREATE TABLE update_probe (id INT PRIMARY KEY, note VARCHAR(100), runs INT)"));
        db().exec(QStringLiteral("INSERT INTO update_probe VALUES (1, 'before', 0)"));
    }

    // Gives all rows as one string, id:note:runs by rising id, so the fresh table reads
    // "1:before:0". One comparison then shows a wrong, a missing or an extra row.
    QString probe()
    {
        return db().value(QStringLiteral("SELECT GROUP_CONCAT(id, ':', note, ':', runs ORDER BY id) "
                                         "FROM update_probe"));
    }

    // The export as the package import calls it: from the module, on a file.
    int processFile(const QByteArray& bytes)
    {
        // One name serves each call within a test, so the old content has to go first. The file is
        // closed before it is opened for reading, or bytes still buffered could be missing.
        const QString path = dir.filePath(QStringLiteral("updater"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        // Kept in a local, so the module object is alive while its function runs.
        ht::test::LoadedModule module(QString::fromLatin1(ht::update::kModule));
        const auto process = module.get(ht::update::kProcessUpdateFile);
        EXPECT_NE(nullptr, process);
        // The tests expect 1 for a run without failures and 0 for one that failed or was refused;
        // -1 is neither, so a missing export cannot pass for a result.
        if (!process)
            return -1;
        QFile in(path);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return process(&in, &session);
    }

    QTemporaryDir dir;
    ht::test::TestUpdateSigner signer;
};

TEST_F(UpdateFileTest, ASignedFileRunsEachStatementOnce)
{
    // A statement repeated word for word runs again; a file longer than a read block is read whole.
    const QString body =
        QStringLiteral("SET @count = 0;\r\n"
                       "SELECT @count := @count + 1;\r\n"
                       "SELECT @count := @count + 1;\r\n"
                       "UPDATE update_probe SET runs = runs + 1;\r\n"
                       "UPDATE update_probe SET runs = runs + 1;\r\n")
        + QString(5000, u' ')
        + QStringLiteral(
            "INSERT INTO update_probe VALUES (2, 'é \\' \"', @count);\r\nUPDATE update_probe SET note = 'tail'");
    // Two equal SELECTs bring @count from 0 to 2, and two equal UPDATEs do the same for the first
    // row's runs; skipping repeats would give 1. The inserted 2 also shows that @count lasts from
    // statement to statement. The final UPDATE has no semicolon, so it does not run and no note
    // becomes "tail".
    EXPECT_EQ(1, processFile(signer.signSql(utf16le(body))));
    EXPECT_EQ(QStringLiteral("1:before:2,2:é ' \":2"), probe());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
}

TEST_F(UpdateFileTest, AFailedStatementIsToldAndTheRunGoesOnAndFails)
{
    // Good and failing statements alternate: the second names a table that does not exist, the
    // fourth repeats the primary key 1.
    const QString body = QStringLiteral("UPDATE update_probe SET note = 'one';\r\n"
                                        "UPDATE no_such_table SET x = 1;\r\n"
                                        "UPDATE update_probe SET runs = 3;\r\n"
                                        "INSERT INTO update_probe VALUES (1, 'duplicate', 0);\r\n");
    ht::update::UpdateFileRun run(session);
    EXPECT_FALSE(run.run(signer.signSql(utf16le(body))));
    // Failed statements count as run, and their numbers start at 1. The CR LF after the last
    // semicolon is not a fifth statement.
    EXPECT_EQ(4, run.statementsRun());
    ASSERT_EQ(2u, run.failures().size());
    EXPECT_EQ(2, run.failures()[0].number);
    EXPECT_TRUE(run.failures()[0].serverText.contains(QStringLiteral("no_such_table")))
        << run.failures()[0].serverText.toStdString();
    EXPECT_EQ(4, run.failures()[1].number);
    EXPECT_TRUE(run.failures()[1].serverText.contains(QStringLiteral("Duplicate")))
        << run.failures()[1].serverText.toStdString();
    // Statements 1 and 3 keep their effect: the failures neither stop the run nor undo what was
    // done.
    EXPECT_EQ(QStringLiteral("1:one:3"), probe());

    // Through the export: 0, and the user is told which statements failed and why.
    db().exec(QStringLiteral("UPDATE update_probe SET note = 'before', runs = 0"));
    // The row was set back first, since the "1:one:3" left by the first run would otherwise meet
    // the next check without a second run.
    EXPECT_EQ(0, processFile(signer.signSql(utf16le(body))));
    EXPECT_EQ(QStringLiteral("1:one:3"), probe());
    const QStringList texts = prompts.texts();
    ASSERT_EQ(1, texts.size());
    EXPECT_TRUE(texts[0].contains(QStringLiteral("2 of its 4 statements failed"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Statement 2: ") + run.failures()[0].serverText))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Statement 4: ") + run.failures()[1].serverText))
        << texts[0].toStdString();
}

TEST_F(UpdateFileTest, AFileNotSignedAsOursRunsNothing)
{
    const QByteArray body = utf16le(QStringLiteral("UPDATE update_probe SET note = 'changed';"));
    const QByteArray signedFile = signer.signSql(body);
    QByteArray tampered = signedFile;
    // One byte is replaced and the length stays the same, so the signature is all that can show
    // the change.
    tampered[tampered.size() - 4] = 'X';
    ht::test::TestUpdateSigner other;  // its key is the one set now
    const QByteArray othersFile = other.signSql(body);
    // The other signer's file was made while its own key was set. With the fixture's key back in
    // use, that file has a proper signature of the wrong key.
    signer.install();
    struct Case {
        const char* name;
        QByteArray file;
        const char* told;
    } const cases[] = {
        {"unsigned", body, "carries no signature"},
        {"tampered", tampered, "does not match"},
        {"truncated", signedFile.chopped(2), "does not match"},
        {"signed with another key", othersFile, "does not match"},
    };
    // Each refusal gives 0, an unchanged table and a single box, whose text tells a missing
    // signature from one that does not match.
    for (const Case& c : cases) {
        prompts.clear();
        EXPECT_EQ(0, processFile(c.file)) << c.name;
        EXPECT_EQ(QStringLiteral("1:before:0"), probe()) << c.name;
        ASSERT_EQ(1, prompts.texts().size()) << c.name;
        EXPECT_TRUE(prompts.texts()[0].contains(QString::fromLatin1(c.told))) << prompts.texts()[0].toStdString();
    }

    // Without a key nothing can be checked, so nothing runs.
    ht::update::setPublicKeyBase64(QByteArray());
    // signedFile is the good file from above, so the missing key is the sole reason for this
    // refusal. The box names the setting rather than blaming the file.
    prompts.clear();
    EXPECT_EQ(0, processFile(signedFile));
    EXPECT_EQ(QStringLiteral("1:before:0"), probe());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("UpdatePublicKey"))) << prompts.texts()[0].toStdString();
}

}  // namespace
