// The data server as the viewer meets it, through raw sockets and through
// ReportDataClient: the token, the framing of commands, each command's reply,
// links handed to the frame, and where the server listens.

#include "core/db/connection_turn.h"
#include "modules/Reports/client/report_data_client.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_connection.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/server/report_server_instance.h"
#include "core/modules/startup_exports.h"
#include "modules/Reports/server/server_command.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "platform/settings_store.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>
#include <memory>

namespace {

using ht::reports::CReportSocket;

using reports::test::pumpEventsUntil;

// Runs a real server on the local machine for each test, with a session, an issued token and one
// report, number 31. Tests talk to it through a raw socket when the exact bytes matter, and
// through ReportDataClient when only the reply does. The server object is created on the test's
// own thread, so waiting has to pump events as well as read, or the server could not get its turn.
class ReportServerTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        ReportsSessionTest::SetUp();
        // Storing 0 keeps the tests off a fixed port; they ask serverPort() for the number really
        // in use.
        ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), CReportSocket::portSetting(), 0);
        server = std::make_unique<CReportSocket>();
        ASSERT_TRUE(server->start());
        // Commands that read data need the session, and connections need the token, so both are in
        // place before a test connects.
        server->setSession(&session);
        token = server->issueToken();
        sql("DELETE FROM reports");
        sql("INSERT INTO reports (ID, Name, IndividualRecord) VALUES (31, 'Rent Roll', 4)");
    }

    void TearDown() override
    {
        // The server holds a pointer to the fixture's session, so it has to go before the base
        // class takes the session down.
        server.reset();
        ReportsSessionTest::TearDown();
    }

    // A raw connection that has shown its token and read the answer.
    std::unique_ptr<QTcpSocket> admitted()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), server->serverPort());
        EXPECT_TRUE(socket->waitForConnected(5000));
        // Byte 4 ends a command; without it the server would go on waiting for the rest of the
        // token.
        socket->write(QStringLiteral("token %1\x04").arg(token).toUtf8());
        // Reading the token's answer here keeps it out of the replies that a test counts later.
        EXPECT_EQ(1, readDatasets(*socket, 1).count("</dataset>"));
        return socket;
    }

    // Everything the server sends until `count` datasets have come, then
    // whatever more comes within a short wait.
    static QByteArray readDatasets(QTcpSocket& socket, int count)
    {
        QByteArray bytes;
        // Short waits of 5 ms alternate with event handling until enough closing tags are in. On a
        // timeout the bytes so far are returned, and the caller's count shows the shortage.
        pumpEventsUntil(10000, [&] {
            socket.waitForReadyRead(5);
            bytes += socket.readAll();
            return bytes.count("</dataset>") >= count;
        });
        // The condition is never true, so this runs its full 150 ms. A reply too many is thereby
        // caught instead of being left unread.
        pumpEventsUntil(150, [&] {
            socket.waitForReadyRead(5);
            bytes += socket.readAll();
            return false;
        });
        return bytes;
    }

    std::unique_ptr<ReportDataClient> connectedClient()
    {
        auto client = std::make_unique<ReportDataClient>();
        // A failed connection marks the test as failed but still returns the client, since a
        // function with a result cannot use the asserting form.
        EXPECT_TRUE(client->connectTo(QStringLiteral("127.0.0.1"), server->serverPort(), token).has_value());
        return client;
    }

    // Records calls made on the host frame as text, such as "openLink habitrack:tenant/12", for
    // the link test to compare.
    ht::test::RecordingHostFrame frame;
    std::unique_ptr<CReportSocket> server;
    QString token;
};

// Returns the text of the first element with this name in a reply, or a marker when there is none,
// so that an absent element differs from an empty one.
QString valueIn(const QString& dataset, const QString& element)
{
    // The space after the name keeps a search for "n" from stopping at a longer name that begins
    // with n.
    const qsizetype start = dataset.indexOf(QLatin1Char('<') + element + QLatin1Char(' '));
    if (start < 0)
        return QStringLiteral("<absent>");
    // The 9 is the length of the CDATA opening, so the position is that of the first character of
    // the value.
    const qsizetype open = dataset.indexOf(QLatin1String("<![CDATA["), start) + 9;
    return dataset.mid(open, dataset.indexOf(QLatin1String("]]>"), open) - open);
}

// The server has to collect bytes until the end byte, whatever blocks they come in. "sel" followed
// by "ect 1 AS n" and the end byte is one command with one reply, while one block may hold two
// commands. An unknown word and an update get no reply at all, so the next command's reply comes
// first.
TEST_F(ReportServerTest, CommandsAreCutAtTheirEndByteAndEachRunsOnceInOrder)
{
    const struct {
        const char* what;
        // The halves of the cut character carry explicit lengths, 9 and 8 bytes. The letter is the
        // UTF-8 pair D0 9A, so decoding each block by itself would spoil it; the bytes must be
        // joined first.
        std::vector<QByteArray> blocks;
        std::vector<const char*> replies;  // "params", or the value of column n of a result
    } cases[] = {
        {"split", {"sel", "ect 1 AS n\x04"}, {"1"}},
        {"two in one block", {"break\x04select 2 AS n\x04"}, {"params", "2"}},
        {"trimmed, any case", {"  BREAK\x04"}, {"params"}},
        {"unknown word", {"xbreak\x04select 3 AS n\x04"}, {"3"}},
        {"an update is not run", {"update reports set Name='Changed' where ID=31\x04select Name AS n FROM reports\x04"},
         {"Rent Roll"}},
        {"a character cut in two", {QByteArray("select '\xd0", 9), QByteArray("\x9a' AS n\x04", 8)}, {"К"}},
        {"three reads, two commands", {"select 4 AS n\x04sel", "ect 5 AS n\x04", "break\x04"}, {"4", "5", "params"}},
    };
    for (const auto& c : cases) {
        const auto socket = admitted();
        for (const QByteArray& block : c.blocks) {
            socket->write(block);
            socket->flush();
            // Sending a block and then letting 30 ms pass gives the server the chance to read it
            // before the next one comes.
            pumpEventsUntil(30, {});
        }
        const QString bytes = QString::fromUtf8(readDatasets(*socket, int(c.replies.size())));
        const QStringList datasets = bytes.split(QStringLiteral("</dataset>"), Qt::SkipEmptyParts);
        // This must stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(c.replies.size(), size_t(datasets.size())) << c.what << "\n" << bytes.toStdString();
        for (size_t i = 0; i < c.replies.size(); ++i) {
            const QString expected = QString::fromUtf8(c.replies[i]);
            if (expected == QLatin1String("params"))
                EXPECT_TRUE(datasets[qsizetype(i)].contains(QLatin1String("<dataset rows='1' version='2'"))) << c.what;
            else
                EXPECT_EQ(expected, valueIn(datasets[qsizetype(i)], QStringLiteral("n"))) << c.what;
        }
    }
    // The reply already showed the old name; reading the table directly confirms that the update
    // never reached it.
    EXPECT_EQ(QStringLiteral("Rent Roll"), value("SELECT Name FROM reports WHERE ID=31"));
}

// The first command has to be a valid token. A wrong one, an empty one and an ordinary command all
// end the connection without a byte of reply.
TEST_F(ReportServerTest, AConnectionWithoutAnIssuedTokenIsClosedUnanswered)
{
    for (const char* first : {"token wrong\x04", "break\x04", "token \x04", "select 1\x04"}) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server->serverPort());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(first);
        // On an admitted connection this command gets an answer, so silence shows that nothing
        // after the failed first command was run.
        socket.write("break\x04");
        QByteArray bytes;
        pumpEventsUntil(3000, [&] {
            socket.waitForReadyRead(5);
            bytes += socket.readAll();
            // Waiting for the state to change, not for data, ends the loop as soon as the server
            // closes; otherwise it gives up after 3 seconds.
            return socket.state() != QAbstractSocket::ConnectedState;
        });
        EXPECT_TRUE(bytes.isEmpty()) << first;
        EXPECT_NE(QAbstractSocket::ConnectedState, socket.state()) << first;
    }
}

TEST_F(ReportServerTest, TheClientReadsLongRepliesWholeAndSeesRowsChangedBetweenTwoRuns)
{
    // The option is switched on because repeating a query is the case in question: the second run
    // of the same text must still show the changed row.
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("1");
    const auto client = connectedClient();
    // The letter takes two bytes in UTF-8, so the value alone is 8194 bytes, and the client must
    // join whatever parts it arrives in without cutting a letter.
    const std::optional<QString> longReply = client->request(QStringLiteral("SELECT REPEAT('ж', 4097) AS n"));
    ASSERT_TRUE(longReply);
    EXPECT_EQ(QString(4097, QChar(0x436)), valueIn(*longReply, QStringLiteral("n")));

    const QString select = QStringLiteral("SELECT Name AS n FROM reports WHERE ID = 31");
    EXPECT_EQ(QStringLiteral("Rent Roll"), valueIn(client->request(select).value_or(QString()), QStringLiteral("n")));
    // The change is made beside the server, which gets no notice of it.
    sql("UPDATE reports SET Name = 'Rent Roll 2' WHERE ID = 31");
    EXPECT_EQ(QStringLiteral("Rent Roll 2"), valueIn(client->request(select).value_or(QString()), QStringLiteral("n")));
}

// The reply lists the variables as they stand after the command. A readable date is kept and "abc"
// is dropped; "Report Name= X " comes back trimmed and under Report_Name, as an element name
// cannot hold a space.
TEST_F(ReportServerTest, SetHtVariablesTakesDatesWrittenAsDaysAndDropsDirectPrint)
{
    // Set beforehand, so that its absence from both the reply and the stored variables proves a
    // removal.
    ht::reports::ReportVariables::instance().set(QStringLiteral("HT_DirectPrint"), QStringLiteral("1"));
    const auto client = connectedClient();
    const QString reply = client->request(QStringLiteral("set ht variables;HT_Date_As_Of=2014-05-31;HT_Date_Bad=abc;"
                                                         "Report Name= X ;x_HT_Date=2014-01-01"))
                              .value_or(QString());
    EXPECT_EQ(QStringLiteral("2014-05-31"), valueIn(reply, QStringLiteral("HT_Date_As_Of")));
    EXPECT_EQ(QStringLiteral("X"), valueIn(reply, QStringLiteral("Report_Name")));
    EXPECT_EQ(QStringLiteral("<absent>"), valueIn(reply, QStringLiteral("HT_Date_Bad")));
    EXPECT_EQ(QStringLiteral("<absent>"), valueIn(reply, QStringLiteral("x_HT_Date")));
    EXPECT_EQ(QStringLiteral("<absent>"), valueIn(reply, QStringLiteral("HT_DirectPrint")));
    // Looking up a value finds only the first element, so a variable written twice would show only
    // in this count.
    EXPECT_EQ(1, reply.count(QStringLiteral("<HT_Date_As_Of ")));
    EXPECT_EQ(0u, ht::reports::ReportVariables::instance().snapshot().count(QStringLiteral("HT_DirectPrint")));
}

// Unlike the request parser, this splitter keeps empty pieces: "a=1;;b=2;" gives three, the middle
// one empty. A semicolon at the very end adds none.
TEST(ReportVariablePiecesTest, PiecesKeepEmptiesAndStopAtALongOne)
{
    const QString long499(499, QLatin1Char('a'));
    // One character decides: a piece of 499 is taken and reading goes on to "y", while one of 500
    // is left out together with everything after it.
    const QString long500(500, QLatin1Char('a'));
    const struct {
        QString rest;
        QStringList pieces;
    } cases[] = {
        {QStringLiteral("a=1;;b=2;"), {"a=1", "", "b=2"}},
        {QStringLiteral("a=1;b"), {"a=1", "b"}},
        {QString(), {}},
        {QStringLiteral("x;") + long499 + QStringLiteral(";y"), {"x", long499, "y"}},
        {QStringLiteral("x;") + long500 + QStringLiteral(";y"), {"x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pieces, ht::reports::SplitText(c.rest)) << c.rest.left(20).toStdString();
}

// The client gets an ordinary one-row dataset as its answer, and the link itself goes to the
// frame.
TEST_F(ReportServerTest, AHabitrackCommandGoesToTheFrameOnTheUiThread)
{
    const auto client = connectedClient();
    const std::optional<QString> reply = client->request(QStringLiteral("habitrack:tenant/12"));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->contains(QLatin1String("<dataset rows='1'")));
    // The reply does not promise that the frame has been called yet, so events are pumped until
    // the call shows up.
    pumpEventsUntil(3000, [&] { return !frame.calls.isEmpty(); });
    EXPECT_EQ(QStringList{"openLink habitrack:tenant/12"}, frame.calls);
}

TEST_F(ReportServerTest, AConnectionMadeBeforeTheSessionCameGetsItForItsCommands)
{
    // Taking the session away before connecting sets up a viewer that is faster than the log-in.
    server->setSession(nullptr);
    const auto client = connectedClient();
    // Without a session the select is still answered, with a dataset of no rows, and the
    // connection stays usable for the next command.
    EXPECT_TRUE(client->request(QStringLiteral("select 7 AS n"))->contains(QLatin1String("rows='0'")));
    server->setSession(&session);
    EXPECT_EQ(QStringLiteral("7"), valueIn(client->request(QStringLiteral("select 7 AS n")).value_or(QString()),
                                           QStringLiteral("n")));
}

// The fake_data statement sets session variables on the database connection and then reads the
// accounts between them. Range 1 to 3 must give ",1,2,3" each time, although a second viewer keeps
// setting the same variables to 4 and 5. If the two could mix, some rounds would list other
// accounts.
TEST_F(ReportServerTest, FakeDataSeesItsOwnAccountsWhateverAnotherConnectionRunsMeanwhile)
{
    sql("DELETE FROM chartofaccounts");
    sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description, CompanyID, ListID) VALUES"
        " (1, '1000', 'a', '', 0, 0), (2, '1100', 'b', '', 0, 0), (3, '1200', 'c', '', 0, 0),"
        " (4, '5000', 'd', '', 0, 0), (5, '5100', 'e', '', 0, 0)");
    const QString fakeData = QStringLiteral("select 'fake_data', @account:=1, @accountend:=3, @accountcompanyid:=0");
    QStringList seen;
    std::atomic<bool> done{false};
    // Read on this thread, so the two viewer threads need only the number and never touch the
    // server object.
    const quint16 port = server->serverPort();
    // Another viewer keeps moving the connection's @account variables.
    std::unique_ptr<QThread> other(QThread::create([&] {
        // Each client is built inside the thread that uses it, because a Qt socket belongs to the
        // thread that created it.
        ReportDataClient client;
        if (!client.connectTo(QStringLiteral("127.0.0.1"), port, token))
            return;
        while (!done)
            client.request(QStringLiteral("select @account:=4 AS a, @accountend:=5 AS e"));
    }));
    std::unique_ptr<QThread> viewer(QThread::create([&] {
        ReportDataClient client;
        if (client.connectTo(QStringLiteral("127.0.0.1"), port, token))
            for (int round = 0; round < 40; ++round)
                seen << valueIn(client.request(fakeData).value_or(QString()), QStringLiteral("allmyaccounts"));
        // Set even when the connection failed; otherwise the other viewer would loop without end.
        done = true;
    }));
    other->start();
    viewer->start();
    // The server needs this thread's events while the viewers run, so joining them with a plain
    // wait would stall all three.
    pumpEventsUntil(60000, [&] { return viewer->isFinished() && other->isFinished(); });
    // Only a finished viewer has stopped writing to the list, so it must not be read before this
    // check.
    ASSERT_TRUE(viewer->isFinished());
    // The list must hold all 40 rounds: a failed request would leave the absent marker in it, and
    // a failed connection would leave it empty.
    EXPECT_EQ(QStringList(40, QStringLiteral(",1,2,3")), seen);
}

// While 31 commands run at once, a 32nd waits for a free place and runs as soon as one of them ends.
TEST_F(ReportServerTest, AThirtySecondCommandAtOnceWaitsUntilOneEnds)
{
    std::vector<std::unique_ptr<QTcpSocket>> busy;
    // Every connection is admitted before the turn is taken, so the token exchange cannot be what
    // fills or blocks the places.
    for (int i = 0; i < CReportSocket::kMaxRunningCommands; ++i)
        busy.push_back(admitted());
    const auto last = admitted();
    // Reads for the whole time given, even after data has come, which makes it fit for showing
    // that nothing arrives.
    auto readFor = [](QTcpSocket& socket, int milliseconds) {
        QByteArray bytes;
        pumpEventsUntil(milliseconds, [&] {
            socket.waitForReadyRead(5);
            bytes += socket.readAll();
            return false;
        });
        return bytes;
    };
    {
        // Each statement takes its place, then waits for the connection's turn, which the test holds.
        const ht::ConnectionTurn turn;
        for (size_t i = 0; i < busy.size(); ++i) {
            // Each connection asks for its own number, so a reply sent to the wrong one would be
            // noticed at the end.
            busy[i]->write(QStringLiteral("select %1 AS n\x04").arg(i).toUtf8());
            busy[i]->flush();
        }
        // The waiting command may be sent only after all places are taken; sent earlier, it could
        // find one free and be answered at once.
        pumpEventsUntil(10000, [&] { return server->commandSlots().available() == 0; });
        EXPECT_EQ(0, server->commandSlots().available());
        // "break" needs no turn: only the want of a place keeps it from its answer.
        last->write("break\x04");
        last->flush();
        EXPECT_EQ(0, readFor(*last, 1500).count("</dataset>"));
    }
    // Leaving the block gave back the turn, so the held statements finish and free their places,
    // and the waiting command gets its single answer.
    EXPECT_EQ(1, readDatasets(*last, 1).count("</dataset>"));
    for (size_t i = 0; i < busy.size(); ++i)
        EXPECT_EQ(QString::number(i), valueIn(QString::fromUtf8(readDatasets(*busy[i], 1)), QStringLiteral("n"))) << i;
}

TEST_F(ReportServerTest, WhereTheServerListens)
{
    const QString options = ht::SettingsStore::optionsKey();
    // With no stored port the server falls back on its usual one, which is the case wanted here.
    ht::SettingsStore::remove(options, CReportSocket::portSetting());
    // Whoever holds the usual port, ours is another one.
    QTcpServer holder;
    // The result is not checked: if listening fails because another program has the port, the port
    // is taken all the same.
    holder.listen(QHostAddress(QHostAddress::LocalHost), CReportSocket::kDefaultPort);
    CReportSocket usual;
    ASSERT_TRUE(usual.start());
    EXPECT_NE(CReportSocket::kDefaultPort, usual.serverPort());
    EXPECT_NE(0, usual.serverPort());
    // Even on a substitute port the server stays on the loopback address, out of reach of other
    // machines.
    EXPECT_EQ(QHostAddress(QHostAddress::LocalHost), usual.serverAddress());

    // This setting moves the server off the loopback default, with a port from 33000 to 49999.
    ht::SettingsStore::writeDword(options, QStringLiteral("Use External IP"), 1);
    CReportSocket external;
    ASSERT_TRUE(external.start());
    EXPECT_GE(external.serverPort(), 33000);
    EXPECT_LE(external.serverPort(), 49999);
    // The address differs from machine to machine, so only its being IPv4 can be checked.
    EXPECT_EQ(QAbstractSocket::IPv4Protocol, external.serverAddress().protocol());
}

// A port another program holds cannot take the socket: that is told as the
// set-up failure that a restart usually mends, with the system's error number.
TEST_F(ReportServerTest, APortAnotherProgramHoldsIsToldAsError5008)
{
    QTcpServer holder;
    // Port 0 lets the system pick a free port, which the holder then occupies for the whole test.
    ASSERT_TRUE(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
    // A port named in the settings is binding: unlike the usual port, it is not swapped for
    // another when it is taken.
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), CReportSocket::portSetting(), holder.serverPort());
    prompts.clear();
    CReportSocket blocked;
    EXPECT_FALSE(blocked.start());
    // The number after "5008." comes from the platform's own constant, since its value differs
    // between systems.
    EXPECT_EQ(QStringList{QStringLiteral("There has been a problem setting up the reporting system; generally, the "
                                         "easiest fix is to restart your computer.\n\nIf this does not work please "
                                         "contact Habitrack Software technical support to resolve this issue. Error "
                                         "5008.%1")
                              .arg(EADDRINUSE)},
              prompts.texts());
}

// A viewer's connection that refuses the writes `refused` names (by their
// order, from 1; 0 refuses every one) and takes the others whole.
class RefusingViewer : public QIODevice {
public:
    explicit RefusingViewer(int refused) : m_refused(refused)
    {
        // A QIODevice passes writes on only while it is open, and the error text set next is what
        // the user should be told.
        open(QIODevice::WriteOnly);
        setErrorString(QStringLiteral("Connection reset by peer"));
    }
    QByteArray taken;

protected:
    // The base class requires this function; the device is write-only, so it has nothing to give.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // Counting comes before the test, so the first write is number 1. A refused write counts
        // too, which keeps the later numbers in step.
        ++m_writes;
        // A negative number matches neither condition, so a viewer made with -1 takes everything.
        if (m_refused == 0 || m_writes == m_refused)
            return -1;
        taken.append(data, size);
        return size;
    }

private:
    int m_refused;
    int m_writes = 0;
};

// A reply the viewer cannot take is told once, and the chunks after a
// refused one are still handed over.
TEST_F(ReportServerTest, AReplyTheViewerCannotTakeIsToldAndTheRemainingChunksAreSent)
{
    constexpr int chunk = ht::reports::CClientSocket::kChunkBytes;
    QByteArray reply;
    // A different letter for each full chunk shows from the taken bytes which one is missing.
    for (char part : {'a', 'b', 'c', 'd'})
        reply += QByteArray(chunk, part);
    // The short tail makes a fifth write. Refusing number 2 therefore loses only the b's, refusing
    // number 5 loses only "end", and refusing all loses everything but still gives a single
    // message.
    reply += "end";
    const QString told = QStringLiteral("Connection reset by peer");
    const struct {
        int refused;
        QByteArray taken;
    } cases[] = {
        {2, QByteArray(chunk, 'a') + QByteArray(chunk, 'c') + QByteArray(chunk, 'd') + "end"},
        {5, reply.left(4 * chunk)},
        {0, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        prompts.clear();
        RefusingViewer viewer(c.refused);
        EXPECT_FALSE(ht::reports::SendInChunks(viewer, reply));
        EXPECT_EQ(c.taken, viewer.taken);
        EXPECT_EQ(QStringList{told}, prompts.texts());
    }
    // A reply taken whole is not told.
    prompts.clear();
    RefusingViewer taking(-1);
    EXPECT_TRUE(ht::reports::SendInChunks(taking, reply));
    EXPECT_EQ(reply, taking.taken);
    EXPECT_EQ(QStringList(), prompts.texts());
}

}  // namespace

namespace {

HT_MODULE_EXPORT int OnStartupBlock(DBPERM* session, QWidget* mainWindow);
HT_MODULE_EXPORT unsigned OnStartupThread(STARTUP_BLOCK* block);

using ReportStartupTest = reports::test::ReportsSessionTest;

// Start-up happens in two steps: the block call makes the server listen, and the thread call hands
// over the session in round 5 only. Viewers can therefore connect before there is a session for
// their commands.
TEST_F(ReportStartupTest, StartUpListensAndRoundFiveHandsTheSessionToTheServer)
{
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), CReportSocket::portSetting(), 0);
    EXPECT_EQ(0, OnStartupBlock(&session, nullptr));
    // The server is the module's shared one, not the test's own, so it is neither created nor
    // deleted here.
    CReportSocket* server = ht::reports::reportServer();
    ASSERT_NE(nullptr, server);
    EXPECT_TRUE(server->isListening());
    // The third value is the round; in round 4 the call must leave the server without a session.
    STARTUP_BLOCK early{&session, nullptr, 4};
    OnStartupThread(&early);
    EXPECT_EQ(nullptr, server->session());
    STARTUP_BLOCK last{&session, nullptr, 5};
    EXPECT_EQ(1u, OnStartupThread(&last));
    EXPECT_EQ(&session, server->session());

    ReportDataClient client;
    ASSERT_TRUE(client.connectTo(QStringLiteral("127.0.0.1"), server->serverPort(), server->issueToken()));
    // The value stands in a CDATA section, so "[8]" matches its opening bracket, the 8 and the
    // first closing bracket.
    EXPECT_TRUE(client.request(QStringLiteral("select 8 AS n")).value_or(QString()).contains(QLatin1String("[8]")));
    // The shared server must not keep a pointer to the fixture's session once the test is over.
    server->setSession(nullptr);
}

}  // namespace
