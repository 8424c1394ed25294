/*
 * Checks the HTTP client against servers on the local machine: form posts, limited answers,
 * downloads, and which addresses may carry secrets. LocalHttpServer gives one fixed answer or
 * picks a Reply by path, and it keeps the requests it receives, so a test can compare both what
 * was sent and what came back. get and post return only a status, 0 when there was no answer;
 * postForAnswer adds the body, and fetch tells apart the reasons for a failure. For an address
 * where nobody listens, a test takes the URL of a server already destroyed.
 */
#include "platform/http_client.h"
#include "tests/support/local_http_server.h"

#include <QElapsedTimer>

#include <atomic>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(HttpClient, PostSendsTheFormAsUtf8WithItsByteLength)
{
    ht::test::LocalHttpServer server;
    // An ampersand or equals sign inside a value is escaped, or it would end the value early. A
    // blank becomes %20 and not a plus sign, and ë becomes its two UTF-8 bytes, %C3%AB.
    const QByteArray body = ht::HttpClient::formBody(
        {{QStringLiteral("user"), QStringLiteral("A&B=C")}, {QStringLiteral("name"), QStringLiteral("Zoë / Jürgen")}});
    EXPECT_EQ(QByteArray("user=A%26B%3DC&name=Zo%C3%AB%20%2F%20J%C3%BCrgen"), body);
    EXPECT_EQ(200,
              ht::HttpClient::post(server.url(QStringLiteral("/version_report.php")), QStringLiteral("Habitrack"),
                                   body));
    const auto request = server.request();
    // Ends the test if nothing arrived, since the checks below would then fail without telling
    // more.
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.startsWith("POST /version_report.php HTTP/1.1\r\n")) << request.head.constData();
    // The line end before the name ties the match to the start of a header line.
    EXPECT_TRUE(request.head.contains("\r\nContent-Type: application/x-www-form-urlencoded"));
    // The length is that of the escaped body, counted in bytes.
    EXPECT_TRUE(request.head.contains("\r\nContent-Length: " + QByteArray::number(body.size())));
    EXPECT_TRUE(request.head.contains("\r\nUser-Agent: Habitrack"));
    EXPECT_EQ(body, request.body);
}

TEST(HttpClient, AnAnswerIsKeptUpToItsLimit)
{
    // A body over the limit is cut and not refused: with a limit of 6 only "<html>" is kept and
    // the status is still 200. fetch treats the same case as a failure.
    const struct {
        const char* what;
        qint64 limit;
        QByteArray kept;
    } cases[] = {
        {"whole", 1000, "<html>the report</html>"},
        {"cut at the limit", 6, "<html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ht::test::LocalHttpServer server(true, 200, "<html>the report</html>");
        ht::HttpClient::AnswerLimits limits;
        limits.maxBody = c.limit;
        const ht::HttpClient::Answer answer = ht::HttpClient::postForAnswer(server.url(QStringLiteral("/ask")),
                                                                            QStringLiteral("t"), "a=1", limits);
        EXPECT_EQ(200, answer.status) << answer.error.toStdString();
        EXPECT_EQ(c.kept, answer.body);
        EXPECT_EQ(QByteArray("a=1"), server.request().body);
    }
    QString url;
    {
        // Destroyed at the end of the block, so the post below finds no listener at its address.
        ht::test::LocalHttpServer closed;
        url = closed.url();
    }
    const ht::HttpClient::Answer none = ht::HttpClient::postForAnswer(url, QStringLiteral("t"), "a=1", {});
    EXPECT_EQ(0, none.status);
    EXPECT_FALSE(none.error.isEmpty());
    // The address was known and only the connection failed, so this must not be told as an unknown
    // host.
    EXPECT_FALSE(none.hostNotFound);
    EXPECT_TRUE(none.body.isEmpty());
}

TEST(HttpClient, OnlySecureAddressesCarrySecrets)
{
    const struct {
        const char* url;
        bool secure;
    } cases[] = {
        {"https://mail.example.org/", true},
        {"HTTPS://mail.example.org", true},
        {"http://127.0.0.1:8080/", true},
        {"http://localhost/", true},
        {"http://[::1]:81/", true},
        {"http://mail.example.org/", false},
        {"http://127.example.org/", false},
        // Only the loopback host itself: a name that merely begins or ends like one is any other server's.
        {"http://LOCALHOST:8080/", true},
        {"http://127.255.0.9/", true},
        {"http://localhost.example.org/", false},
        {"http://mylocalhost/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://127.0.0.1.nip.io/", false},
        {"http://localhost@mail.example.org/", false},
        {"http://127.0.0.1:80@mail.example.org/", false},
        {"http://mail.example.org/localhost", false},
        {"http://mail.example.org/?host=127.0.0.1", false},
        {"http://[::2]/", false},
        {"http://128.0.0.1/", false},
        {"ftp://mail.example.org/", false},
        {"https:///path", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.secure, ht::HttpClient::secureForSecrets(QString::fromLatin1(c.url))) << c.url;
        // The two functions must agree: the refusal is empty exactly when the address is secure.
        EXPECT_EQ(c.secure, ht::HttpClient::secretsRefusal(QString::fromLatin1(c.url), QStringLiteral("S")).isEmpty())
            << c.url;
    }
    EXPECT_TRUE(ht::HttpClient::secretsRefusal(QStringLiteral("http://a.example.org"), QStringLiteral("Addr"))
                    .contains(QLatin1String("\"Addr\"")));
}

TEST(HttpClient, GetGivesTheStatus)
{
    ht::test::LocalHttpServer server;
    // The query has to reach the server as part of the path, as the request line below shows.
    EXPECT_EQ(200, ht::HttpClient::get(server.url(QStringLiteral("/a?b=1")), QStringLiteral("Habitrack/2.0")));
    EXPECT_TRUE(server.request().head.startsWith("GET /a?b=1 HTTP/1.1\r\n"));
}

TEST(HttpClient, NoAnswerOtherSchemesAndSilentServersGiveZeroInTime)
{
    // A scheme other than http and https gives 0, just like a server that does not answer.
    EXPECT_EQ(0, ht::HttpClient::get(QStringLiteral("file:///etc/hostname"), QStringLiteral("t")));
    EXPECT_EQ(0, ht::HttpClient::post(QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("t"), "a=1"));
    {
        // Nothing listens on a port just given back.
        QString url;
        {
            ht::test::LocalHttpServer closed;
            url = closed.url();
        }
        EXPECT_EQ(0, ht::HttpClient::post(url, QStringLiteral("t"), "a=1", 2000));
    }
    // Takes the request but never answers it. The body checked at the end shows that the post was
    // sent in full, so the 300 ms were spent waiting for the answer.
    ht::test::LocalHttpServer silent(false);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(0, ht::HttpClient::post(silent.url(), QStringLiteral("t"), "a=1", 300));
    // Ten times the time-out, which leaves room for a slow machine.
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(QByteArray("a=1"), silent.request().body);
}

using Reply = ht::test::LocalHttpServer::Reply;

TEST(HttpClient, FetchKeepsTheWholeAnswerAndTellsItsProgress)
{
    // The factor 7 shares no divisor with 256, so each run of 256 bytes holds every value once,
    // zero and line ends among them. A body treated as text would not come back equal.
    QByteArray installer(10000, '\0');
    for (int i = 0; i < installer.size(); ++i)
        installer[i] = char(i * 7);
    ht::test::LocalHttpServer server(std::map<QByteArray, Reply>{{"/getfile3.php", {200, installer, {}, -1}}});
    ht::HttpClient::Download request;
    request.url = server.url(QStringLiteral("/getfile3.php"));
    request.headers = {"X-Habitrack-Test: 1"};
    request.noCache = true;
    std::vector<std::pair<qint64, qint64>> progress;
    // Gives the bytes received so far and the length the server announced.
    request.progress = [&progress](qint64 received, qint64 announced) { progress.emplace_back(received, announced); };
    const ht::HttpClient::Fetched fetched = ht::HttpClient::fetch(request);
    EXPECT_TRUE(fetched.ok()) << fetched.error.toStdString();
    EXPECT_EQ(200, fetched.status);
    EXPECT_EQ(10000, fetched.announced);
    EXPECT_EQ(installer, fetched.body);
    ASSERT_FALSE(progress.empty());
    // The last call has to report the whole body, so a progress display ends full.
    EXPECT_EQ((std::pair<qint64, qint64>(10000, 10000)), progress.back());
    // The count rises with each call; the same number is not reported twice.
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LT(progress[i - 1].first, progress[i].first);
    ASSERT_EQ(1u, server.requests().size());
    const QByteArray head = server.requests().front().head;
    EXPECT_TRUE(head.startsWith("GET /getfile3.php HTTP/1.1\r\n")) << head.constData();
    // The request above sets no user agent, so this one comes from fetch itself.
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Habitrack/2.0"));
    EXPECT_TRUE(head.contains("\r\nX-Habitrack-Test: 1"));
    EXPECT_TRUE(head.contains("\r\nCache-Control: no-cache"));
}

TEST(HttpClient, FetchFailsOnAnAnswerThatIsNotWholeOrTooLong)
{
    const QByteArray twenty("abcdefghijklmnopqrst");
    // The third field is the reply's own head, used to announce a length that does not fit the 20
    // bytes sent, or none at all. Where it is empty the server announces the true length.
    ht::test::LocalHttpServer server(std::map<QByteArray, Reply>{
        {"/ok", {200, twenty, {}, -1}},
        {"/missing", {404, "no", {}, -1}},
        {"/longer", {200, twenty, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n", -1}},
        {"/shorter", {200, twenty, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n", -1}},
        {"/unannounced", {200, twenty, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", -1}},
    });
    // The body has 20 bytes, so a limit of 20 just fits and 19 fails. A head that says 10 or 100
    // fails as too long or too short. With no length announced, the closing of the connection ends
    // the body, so that answer is whole and announced is -1. The 404 fails although its two bytes
    // arrive complete.
    const struct {
        const char* path;
        qint64 maxBody;
        bool ok;
        qint64 announced;
        const char* error;
    } cases[] = {
        {"/ok", 20, true, 20, ""},
        {"/ok", 19, false, 20, "longer than 19 bytes"},
        {"/missing", 1000, false, 2, "answered 404"},
        {"/longer", 1000, false, 10, "longer than the 10 bytes it announced"},
        {"/shorter", 1000, false, 100, "ended after 20 of the 100 bytes"},
        {"/unannounced", 1000, true, -1, ""},
        {"/unannounced", 5, false, -1, "longer than 5 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maxBody));
        ht::HttpClient::Download request;
        request.url = server.url(QString::fromLatin1(c.path));
        request.maxBody = c.maxBody;
        // A value that stands nowhere in the table, so a progress function that is never called
        // fails the check below.
        qint64 lastAnnounced = -2;
        request.progress = [&lastAnnounced](qint64, qint64 announced) { lastAnnounced = announced; };
        const ht::HttpClient::Fetched fetched = ht::HttpClient::fetch(request);
        EXPECT_EQ(c.ok, fetched.ok()) << fetched.error.toStdString();
        EXPECT_EQ(c.announced, fetched.announced);
        EXPECT_TRUE(fetched.error.contains(QString::fromLatin1(c.error))) << fetched.error.toStdString();
        // Nothing is kept from a failed fetch, not even the 20 bytes that did arrive from
        // /shorter.
        EXPECT_EQ(c.ok ? twenty : QByteArray(), fetched.body);
        // After a failure it is left open whether progress was reported at all.
        if (c.ok) {
            EXPECT_EQ(c.announced, lastAnnounced);
        }
    }
}

// A time-out and a dropped connection are each told as such, apart from other failures.
TEST(HttpClient, FetchTellsATimeOutAndAResetApart)
{
    // This server accepts the request and stays silent, so only the 300 ms below can end the
    // fetch.
    ht::test::LocalHttpServer silent(false);
    ht::HttpClient::Download waiting;
    waiting.url = silent.url();
    waiting.timeoutMs = 300;
    const ht::HttpClient::Fetched late = ht::HttpClient::fetch(waiting);
    EXPECT_FALSE(late.ok());
    EXPECT_TRUE(late.timedOut) << late.error.toStdString();
    EXPECT_FALSE(late.reset);

    // The last field set to true makes the server drop the connection without an answer.
    ht::test::LocalHttpServer server(
        std::map<QByteArray, Reply>{{"/dropped", {200, {}, {}, -1, true}}, {"/missing", {404, "no", {}, -1}}});
    ht::HttpClient::Download dropped;
    dropped.url = server.url(QStringLiteral("/dropped"));
    const ht::HttpClient::Fetched cut = ht::HttpClient::fetch(dropped);
    EXPECT_FALSE(cut.ok());
    EXPECT_TRUE(cut.reset) << cut.error.toStdString();
    EXPECT_FALSE(cut.timedOut);

    ht::HttpClient::Download missing;
    missing.url = server.url(QStringLiteral("/missing"));
    // A 404 is a complete answer: the fetch is not ok, but nothing timed out and nothing was
    // dropped.
    const ht::HttpClient::Fetched answered = ht::HttpClient::fetch(missing);
    EXPECT_FALSE(answered.ok());
    EXPECT_FALSE(answered.timedOut);
    EXPECT_FALSE(answered.reset);
}

// A host that takes no connection, or whose name is unknown, was never reached;
// one that took the connection and then failed the request was.
TEST(HttpClient, FetchTellsAConnectionNeverMade)
{
    QString closed;
    {
        // A server without replies is enough here, as only its address is used after it is gone.
        ht::test::LocalHttpServer gone(std::map<QByteArray, Reply>{});
        closed = gone.url();
    }
    ht::test::LocalHttpServer silent(false);
    ht::test::LocalHttpServer server(
        std::map<QByteArray, Reply>{{"/dropped", {200, {}, {}, -1, true}}, {"/missing", {404, "no", {}, -1}}});
    const struct {
        const char* what;
        QString url;
        bool notConnected;
        // Rows that leave this out get two minutes; only the silent server needs a short limit, as
        // its row ends by the time-out.
        int timeoutMs = 120000;
    } cases[] = {
        {"refused", closed, true},
        {"unknown host", QStringLiteral("http://update.invalid/x"), true},
        {"silent", silent.url(), false, 300},
        {"dropped", server.url(QStringLiteral("/dropped")), false},
        {"missing", server.url(QStringLiteral("/missing")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ht::HttpClient::Download request;
        request.url = c.url;
        request.timeoutMs = c.timeoutMs;
        const ht::HttpClient::Fetched fetched = ht::HttpClient::fetch(request);
        EXPECT_FALSE(fetched.ok());
        // The silent server times out and still counts as reached, because it took the connection.
        // The missing page was reached as well, and even answered.
        EXPECT_EQ(c.notConnected, fetched.notConnected) << fetched.error.toStdString();
    }
}

TEST(HttpClient, FetchStopsWhenCancelledAndTellsAnUnknownHost)
{
    ht::test::LocalHttpServer server(std::map<QByteArray, Reply>{{"/slow", {200, QByteArray(1000, 'x'), {}, 10}}});
    ht::HttpClient::Download request;
    request.url = server.url(QStringLiteral("/slow"));
    std::atomic<bool> stop{false};
    // The first progress report raises the flag that cancelled reads, so the fetch is stopped
    // after data has begun to arrive. The body must be empty all the same.
    request.progress = [&stop](qint64, qint64) { stop = true; };
    request.cancelled = [&stop] { return stop.load(); };
    const ht::HttpClient::Fetched stopped = ht::HttpClient::fetch(request);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.body.isEmpty());

    // A request still waiting for its first byte stops too.
    ht::test::LocalHttpServer silent(false);
    ht::HttpClient::Download waiting;
    waiting.url = silent.url();
    // True as soon as the server has the request, so the cancel falls in the wait for an answer
    // that never comes. No progress is reported then, so cancelled has to be asked without it.
    waiting.cancelled = [&silent] { return silent.request(0).received; };
    const ht::HttpClient::Fetched unanswered = ht::HttpClient::fetch(waiting);
    EXPECT_TRUE(unanswered.cancelled);
    // No status line arrived before the stop, so the status is still 0.
    EXPECT_EQ(0, unanswered.status);

    ht::HttpClient::Download unknown;
    // The ending .invalid is reserved and never resolves, so the failure is an unknown host on any
    // network.
    unknown.url = QStringLiteral("http://update.invalid/cur_version3.php");
    const ht::HttpClient::Fetched nowhere = ht::HttpClient::fetch(unknown);
    EXPECT_TRUE(nowhere.hostNotFound);
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.error.isEmpty());
}

}  // namespace
