/*
 * Checks the FTP client against a server run by the test itself: listing a folder, retrieving a
 * file, reading its time, and the ways each can fail. A test fills a LocalFtpServer, points a
 * client at its url() and compares the results, and often also the commands the server received.
 * Each result carries ok and error beside its value, and the failure tests check that the value
 * stays empty and that a reason is given.
 */
#include "platform/ftp_client.h"
#include "tests/support/local_ftp_server.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Only the password is set. The user name and the time-out keep the defaults of Login, and the
// USER command checked below shows that this name is anonymous.
ht::FtpClient::Login anonymous(const QString& password = QStringLiteral("Qirn"))
{
    ht::FtpClient::Login login;
    login.password = password;
    return login;
}

// Every byte value, line ends of both kinds among them: a text transfer would change them.
QByteArray everyByte()
{
    // Seven bytes of text and then all 256 values make 263 bytes. The limits of 1000 and 100 used
    // further down lie on either side of that.
    QByteArray bytes = "a\r\nb\nc\r";
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

TEST(FtpClient, NamesOfAFolderMatchThePatternAnonymously)
{
    ht::test::LocalFtpServer server;
    // Only N4 and N5 fit both the folder and the pattern: readme.txt has another ending, N1 lies
    // one folder deeper, and RTB-1 is in another folder.
    server.addFile(QStringLiteral("pub/legalforms/ON/N4.pdf"), "%PDF n4");
    server.addFile(QStringLiteral("pub/legalforms/ON/N5 notice.pdf"), "%PDF n5");
    server.addFile(QStringLiteral("pub/legalforms/ON/readme.txt"), "text");
    server.addFile(QStringLiteral("pub/legalforms/ON/old/N1.pdf"), "%PDF n1");
    server.addFile(QStringLiteral("pub/legalforms/BC/RTB-1.pdf"), "%PDF bc");
    const ht::FtpClient client(server.url(), anonymous());

    const ht::FtpClient::Names pdfs = client.names(QStringLiteral("/pub/legalforms/ON"), QStringLiteral("*.pdf"));
    ASSERT_TRUE(pdfs.ok) << pdfs.error.toStdString();
    EXPECT_EQ(QStringList({QStringLiteral("N4.pdf"), QStringLiteral("N5 notice.pdf")}), pdfs.names);
    // Taken before the next listing, so the single NLST below belongs to the first call alone.
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("USER anonymous")));
    EXPECT_TRUE(commands.contains(QStringLiteral("PASS Qirn")));
    EXPECT_TRUE(commands.contains(QStringLiteral("PASV"))) << commands.join(u'|').toStdString();
    EXPECT_TRUE(commands.filter(QStringLiteral("NLST")).size() == 1) << commands.join(u'|').toStdString();

    // No leading slash, but a trailing one: both spellings name the same folder. Without a pattern
    // the three files directly in it are given, and N1.pdf in its subfolder is not.
    const ht::FtpClient::Names all = client.names(QStringLiteral("pub/legalforms/ON/"));
    ASSERT_TRUE(all.ok) << all.error.toStdString();
    EXPECT_EQ(3, all.names.size());
    EXPECT_TRUE(all.names.contains(QStringLiteral("readme.txt")));

    // A folder that is not there is a failure with a reason, not an empty list that is ok.
    const ht::FtpClient::Names missing = client.names(QStringLiteral("pub/legalforms/QC"), QStringLiteral("*.pdf"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_TRUE(missing.names.isEmpty());
}

TEST(FtpClient, RetrieveIsBinaryAndWhole)
{
    // This server is given its own password, and the client has to log in with the same one.
    ht::test::LocalFtpServer server(QStringLiteral("qirn"));
    server.addFile(QStringLiteral("pub/reports/Rent Roll/rent roll.htr"), everyByte());
    const ht::FtpClient client(server.url(), anonymous(QStringLiteral("qirn")));

    const ht::FtpClient::Download download = client.retrieve(QStringLiteral("pub/reports/Rent Roll/rent roll.htr"));
    ASSERT_TRUE(download.ok) << download.error.toStdString();
    EXPECT_EQ(everyByte(), download.bytes);
    EXPECT_FALSE(download.tooLarge);
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("TYPE I"))) << commands.join(u'|').toStdString();
    // The bare name follows RETR, blanks included; the folder is not part of that command.
    EXPECT_TRUE(commands.contains(QStringLiteral("RETR rent roll.htr"))) << commands.join(u'|').toStdString();

    // The file's exact size is within a limit of that size.
    EXPECT_TRUE(client.retrieve(QStringLiteral("/pub/reports/Rent Roll/rent roll.htr"), everyByte().size()).ok);
}

TEST(FtpClient, ModifiedIsTheServersTimeInUtc)
{
    ht::test::LocalFtpServer server;
    const QDateTime when(QDate(2026, 3, 14), QTime(15, 9, 26), Qt::UTC);
    server.addFile(QStringLiteral("pub/legalforms/ON/N4.pdf"), "%PDF", when);
    // Added without a time, so the file exists but the server has no time to tell for it. The loop
    // below expects the same failure as for N6.pdf, which does not exist.
    server.addFile(QStringLiteral("pub/legalforms/ON/N5.pdf"), "%PDF");
    const ht::FtpClient client(server.url(), anonymous());

    const ht::FtpClient::Time time = client.modified(QStringLiteral("/pub/legalforms/ON/N4.pdf"));
    ASSERT_TRUE(time.ok) << time.error.toStdString();
    EXPECT_EQ(when, time.modified);
    // Checked apart from the value, since two QDateTimes are equal when they mean the same moment,
    // even if one is in local time.
    EXPECT_EQ(Qt::UTC, time.modified.timeSpec());
    EXPECT_TRUE(server.commands().contains(QStringLiteral("MDTM N4.pdf")));

    for (const char* path : {"pub/legalforms/ON/N5.pdf", "pub/legalforms/ON/N6.pdf"}) {
        SCOPED_TRACE(path);
        const ht::FtpClient::Time none = client.modified(QString::fromLatin1(path));
        EXPECT_FALSE(none.ok);
        EXPECT_FALSE(none.modified.isValid());
        EXPECT_FALSE(none.error.isEmpty());
    }
}

TEST(FtpClient, AFailedRetrieveKeepsNothing)
{
    const QByteArray bytes = everyByte();
    // The file is 263 bytes long, so a limit of 1000 leaves room and one of 100 does not. If the
    // server answers SIZE, the excess can be known before the transfer; if not, it shows only
    // while bytes arrive. Both must end with tooLarge set, and a dropped transfer with it clear.
    const struct {
        const char* what;
        const char* password;
        const char* path;
        qint64 limit;
        bool sizeAnswered;
        bool tooLarge;
    } cases[] = {
        {"wrong password", "guest@", "pub/f.bin", 1000, true, false},
        {"no such file", "Qirn", "pub/g.bin", 1000, true, false},
        {"dropped half-way", "Qirn", "pub/dropped.bin", 1000, true, false},
        {"dropped half-way, size unknown", "Qirn", "pub/dropped.bin", 1000, false, false},
        {"larger than announced limit", "Qirn", "pub/f.bin", 100, true, true},
        {"larger than the limit, size unknown", "Qirn", "pub/f.bin", 100, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case, so settings such as answerSize do not carry over.
        ht::test::LocalFtpServer server;
        server.addFile(QStringLiteral("pub/f.bin"), bytes);
        server.addFile(QStringLiteral("pub/dropped.bin"), bytes);
        server.dropMidTransfer(QStringLiteral("pub/dropped.bin"));
        server.answerSize(c.sizeAnswered);
        const ht::FtpClient client(server.url(), anonymous(QString::fromLatin1(c.password)));
        const ht::FtpClient::Download download = client.retrieve(QString::fromLatin1(c.path), c.limit);
        EXPECT_FALSE(download.ok);
        // Bytes that had arrived before the failure must not be handed out, or half a file could
        // pass for a whole one.
        EXPECT_TRUE(download.bytes.isEmpty());
        EXPECT_FALSE(download.error.isEmpty());
        EXPECT_EQ(c.tooLarge, download.tooLarge);
        EXPECT_FALSE(download.hostNotFound);
    }
}

TEST(FtpClient, OtherSchemesAbsentAndSilentServersFailInTime)
{
    QString closedUrl;
    {
        // The server is gone at the end of the block, which leaves an address where nothing
        // listens.
        ht::test::LocalFtpServer closed;
        closedUrl = closed.url();
    }
    for (const QString& url : {QStringLiteral("http://127.0.0.1:1"), closedUrl}) {
        SCOPED_TRACE(url.toStdString());
        const ht::FtpClient client(url, anonymous());
        EXPECT_FALSE(client.retrieve(QStringLiteral("pub/f.bin")).ok);
        EXPECT_FALSE(client.names(QStringLiteral("pub")).ok);
    }
    // The ending .invalid is reserved and never resolves, so this fails at the name lookup and not
    // at the connection.
    const ht::FtpClient::Download unnamed =
        ht::FtpClient(QStringLiteral("ftp://no-such-host.invalid"), anonymous()).retrieve(QStringLiteral("f"));
    EXPECT_FALSE(unnamed.ok);
    EXPECT_TRUE(unnamed.hostNotFound) << unnamed.error.toStdString();

    ht::test::LocalFtpServer silent;
    silent.addFile(QStringLiteral("pub/f.bin"), "bytes");
    // The server takes the connection but does not answer, so only the client's own time-out can
    // end the call.
    silent.staySilent(true);
    ht::FtpClient::Login login = anonymous();
    login.timeoutMs = 300;
    const ht::FtpClient client(silent.url(), login);
    QElapsedTimer timer;
    timer.start();
    const ht::FtpClient::Download late = client.retrieve(QStringLiteral("pub/f.bin"));
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.timedOut) << late.error.toStdString();
    // A time-out must not also be told as a dropped connection.
    EXPECT_FALSE(late.reset);
    EXPECT_FALSE(client.names(QStringLiteral("pub")).ok);
    EXPECT_FALSE(client.modified(QStringLiteral("pub/f.bin")).ok);
    // Three calls of 0.3 s each; far below the limit of one call's default minute.
    EXPECT_LT(timer.elapsed(), 30000);
}

}  // namespace
