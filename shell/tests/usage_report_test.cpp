// The usage reports: their bodies as a local server receives them, nothing
// sent without an address, and the one-line description of this system.

#include "core/db/dbperm.h"
#include "platform/settings_store.h"
#include "shell/usage_report.h"
#include "tests/support/local_http_server.h"
#include "tests/support/session_test.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using ht::UsageReport;

// The body's fields in order, each name and value decoded.
std::vector<std::pair<QString, QString>> usageFields(const QByteArray& body)
{
    // The body is split at '&' before anything is decoded, so an encoded one stays inside its
    // value: user=smith%26co%3D1 comes out as user and smith&co=1. fromPercentEncoding leaves a
    // '+' as it is, so a space sent as '+' would fail the comparison.
    std::vector<std::pair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        fields.emplace_back(QUrl::fromPercentEncoding(pair.left(equals)),
                            QUrl::fromPercentEncoding(pair.mid(equals + 1)));
    }
    return fields;
}

// The address setting is read anew at every send, so a test has to call pointAt before it sends.
class ShellUsageReport : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("version")] = QStringLiteral("3.00.37");
        // A user name the form must carry whole.
        session.user = QStringLiteral("smith&co=1");
    }
    static void pointAt(const QString& address)
    {
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), UsageReport::addressSetting(), address);
    }
    // The user is a literal, not session.GetUser(), so a name cut at '&' or '=' shows up as a
    // difference. Order counts, because the vectors are compared element by element.
    std::vector<std::pair<QString, QString>> expected()
    {
        return {{QStringLiteral("serverversion"), session.GetServerVersion()},
                {QStringLiteral("db"), session.GetDatabase()},
                {QStringLiteral("user"), QStringLiteral("smith&co=1")},
                {QStringLiteral("server"), session.GetHost()},
                {QStringLiteral("ht_version"), QStringLiteral("3.00.37")},
                {QStringLiteral("version"), UsageReport::systemDescription()}};
    }
};

TEST_F(ShellUsageReport, DisconnectReportPostsTheEncodedFieldsInOrder)
{
    ht::test::LocalHttpServer server;
    // The added slash must be dropped by the sender: kept, it would make the request path
    // //disconnect.php and the head check would fail.
    pointAt(server.url() + u'/');
    UsageReport::sendDisconnectReport(session);
    const auto request = server.request();
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.startsWith("POST /disconnect.php ")) << request.head.constData();
    EXPECT_TRUE(request.body.contains("&user=smith%26co%3D1&")) << request.body.constData();
    // The version field's value ends in a line feed, which has to travel encoded.
    EXPECT_FALSE(request.body.contains('\n'));
    EXPECT_EQ(expected(), usageFields(request.body));
    // expected() reads the server version from the same session, so two empty values would match;
    // this rules that out.
    EXPECT_FALSE(session.GetServerVersion().isEmpty());
}

TEST_F(ShellUsageReport, VersionReportAddsTheScreenSize)
{
    ht::test::LocalHttpServer server;
    pointAt(server.url());
    UsageReport::sendVersionReport(session);
    // Sent before it returns.
    const auto request = server.request(0);
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.startsWith("POST /version_report.php ")) << request.head.constData();
    auto fields = expected();
    // The test needs a primary screen. Its size follows the six common fields, width first.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    fields.emplace_back(QStringLiteral("res_width"), QString::number(screen.width()));
    fields.emplace_back(QStringLiteral("res_height"), QString::number(screen.height()));
    EXPECT_EQ(fields, usageFields(request.body));
}

TEST_F(ShellUsageReport, NothingIsSentWithoutAnAddress)
{
    ht::test::LocalHttpServer server;
    // Blanks alone count as no address, since the setting is trimmed before it is tested.
    pointAt(QStringLiteral("  "));
    // Sent before it returns, when it is sent at all.
    UsageReport::sendDisconnectReport(session);
    EXPECT_FALSE(server.request(0).received);
}

// The rows cover a double-quoted name among other lines, a single-quoted one, and a bare one with
// an empty kernel, which drops the Linux part. The last has no text to read and an unlisted
// architecture, giving the fallbacks Linux and Unknown.
TEST(ShellSystemDescription, DistributionProcessorAndKernelOnOneLine)
{
    struct Case {
        const char* osRelease;
        const char* architecture;
        const char* kernel;
        const char* line;
    } const cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", "x86_64",
         "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm), (x86-64 Processor) Linux 6.1.0-18-amd64\n"},
        {"PRETTY_NAME='Fedora Linux 40'\n", "arm64", "6.8.5", "Fedora Linux 40, (ARM64 Processor) Linux 6.8.5\n"},
        {"PRETTY_NAME=Alpine\n", "i386", "", "Alpine, (x86-32 Processor)\n"},
        {"", "riscv64", "6.6.0", "Linux, (Unknown Processor) Linux 6.6.0\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.line),
                  UsageReport::systemDescription(QString::fromUtf8(c.osRelease), QString::fromLatin1(c.architecture),
                                                 QString::fromLatin1(c.kernel)))
            << c.line;
    // The live line depends on the machine running the test, so only its shape is checked: one
    // line feed, at the end.
    const QString live = UsageReport::systemDescription();
    EXPECT_TRUE(live.endsWith(u'\n'));
    EXPECT_EQ(1, live.count(u'\n'));
}

}  // namespace
