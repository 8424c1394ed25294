#include "platform/http_client.h"
#include "tests/support/local_http_server.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(HttpClient, PostSendsTheFormAsUtf8WithItsByteLength)
{
    ht::test::LocalHttpServer server;
    const QByteArray body = ht::HttpClient::formBody(
        {{QStringLiteral("user"), QStringLiteral("A&B=C")}, {QStringLiteral("name"), QStringLiteral("Zoë / Jürgen")}});
    EXPECT_EQ(QByteArray("user=A%26B%3DC&name=Zo%C3%AB%20%2F%20J%C3%BCrgen"), body);
    EXPECT_EQ(200,
              ht::HttpClient::post(server.url(QStringLiteral("/version_report.php")), QStringLiteral("Habitrack"),
                                   body));
    const auto request = server.request();
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.startsWith("POST /version_report.php HTTP/1.1\r\n")) << request.head.constData();
    EXPECT_TRUE(request.head.contains("\r\nContent-Type: application/x-www-form-urlencoded"));
    EXPECT_TRUE(request.head.contains("\r\nContent-Length: " + QByteArray::number(body.size())));
    EXPECT_TRUE(request.head.contains("\r\nUser-Agent: Habitrack"));
    EXPECT_EQ(body, request.body);
}

TEST(HttpClient, AnAnswerIsKeptUpToItsLimit)
{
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
        ht::test::LocalHttpServer closed;
        url = closed.url();
    }
    const ht::HttpClient::Answer none = ht::HttpClient::postForAnswer(url, QStringLiteral("t"), "a=1", {});
    EXPECT_EQ(0, none.status);
    EXPECT_FALSE(none.error.isEmpty());
    EXPECT_FALSE(none.hostNotFound);
    EXPECT_TRUE(none.body.isEmpty());
}

TEST(HttpClient, GetGivesTheStatus)
{
    ht::test::LocalHttpServer server;
    EXPECT_EQ(200, ht::HttpClient::get(server.url(QStringLiteral("/a?b=1")), QStringLiteral("Habitrack/2.0")));
    EXPECT_TRUE(server.request().head.startsWith("GET /a?b=1 HTTP/1.1\r\n"));
}

TEST(HttpClient, NoAnswerOtherSchemesAndSilentServersGiveZeroInTime)
{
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
    ht::test::LocalHttpServer silent(false);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(0, ht::HttpClient::post(silent.url(), QStringLiteral("t"), "a=1", 300));
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(QByteArray("a=1"), silent.request().body);
}

}  // namespace
