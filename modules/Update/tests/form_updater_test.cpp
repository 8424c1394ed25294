// Legal-form updates against the real test server, the update service held in
// memory: which forms count as newer, what is written (LegalForms and the
// template cache together, one transaction per form), what is skipped and
// told, and the notice.

#include "core/update/update_settings.h"
#include "modules/Update/forms/form_updater.h"
#include "modules/Update/tests/fake_update_source.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/session_test.h"
#include "tests/support/test_update_signer.h"

#include <QCryptographicHash>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using ht::update::CFormUpdater;

// Folders carry a leading slash here, as in the list requests. The updater asks for downloads
// without it, as "pub/legalforms/ontario/SameDay.pdf", and the fake's retrieve finds the folder
// either way.
const QString kOntario = QStringLiteral("/pub/legalforms/ontario");
const QString kAlberta = QStringLiteral("/pub/legalforms/alberta");

// The body holds all 256 byte values, then quotes, a backslash and a line break, so a form
// compares equal only if it reached the database and came back byte for byte. The name makes each
// form's bytes, and so its SHA-1, different.
QByteArray pdf(const char* name)
{
    QByteArray bytes = QByteArray("%PDF-1.4 ") + name + '\n';
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + "'\"\\\r\n%%EOF";
}

// Each test starts from the same forms, rows and signatures, changes what it needs, then runs
// GetNewForms and WriteForms in that order on an updater of its own.
class FormUpdaterTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        recordProblemReports();
        db().exec(QStringLiteral("DELETE FROM LegalForms"));
        db().exec(QStringLiteral("DELETE FROM legalform_cache"));
        // A run that stopped before the failing-statement test dropped its trigger would otherwise
        // leave it behind to refuse SameDay in every later test.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_form"));
        // Ontario's forms as the database has them, each received on its day.
        db().exec(QStringLiteral("INSERT INTO LegalForms (PDFName, province, PDFFile, LastUpdate) VALUES "
                                 "('Later', 1, 'old later', '2026-03-02'), "
                                 "('SameHalfSecond', 1, 'old same second', '2026-03-01'), "
                                 "('SameDay', 1, 'old same day', '2026-03-01'), "
                                 "('OtherProvince', 4, 'old alberta', '2026-03-05')"));
        // Both line endings occur, one province has no id and one line is no folder name. Ontario
        // comes before Alberta, which TransferFailures needs: Ontario's forms must be found before
        // Alberta's listing fails.
        source.texts[QStringLiteral("/legalforms/provinces.txt")] = "ontario\r\nquebec\n../etc\nalberta\n";
        // One second before the stored 2026-03-02 00:00:00, so the database's copy is the later
        // one.
        source.putFile(kOntario, QStringLiteral("Later.pdf"), pdf("later"), COleDateTime(2026, 3, 1, 23, 59, 59));
        COleDateTime almostMidnight(2026, 3, 1, 0, 0, 0);
        // A span counts in days, so 0.4 / 86400 is 0.4 seconds. The file is later than the stored
        // midnight, but by less than the half second that still counts as the same time.
        almostMidnight += COleDateTimeSpan(0.4 / 86400.0);
        source.putFile(kOntario, QStringLiteral("SameHalfSecond.pdf"), pdf("same second"), almostMidnight);
        source.putFile(kOntario, QStringLiteral("SameDay.pdf"), pdf("same day"), COleDateTime(2026, 3, 1, 15, 0, 0));
        source.putFile(kOntario, QStringLiteral("New Form.pdf"), pdf("new"), COleDateTime(2026, 2, 1, 8, 0, 0));
        // This file is signed below like the others, so its name alone is the reason it is
        // refused.
        source.putFile(kOntario, QStringLiteral("bad'name.pdf"), pdf("bad"), COleDateTime(2026, 2, 1, 8, 0, 0));
        source.putFile(kOntario, QStringLiteral("notes.txt"), "not a form", COleDateTime(2026, 2, 1, 8, 0, 0));
        // The same name in another province is another form.
        source.putFile(kAlberta, QStringLiteral("OtherProvince.pdf"), pdf("alberta"),
                       COleDateTime(2026, 3, 1, 8, 0, 0));
        source.putFile(QStringLiteral("/pub/legalforms/quebec"), QStringLiteral("Q1.pdf"), pdf("quebec"),
                       COleDateTime(2026, 3, 1, 8, 0, 0));
        // The signatures are gathered in a map of their own first. Put straight into source.ftp,
        // each new ".sig" entry would sort after its file, be visited in turn and get a ".sig"
        // itself, without end.
        for (auto& [folder, files] : source.ftp)
            for (auto& [name, file] : files)
                signatures[folder.mid(1) + u'/' + name + QStringLiteral(".sig")] = signer.sign(file.bytes);
        putSignatures();
    }

    // Puts each signature beside its form: "pub/legalforms/ontario/SameDay.pdf.sig" becomes the
    // entry "SameDay.pdf.sig" in "/pub/legalforms/ontario". A test that changes a form's bytes
    // afterwards leaves the signature of the old bytes in place.
    void putSignatures()
    {
        for (const auto& [path, signature] : signatures) {
            const qsizetype slash = path.lastIndexOf(u'/');
            source.ftp[u'/' + path.left(slash)][path.mid(slash + 1)] = {signature, COleDateTime()};
        }
    }

    // Keyed by province and name, so that comparing the whole map catches a missing item, an extra
    // one and a wrong mark at once.
    std::map<QString, bool> marks(const CFormUpdater& updater)
    {
        std::map<QString, bool> result;
        for (const CHECK& item : updater.items)
            result[item.province + u'/' + item.name] = item.update;
        return result;
    }

    // Gives the stored bytes in hex, then "|1" if the row is dated today by the server's clock and
    // "|0" if not. A form without a row gives an empty string.
    QString stored(const QString& name, int province)
    {
        return db().value(QStringLiteral("SELECT CONCAT(HEX(PDFFile), '|', DATE(LastUpdate) = CURDATE()) FROM "
                                         "LegalForms WHERE PDFName = '%1' AND province = %2")
                              .arg(name)
                              .arg(province));
    }
    // The cache is keyed by the SHA-1 of the uncompressed form and holds the bytes compressed, so
    // they are unpacked before comparing. No row gives an empty string.
    QString cached(const QByteArray& bytes)
    {
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper();
        return db().value(QStringLiteral("SELECT HEX(UNCOMPRESS(file)) FROM legalform_cache WHERE file_hash = '%1'")
                              .arg(QString::fromLatin1(digest)));
    }
    // Upper case, to match what MySQL's HEX() returns.
    static QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

    ht::test::TestUpdateSigner signer;
    ht::test::FakeUpdateSource source;
    // Path without the leading slash -> signature of that file's bytes as SetUp left them.
    std::map<QString, QByteArray> signatures;
    // The updater is not handed this frame; a notice it sends is seen in the recorded calls.
    ht::test::RecordingHostFrame frame;
    QWidget window;
};

TEST_F(FormUpdaterTest, NewerFormsAreMarkedWrittenAndCounted)
{
    CFormUpdater updater(session, &window, source);
    updater.GetNewForms();
    const std::map<QString, bool> expected = {
        {QStringLiteral("ontario/Later"), false},           // received after the file's time
        {QStringLiteral("ontario/SameHalfSecond"), false},  // the same to within half a second
        {QStringLiteral("ontario/SameDay"), true},          // received that day, the file later that day
        {QStringLiteral("ontario/New Form"), true},         // not in the database
        {QStringLiteral("alberta/OtherProvince"), false},
    };
    // Equality also proves what is absent: the Quebec form, bad'name.pdf, notes.txt and the .sig
    // files give no item.
    EXPECT_EQ(expected, marks(updater));
    // The province without an id is not even listed.
    EXPECT_TRUE(source.requests.filter(QStringLiteral("quebec")).isEmpty())
        << source.requests.join(u'\n').toStdString();
    // The fake records the folder and then the password, so this pins both.
    EXPECT_TRUE(source.requests.contains(QStringLiteral("list /pub/legalforms/ontario Qirn")));

    updater.WriteForms();
    EXPECT_EQ(2, updater.written());
    // Writing a form clears its mark. The other three were never marked, so none is left.
    for (const CHECK& item : updater.items)
        EXPECT_FALSE(item.update) << item.name.toStdString();
    // A written form is dated the day it was received, not with the file's own time.
    EXPECT_EQ(hex(pdf("same day")) + QStringLiteral("|1"), stored(QStringLiteral("SameDay"), 1));
    EXPECT_EQ(hex(pdf("new")) + QStringLiteral("|1"), stored(QStringLiteral("New Form"), 1));
    EXPECT_EQ(hex("old later") + QStringLiteral("|0"), stored(QStringLiteral("Later"), 1));
    EXPECT_EQ(hex("old alberta") + QStringLiteral("|0"), stored(QStringLiteral("OtherProvince"), 4));
    // Four rows before and one new form make five: SameDay's row was replaced, not added to.
    EXPECT_EQ(QStringLiteral("5"), db().value(QStringLiteral("SELECT COUNT(*) FROM LegalForms")));
    EXPECT_EQ(hex(pdf("same day")), cached(pdf("same day")));
    EXPECT_EQ(hex(pdf("new")), cached(pdf("new")));
    // Only the forms written in this run reach the cache; the untouched rows are not added to it.
    EXPECT_EQ(QStringLiteral("2"), db().value(QStringLiteral("SELECT COUNT(*) FROM legalform_cache")));

    // One notice for the whole run, with the count, rather than one per form.
    EXPECT_EQ(QStringList{QStringLiteral("showNotification ") + CFormUpdater::writtenText(2)},
              frame.calls.filter(QStringLiteral("showNotification")));
    // Quebec, the hostile folder and the hostile file name are skipped and named.
    const QString told = prompts.texts().join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("\"quebec\""))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("never two dots together): ../etc"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("never two dots together): bad'name.pdf"))) << told.toStdString();
    // A skipped name is told to the user but is not a problem report, unlike a failed statement.
    EXPECT_TRUE(problemReports().isEmpty());
}

// Without a window no notice is sent, but what went wrong is told all the same.
TEST_F(FormUpdaterTest, WithoutAWindowNoNoticeIsSentButProblemsAreTold)
{
    CFormUpdater updater(session, nullptr, source);
    updater.GetNewForms();
    updater.WriteForms();
    EXPECT_EQ(2, updater.written());
    EXPECT_EQ(hex(pdf("new")) + QStringLiteral("|1"), stored(QStringLiteral("New Form"), 1));
    EXPECT_TRUE(frame.calls.isEmpty()) << frame.calls.join(u'\n').toStdString();
    // Without this check, two empty lists would compare equal below and the test would pass with
    // nothing told.
    ASSERT_FALSE(updater.problems().isEmpty());
    // Joined the same way on both sides, so it does not matter whether the problems came in one
    // prompt or several.
    EXPECT_EQ(updater.problems().join(QStringLiteral("\n\n")), prompts.texts().join(QStringLiteral("\n\n")));
}

// Covers a signature that does not match and one that is missing. Both forms are told, so refusing
// one does not end the run.
TEST_F(FormUpdaterTest, AFormNotSignedAsOursIsNotStored)
{
    QByteArray tampered = pdf("new");
    // Index 20 lies in the run of byte values: 9 bytes of header, 3 of name and a line feed put
    // value 0 at index 13, so value 7 is replaced here. The length stays the same and only the
    // signature can show the change.
    tampered[20] = 'X';
    source.ftp[kOntario][QStringLiteral("New Form.pdf")].bytes = tampered;
    // The fake now answers the request for this signature with a failed transfer, which is told as
    // a missing signature and does not stop the run as a failed form download does.
    source.ftp[kOntario].erase(QStringLiteral("SameDay.pdf.sig"));
    CFormUpdater updater(session, &window, source);
    updater.GetNewForms();
    updater.WriteForms();
    EXPECT_EQ(0, updater.written());
    EXPECT_EQ(QString(), stored(QStringLiteral("New Form"), 1));
    EXPECT_EQ(hex("old same day") + QStringLiteral("|0"), stored(QStringLiteral("SameDay"), 1));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM legalform_cache")));
    // A refused form keeps its mark, since it is still newer than what the database has.
    for (const CHECK& item : updater.items) {
        if (item.name == QLatin1String("New Form") || item.name == QLatin1String("SameDay")) {
            EXPECT_TRUE(item.update) << item.name.toStdString();
        }
    }
    EXPECT_TRUE(frame.calls.filter(QStringLiteral("showNotification")).isEmpty());
    const QString told = prompts.texts().join(u'\n');
    EXPECT_TRUE(
        told.contains(QStringLiteral("\"New Form\" (ontario)") + QStringLiteral(": its signature does not match")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"SameDay\" (ontario): it carries no signature"))) << told.toStdString();

    // Without a key no form is even fetched, and nothing is told.
    ht::update::setPublicKeyBase64(QByteArray());
    prompts.clear();
    // The first updater's downloads are recorded here too and would hide whether the second one
    // fetched anything.
    source.requests.clear();
    CFormUpdater keyless(session, &window, source);
    keyless.GetNewForms();
    keyless.WriteForms();
    EXPECT_EQ(0, keyless.written());
    EXPECT_TRUE(source.requests.filter(QStringLiteral("retrieve")).isEmpty())
        << source.requests.join(u'\n').toStdString();
    // Only texts about signatures are ruled out; the skipped province and names may still be told.
    EXPECT_TRUE(prompts.texts().filter(QStringLiteral("signature")).isEmpty());
}

// An older database gets the column, dated before any form: every form counts as old.
TEST_F(FormUpdaterTest, AMissingLastUpdateColumnIsAdded)
{
    db().exec(QStringLiteral("ALTER TABLE LegalForms DROP COLUMN LastUpdate"));
    CFormUpdater updater(session, &window, source);
    updater.GetNewForms();
    // Read before the column is changed back below, while it is still as the updater made it.
    const QString added =
        db().value(QStringLiteral("SELECT CONCAT(DATA_TYPE, ' ', COLUMN_DEFAULT) FROM information_schema.COLUMNS "
                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'legalforms' AND COLUMN_NAME = "
                                  "'LastUpdate'"));
    // Puts the column back as a DATETIME for the tests that follow, since SetUp refills the table
    // but does not rebuild it.
    db().exec(QStringLiteral("ALTER TABLE LegalForms MODIFY LastUpdate DATETIME NOT NULL"));
    // Looks for the date inside the text because servers differ in whether they report a default
    // with quotes around it.
    EXPECT_TRUE(added.startsWith(QStringLiteral("date ")) && added.contains(QStringLiteral("2005-01-01")))
        << added.toStdString();
    EXPECT_EQ(5u, updater.items.size());
    // Each file is from 2026 and so later than 2005-01-01, even Later and OtherProvince, which are
    // not marked in the other tests.
    for (const CHECK& item : updater.items)
        EXPECT_TRUE(item.update) << item.name.toStdString();
    EXPECT_TRUE(problemReports().isEmpty());
}

// The row and the cache entry of a form stand or fall together: the trigger lets the LegalForms
// statement through and fails only the cache's.
TEST_F(FormUpdaterTest, AFormWhoseStatementFailsIsLeftAsItWas)
{
    // The cache refuses the one form: its LegalForms row must not change either.
    const QByteArray digest = QCryptographicHash::hash(pdf("same day"), QCryptographicHash::Sha1).toHex().toUpper();
    // SQLSTATE 45000 is the general state for an error raised by a user's own SQL. The trigger
    // compares the cache key, so New Form still goes in.
    db().exec(QStringLiteral("CREATE TRIGGER refuse_form BEFORE INSERT ON legalform_cache FOR EACH ROW "
                             "IF NEW.file_hash = '%1' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; "
                             "END IF")
                  .arg(QString::fromLatin1(digest)));
    CFormUpdater updater(session, &window, source);
    updater.GetNewForms();
    updater.WriteForms();
    // Dropped before the checks, so that a failing check cannot leave it in the database.
    db().exec(QStringLiteral("DROP TRIGGER refuse_form"));

    EXPECT_EQ(1, updater.written());
    EXPECT_EQ(hex("old same day") + QStringLiteral("|0"), stored(QStringLiteral("SameDay"), 1));
    EXPECT_EQ(QString(), cached(pdf("same day")));
    EXPECT_EQ(hex(pdf("new")) + QStringLiteral("|1"), stored(QStringLiteral("New Form"), 1));
    // The rolled-back form stays marked, as nothing newer was stored for it.
    for (const CHECK& item : updater.items) {
        if (item.name == QLatin1String("SameDay")) {
            EXPECT_TRUE(item.update);
        }
    }
    EXPECT_EQ(QStringList{QStringLiteral("showNotification ") + CFormUpdater::writtenText(1)},
              frame.calls.filter(QStringLiteral("showNotification")));
    EXPECT_TRUE(prompts.texts().join(u'\n').contains(QStringLiteral("could not store the legal form \"SameDay\"")));
    // A refused statement is a fault of the database, so it is reported as well as told.
    EXPECT_EQ(1, problemReports().size());
}

TEST_F(FormUpdaterTest, TransferFailures)
{
    // The province list not had: no forms. An unknown host, a time-out or a
    // reset is kept quiet; any other failure is told.
    const struct {
        ht::update::Transfer::Outcome outcome;
        bool told;
    } listFailures[] = {{ht::update::Transfer::HostNotFound, false},
                        {ht::update::Transfer::TimedOut, false},
                        {ht::update::Transfer::Reset, false},
                        {ht::update::Transfer::Failed, true}};
    // Each round overwrites the outcome for the same path and uses a fresh updater, so no items or
    // problems carry over.
    for (const auto& c : listFailures) {
        SCOPED_TRACE(int(c.outcome));
        prompts.clear();
        source.failing[QStringLiteral("/legalforms/provinces.txt")] = c.outcome;
        CFormUpdater updater(session, &window, source);
        updater.GetNewForms();
        EXPECT_TRUE(updater.items.empty());
        // Joining and splitting again without empty parts gives the same lines however the prompts
        // were divided, and an empty list when nothing was shown.
        EXPECT_EQ(c.told ? QStringList{QStringLiteral("the test made it fail: Error updating legalforms: Error 98")}
                         : QStringList(),
                  prompts.texts().join(u'\n').split(u'\n', Qt::SkipEmptyParts));
    }
    prompts.clear();
    // A province whose listing fails ends the listing; what was found stays.
    source.failing.clear();
    // The key is a folder, so only Alberta's listing fails; the province list and Ontario's
    // listing work again.
    source.failing[kAlberta] = ht::update::Transfer::Failed;
    {
        CFormUpdater updater(session, &window, source);
        updater.GetNewForms();
        // Ontario's four: Later, New Form, SameDay and SameHalfSecond.
        EXPECT_EQ(4u, updater.items.size());
        // The transfer's own error text, then the step's code.
        EXPECT_TRUE(prompts.texts().join(u'\n').split(u'\n').contains(
            QStringLiteral("the test made it fail: Error updating legalforms: Error 98")))
            << prompts.texts().join(u'\n').toStdString();
    }
    // A download that fails ends the writing; forms written before it stay. It
    // is told without a window too.
    prompts.clear();
    source.failing.clear();
    // The key must match the path as the updater asks for it, without a leading slash; with one,
    // nothing would fail.
    source.failing[QStringLiteral("pub/legalforms/ontario/SameDay.pdf")] = ht::update::Transfer::Failed;
    {
        CFormUpdater updater(session, nullptr, source);
        updater.GetNewForms();
        updater.WriteForms();
        // The fake lists names in sorted order, so New Form comes before SameDay and is already
        // written when that download fails.
        EXPECT_EQ(1, updater.written());
        EXPECT_TRUE(
            prompts.texts().join(u'\n').split(u'\n').contains(QStringLiteral("the test made it fail: Error 115")))
            << prompts.texts().join(u'\n').toStdString();
    }
}

}  // namespace
