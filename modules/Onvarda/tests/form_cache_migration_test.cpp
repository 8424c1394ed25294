// The form-cache and note-compression migration on a small set of notes:
// saved forms sharing a blank PDF, a form without its PDF, an empty note and
// an ordinary note; the user's No; a cache write that fails; the compression
// bound to its setting; and the repair pass.

#include "modules/Onvarda/form_cache_migration.h"
#include "modules/Onvarda/tests/zip_fixture.h"

#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "tests/support/session_test.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace ht::onvarda::test {
namespace {

QByteArray pdfBytes(char seed)
{
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; i < 300; ++i)
        bytes.append(char((i * 7 + seed) & 0xff));  // every kind of byte, zero included
    return bytes;
}

QString hex(const QByteArray& bytes)
{
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
}
QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper();
}

class FormCacheMigrationTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM notes"));
        db().exec(QStringLiteral("DELETE FROM legalform_cache"));
        setFormCache(nullptr);
        n4 = pdfBytes(1);
        l1 = pdfBytes(2);
        packages = {
            {1, 5000, savedFormPackage(QStringLiteral("C:\\Forms\\N4.pdf"), "N4.pdf", n4)},
            {2, 5001, savedFormPackage(QStringLiteral("D:\\Other\\N4.pdf"), "N4.pdf", n4)},
            {3, 5000, savedFormPackage(QStringLiteral("C:\\Forms\\N5.pdf"), "N4.pdf", n4)},  // names a form it lacks
            {4, 5000, QByteArray()},
            {5, 10, QByteArray("Rent reminder; the cheque bounced \xc3\xa9")},
            {6, 5000, savedFormPackage(QStringLiteral("C:\\Forms\\L1.pdf"), "L1.pdf", l1)},
        };
        for (const Note& note : packages)
            db().exec(
                QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Note, LastChange) VALUES (%1, %2, 7, %3, "
                               "'2009-02-03 04:05:06')")
                    .arg(note.id)
                    .arg(note.table)
                    .arg(note.bytes.isEmpty() ? QStringLiteral("''") : hex(note.bytes)));
    }

    void TearDown() override
    {
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_cache"));
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_form_cache"));
        setFormCache("3");
        SessionTest::TearDown();
    }

    // The setting in the table and in the session's map; nullptr removes it.
    void setFormCache(const char* value)
    {
        db().exec(QStringLiteral("DELETE FROM options WHERE name='form_cache'"));
        if (value) {
            db().exec(QStringLiteral("INSERT INTO options SET name='form_cache', value=%1")
                          .arg(QString(ht::sqlText(QLatin1String(value)))));
            session.options.insert(QStringLiteral("form_cache"), QString::fromLatin1(value));
        } else {
            session.options.remove(QStringLiteral("form_cache"));
        }
    }

    QByteArray note(int id)
    {
        return QByteArray::fromHex(
            db().value(QStringLiteral("SELECT HEX(Note) FROM notes WHERE ID=%1").arg(id)).toLatin1());
    }
    QByteArray uncompressedNote(int id)
    {
        return QByteArray::fromHex(
            db().value(QStringLiteral("SELECT HEX(UNCOMPRESS(Note)) FROM notes WHERE ID=%1").arg(id)).toLatin1());
    }
    QStringList formCacheRows()
    {
        QStringList values;
        for (const auto& row : db().rows(QStringLiteral("SELECT value FROM options WHERE name='form_cache'")))
            values << row.value(0);
        return values;
    }
    QStringList cachedDigests()
    {
        QStringList out;
        for (const auto& row : db().rows(QStringLiteral("SELECT file_hash FROM legalform_cache ORDER BY 1")))
            out << row.value(0);
        return out;
    }

    struct Note {
        int id;
        int table;
        QByteArray bytes;
    };
    QByteArray n4, l1;
    std::vector<Note> packages;
};

TEST_F(FormCacheMigrationTest, YesMovesSharedFormsIntoTheCacheAndCompressesNotes)
{
    FormCacheMigration(session).run();

    EXPECT_EQ(QStringList{FormCacheMigration::question()}, prompts.texts());
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(ht::IDNO, prompts.shown().front().defaultAnswer);  // Enter alone never starts it
    // One cache row per distinct PDF, holding its exact bytes.
    QStringList digests{QString::fromLatin1(digestOf(n4)), QString::fromLatin1(digestOf(l1))};
    digests.sort();
    EXPECT_EQ(digests, cachedDigests());
    EXPECT_EQ(n4,
              QByteArray::fromHex(db().value(QStringLiteral("SELECT HEX(UNCOMPRESS(file)) FROM legalform_cache WHERE "
                                                            "file_hash=%1")
                                                 .arg(QString(ht::sqlText(QString::fromLatin1(digestOf(n4))))))
                                      .toLatin1()));
    // Both packages made on N4 now name the same digest and no longer hold the PDF.
    for (int id : {1, 2}) {
        const ZipContent content = readZip(note(id));
        EXPECT_FALSE(content.members.contains("N4.pdf")) << id;
        EXPECT_EQ(digestOf(n4) + "\r\nN4.pdf\r\n", content.members.value("options.txt")) << id;
        EXPECT_EQ(QByteArray("form.fdf"), content.comment) << id;
    }
    EXPECT_EQ(digestOf(l1) + "\r\nL1.pdf\r\n", readZip(note(6)).members.value("options.txt"));
    // A package without its form and an empty note stay as they were.
    EXPECT_EQ(packages[2].bytes, note(3));
    EXPECT_EQ(QByteArray(), note(4));
    // The ordinary note is compressed, byte for byte.
    EXPECT_EQ(packages[4].bytes, uncompressedNote(5));
    EXPECT_NE(packages[4].bytes, note(5));
    // Converting does not count as a change of the notes.
    EXPECT_EQ(QStringLiteral("6"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE LastChange='2009-02-03 04:05:06'")));
    // Converted and repaired in one go.
    EXPECT_EQ(QStringList{QStringLiteral("3")}, formCacheRows());
    EXPECT_EQ(QStringLiteral("3"), session.options.value(QStringLiteral("form_cache")));

    // Nothing happens at the next start.
    prompts.clear();
    FormCacheMigration(session).run();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(packages[4].bytes, uncompressedNote(5));
}

TEST_F(FormCacheMigrationTest, NoChangesNothingAndAsksAgainNextTime)
{
    prompts.answerNext(ht::IDNO);
    FormCacheMigration(session).run();
    for (const Note& n : packages)
        EXPECT_EQ(n.bytes, note(n.id)) << n.id;
    EXPECT_TRUE(cachedDigests().isEmpty());
    EXPECT_TRUE(formCacheRows().isEmpty());

    prompts.answerNext(ht::IDNO);
    FormCacheMigration(session).run();
    EXPECT_EQ(2, prompts.texts().size());
}

TEST_F(FormCacheMigrationTest, DamagedPackageIsLeftAndTheOthersAreConverted)
{
    // Its FDF claims far more bytes than any memory holds.
    const QByteArray damaged = packageDeclaringSize(fdfNaming(QStringLiteral("C:\\Forms\\N4.pdf")), quint64(1) << 42);
    db().exec(
        QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Note) VALUES (7, 5000, 7, %1)").arg(hex(damaged)));

    EXPECT_NO_THROW(FormCacheMigration(session).run());
    EXPECT_EQ(damaged, note(7));
    EXPECT_FALSE(readZip(note(1)).members.contains("N4.pdf"));
    EXPECT_EQ(QStringList{QStringLiteral("3")}, formCacheRows());
}

TEST_F(FormCacheMigrationTest, PackageWhosePdfCannotBeCachedKeepsIt)
{
    db().exec(
        QStringLiteral("CREATE TRIGGER refuse_cache BEFORE INSERT ON legalform_cache FOR EACH ROW "
                       "IF NEW.file_hash = %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk full'; END IF")
            .arg(QString(ht::sqlText(QString::fromLatin1(digestOf(l1))))));
    FormCacheMigration(session).run();
    EXPECT_EQ(QStringList{QString::fromLatin1(digestOf(n4))}, cachedDigests());
    EXPECT_EQ(packages[5].bytes, note(6));
    EXPECT_TRUE(readZip(note(1)).members.contains("options.txt"));
}

TEST_F(FormCacheMigrationTest, NotesAreCompressedOnlyTogetherWithTheSetting)
{
    // Recording the setting fails: the compression must not stay behind alone.
    db().exec(
        QStringLiteral("CREATE TRIGGER refuse_form_cache BEFORE INSERT ON options FOR EACH ROW "
                       "IF NEW.name = 'form_cache' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"));
    FormCacheMigration(session).run();
    EXPECT_EQ(packages[4].bytes, note(5));
    EXPECT_TRUE(formCacheRows().isEmpty());

    // The next start converts again and compresses exactly once.
    db().exec(QStringLiteral("DROP TRIGGER refuse_form_cache"));
    FormCacheMigration(session).run();
    EXPECT_EQ(packages[4].bytes, uncompressedNote(5));
    EXPECT_EQ(QStringList{QStringLiteral("3")}, formCacheRows());
}

TEST_F(FormCacheMigrationTest, RepairPassFixesOptionsWrittenWithTheirFolders)
{
    const QByteArray digest = digestOf(n4);
    const QByteArray withFolders = buildZip("form.fdf",
                                            {{"form.fdf", "fdf"}, {"options.txt", digest + "C:\\Temp\\N4.pdf\r\n"}});
    const QByteArray good = buildZip("form.fdf", {{"form.fdf", "fdf"}, {"options.txt", digest + "\r\nN4.pdf\r\n"}});
    const QByteArray misplaced =
        buildZip("form.fdf",
                 {{"form.fdf", "fdf"}, {FormCacheMigration::misplacedOptionsName(), digest + "\r\nN4.pdf\r\n"}});
    db().exec(QStringLiteral("DELETE FROM notes"));
    db().exec(QStringLiteral("INSERT INTO notes (ID, TableID, Note, LastChange) VALUES (11, 5000, %1, '2009-01-01'), "
                             "(12, 5001, %2, '2009-01-01'), (13, 5000, %3, '2009-01-01'), (14, 5000, %1, '2006-01-01')")
                  .arg(hex(withFolders), hex(good), hex(misplaced)));
    setFormCache("1");

    FormCacheMigration(session).run();

    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(digest + "\nN4.pdf\r\n", readZip(note(11)).members.value("options.txt"));
    EXPECT_EQ(good, note(12));
    const ZipContent moved = readZip(note(13));
    EXPECT_EQ((QList<QByteArray>{"form.fdf", "options.txt"}), moved.members.keys());
    EXPECT_EQ(digest + "\r\nN4.pdf\r\n", moved.members.value("options.txt"));
    // Packages older than the converter are not looked at.
    EXPECT_EQ(withFolders, note(14));
    EXPECT_EQ(QStringList{QStringLiteral("3")}, formCacheRows());
}

}  // namespace
}  // namespace ht::onvarda::test
