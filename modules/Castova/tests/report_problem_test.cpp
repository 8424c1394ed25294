// Problem reports and support tickets as a user sends them: the form filled in
// and sent to a local service, the body the service receives, the
// confirmation only when the service took it, and a failure told.

#include "modules/Castova/report_problem.h"
#include "modules/Castova/report_request.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "platform/settings_store.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include "core/db/dbperm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

namespace {

// A session whose names hold the characters that split an unescaped form.
class ReportTestSession : public DBPERM {
public:
    QString GetUser() const override { return QStringLiteral("ann&bob"); }
    QString GetHost() const override { return QStringLiteral("db=host&x"); }
    QString GetDatabase() override { return QStringLiteral("rent&co"); }
    QString GetServerVersion() override { return QStringLiteral("10.11.6-MariaDB"); }
};

// The body's fields in order, decoded.
std::vector<std::pair<QString, QString>> reportFields(const QByteArray& body)
{
    // Keeps the pairs in the order sent rather than in a map, so the tests can check the order,
    // and a repeated field would show up twice.
    std::vector<std::pair<QString, QString>> fields;
    // Splitting comes before decoding. An escaped & inside a value is still %26 here and does not
    // split, while a raw one would cut the value in two and change the field count.
    for (const QByteArray& pair : body.split('&')) {
        // A piece without '=' gives at = -1, so left(-1) is empty and mid(0) is the whole piece.
        // It shows up as an extra field with no name instead of vanishing.
        const qsizetype at = pair.indexOf('=');
        // fromPercentEncoding leaves '+' as it is, so a space has to arrive as %20 for "Ann Lee"
        // to compare equal.
        fields.emplace_back(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(at))),
                            QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(at + 1))));
    }
    return fields;
}

// The tests run the real form in its own modal loop. The work on the form is queued first,
// runProblemReport then opens it, and the prompts and the local server are checked once that call
// has returned.
class ReportProblemTest : public ::testing::Test {
protected:
    // The body's ht_version field is expected to carry this option of the session.
    void SetUp() override { session.options[QStringLiteral("version")] = QStringLiteral("3.00.37"); }

    void setAddress(const QString& url)
    {
        // An empty address counts as none set: sending then ends in its own message instead of a
        // request.
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), castova::problemReportAddressSetting(), url);
    }
    // Works the form once it is up, as the user would.
    void whenFormOpens(std::function<void(CReportProblem&)> work)
    {
        // The zero timer fires once the form's modal loop runs, so this must be called before
        // runProblemReport, which does not come back while the form is open. The callback is
        // copied into the timer because this method has long returned by then. If the active modal
        // widget is not the form, the work is skipped.
        QTimer::singleShot(0, [work] {
            if (auto* form = qobject_cast<CReportProblem*>(QApplication::activeModalWidget()))
                work(*form);
        });
    }
    // Replaces whatever the form was opened with and leaves pressing a button to the test.
    static void fill(CReportProblem& form, const QString& name, const QString& email, const QString& doing)
    {
        form.nameEdit->setText(name);
        form.emailEdit->setText(email);
        form.doingEdit->setPlainText(doing);
    }

    // Declared first, so it is set up before any test writes an address and is destroyed after the
    // prompts and the session.
    ht::test::TempSettings settings;
    ht::test::ScriptedPrompts prompts;
    ReportTestSession session;
};

// Builds the body directly, without form or service. The comparison covers names, values and
// order, and the later tests pick fields by position relying on that order.
TEST_F(ReportProblemTest, TheBodyEscapesEveryValueTheSessionsToo)
{
    // The values stand in the order e-mail, name, doing, error, ticket. The line break and the &
    // are there to be converted and escaped.
    castova::ProblemReport report{"ann@example.com", "Ann Lee", "posting rent\nthen saving", "Error 1205: lock & wait",
                                  false};
    // The session's user fills both user and username, and the line break in the doing text
    // arrives as <BR>.
    const std::vector<std::pair<QString, QString>> expected = {
        {"email", "ann@example.com"},
        {"name", "Ann Lee"},
        {"serverversion", "10.11.6-MariaDB"},
        {"db", "rent&co"},
        {"user", "ann&bob"},
        {"username", "ann&bob"},
        {"server", "db=host&x"},
        {"ht_version", "3.00.37"},
        {"doing", "posting rent<BR>then saving"},
        {"error", "Error 1205: lock & wait"},
    };
    EXPECT_EQ(expected, reportFields(castova::problemReportBody(session, report)));

    // The same report as a ticket still holds its error text, but the field is left out: ten
    // fields become nine and doing is the last.
    report.ticket = true;
    const auto ticket = reportFields(castova::problemReportBody(session, report));
    ASSERT_EQ(9u, ticket.size());
    EXPECT_EQ(QStringLiteral("doing"), ticket.back().first);
}

TEST_F(ReportProblemTest, AReportSentToTheServiceArrivesWholeAndIsConfirmed)
{
    ht::test::LocalHttpServer server;
    // A slash is passed to url() here, unlike in the other tests, and the request line must still
    // read /bugreports/index.php.
    setAddress(server.url(QStringLiteral("/")));
    whenFormOpens([](CReportProblem& form) {
        fill(form, QStringLiteral("Zoë"), QStringLiteral("zoe@example.com"), QStringLiteral("Saving a café's unit"));
        castova::test::screenshot(&form, QStringLiteral("report_problem"));
        QTest::mouseClick(form.sendButton, Qt::LeftButton);
    });
    // The three texts are name, doing and error. The first two are empty here and filled in on the
    // form, while the error comes from the caller.
    castova::runProblemReport(&session, QString(), QString(), QStringLiteral("Deadlock found"));

    const auto request = server.request();
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.startsWith("POST /bugreports/index.php "));
    EXPECT_TRUE(request.head.toLower().contains("content-type: application/x-www-form-urlencoded"));
    // Multibyte text arrives whole: the length is counted in bytes.
    EXPECT_TRUE(request.head.toLower().contains("content-length: " + QByteArray::number(request.body.size())));
    const auto fields = reportFields(request.body);
    ASSERT_EQ(10u, fields.size());
    // Positions follow the body's fixed order: 1 is name, 8 is doing, 9 is error.
    EXPECT_EQ(QStringLiteral("Zoë"), fields[1].second);
    EXPECT_EQ(QStringLiteral("Saving a café's unit"), fields[8].second);
    EXPECT_EQ(QStringLiteral("Deadlock found"), fields[9].second);
    // Comparing the whole list also proves that no other message was shown beside the
    // confirmation.
    EXPECT_EQ(QStringList{QStringLiteral("Report Successfully sent.")}, prompts.texts());
}

TEST_F(ReportProblemTest, AReportThatCannotBeSentIsToldAndNeverConfirmed)
{
    // Two ways to fail, each with its own message: an address that refuses the connection, and no
    // address at all.
    const struct {
        QString address;
        QString told;
    } cases[] = {
        // Nothing listens on port 1 of this machine.
        {QStringLiteral("http://127.0.0.1:1"),
         QStringLiteral("The report could not be sent: the problem-report service "
                        "did not accept it or could not be reached.")},
        {QString(), QStringLiteral("No problem-report address is set in the options, so the report was not sent.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // The prompts are shared by both rounds. Without this the second comparison would also see
        // the first round's message.
        prompts.clear();
        setAddress(c.address);
        whenFormOpens([](CReportProblem& form) {
            // The e-mail stays empty: a problem report gets as far as sending without one, while a
            // ticket is stopped.
            fill(form, QStringLiteral("Ann"), QString(), QStringLiteral("printing"));
            QTest::mouseClick(form.sendButton, Qt::LeftButton);
        });
        // A failed send must end as a message to the user and not as an exception reaching the
        // caller.
        EXPECT_NO_THROW(castova::runProblemReport(&session, QString(), QString(), QStringLiteral("boom")));
        EXPECT_EQ(QStringList{c.told}, prompts.texts());
    }
}

TEST_F(ReportProblemTest, ATicketNeedsAnAddressAndANameAndHasNoErrorField)
{
    ht::test::LocalHttpServer server;
    setAddress(server.url());
    QStringList toldBeforeSending;
    // Starts as true so that the check after the run fails if the callback never ran.
    bool errorShown = true;
    whenFormOpens([&](CReportProblem& form) {
        // isVisibleTo asks whether the field itself was hidden, whatever the state of the form's
        // own window.
        errorShown = form.errorEdit->isVisibleTo(&form);
        form.doingEdit->setPlainText(QStringLiteral("How do I print leases?"));
        castova::test::screenshot(&form, QStringLiteral("report_ticket"));
        // First press: the name was given by the caller but the e-mail is empty, so the e-mail is
        // refused and the form stays open.
        QTest::mouseClick(form.sendButton, Qt::LeftButton);
        form.emailEdit->setText(QStringLiteral("ann@example.com"));
        // Second press: the e-mail is now valid and the name is gone, so the other check answers.
        form.nameEdit->clear();
        QTest::mouseClick(form.sendButton, Qt::LeftButton);
        // Copied before the third press, so it holds the two refusals without the confirmation
        // that follows.
        toldBeforeSending = prompts.texts();
        form.nameEdit->setText(QStringLiteral("Ann"));
        QTest::mouseClick(form.sendButton, Qt::LeftButton);
    });
    // The error text IGNORE is what turns the form into a ticket. It hides the error field and
    // keeps the text out of the body.
    castova::runProblemReport(&session, QStringLiteral("Ann"), QStringLiteral("How do I"), QStringLiteral("IGNORE"));

    EXPECT_FALSE(errorShown);
    EXPECT_EQ(QStringList(
                  {QStringLiteral("A valid e-mail address is required."), QStringLiteral("Your name is required.")}),
              toldBeforeSending);
    const auto fields = reportFields(server.request().body);
    ASSERT_EQ(9u, fields.size());
    EXPECT_EQ(std::make_pair(QStringLiteral("doing"), QStringLiteral("How do I print leases?")), fields.back());
    // The confirmation is the third prompt, after the two refusals. value(2) gives an empty string
    // when there are fewer, so a missing one fails the check without reading past the end.
    EXPECT_EQ(QStringLiteral("Report Successfully sent."), prompts.texts().value(2));
}

TEST_F(ReportProblemTest, AReportWithNothingWrittenIsSentWithoutConfirmation)
{
    ht::test::LocalHttpServer server;
    setAddress(server.url());
    // The form sends itself when its time is up, nothing typed.
    whenFormOpens([](CReportProblem& form) { form.OnAutoSendTimer(); });
    // Name and doing must both be empty and the error set, or the timer would not send the form.
    castova::runProblemReport(&session, QString(), QString(), QStringLiteral("Deadlock found"));
    const auto request = server.request();
    ASSERT_TRUE(request.received);
    EXPECT_EQ(QStringLiteral("Deadlock found"), reportFields(request.body).back().second);
    // The service took the report, yet the confirmation that follows a pressed Send is not shown.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Without a session there is nothing to describe the database with: Send sends nothing.
TEST_F(ReportProblemTest, WithoutASessionSendSendsNothing)
{
    ht::test::LocalHttpServer server;
    setAddress(server.url());
    whenFormOpens([](CReportProblem& form) {
        // Every field is valid, so missing input cannot be the reason that nothing is sent.
        fill(form, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("x"));
        QTest::mouseClick(form.sendButton, Qt::LeftButton);
    });
    castova::runProblemReport(nullptr, QString(), QString(), QStringLiteral("boom"));
    EXPECT_FALSE(server.request(200).received);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ReportProblemTest, DontSendSendsNothing)
{
    ht::test::LocalHttpServer server;
    setAddress(server.url());
    whenFormOpens([](CReportProblem& form) {
        // Filled in as completely as a report that would be sent, so the button alone decides.
        fill(form, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), QStringLiteral("x"));
        QTest::mouseClick(form.dontSendButton, Qt::LeftButton);
    });
    castova::runProblemReport(&session, QString(), QString(), QStringLiteral("boom"));
    EXPECT_FALSE(server.request(200).received);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// The timer sends when name and doing are empty, an error is given and the form is not a ticket.
// Each row after the first breaks one of these conditions.
TEST_F(ReportProblemTest, OnlyAnUntouchedErrorReportSendsItselfWhenItsTimeIsUp)
{
    const struct {
        QString name;
        QString doing;
        QString error;
        int result;
    } cases[] = {
        {QString(), QString(), QStringLiteral("boom"), CReportProblem::IDOK},
        {QStringLiteral("Ann"), QString(), QStringLiteral("boom"), 0},
        {QString(), QStringLiteral("saving"), QStringLiteral("boom"), 0},
        {QString(), QString(), QString(), 0},
        // A ticket stops at its e-mail check.
        {QString(), QString(), QStringLiteral("IGNORE"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.name + "/" + c.doing + "/" + c.error).toStdString());
        CReportProblem form(c.name, c.doing, c.error, nullptr);
        // Starts from a known value: IDOK then shows that the form accepted itself, and 0 that it
        // was left open.
        form.setResult(0);
        form.show();
        EXPECT_TRUE(form.autoSendTimer.isActive());
        EXPECT_EQ(CReportProblem::kAutoSendMs, form.autoSendTimer.interval());
        // Called directly instead of waiting for kAutoSendMs to pass. The form is shown without
        // its modal loop, so the result can be read straight afterwards.
        form.OnAutoSendTimer();
        // The timer stops in the refused cases too, so a form the user is working on is not tried
        // again later.
        EXPECT_FALSE(form.autoSendTimer.isActive());
        EXPECT_EQ(c.result, form.result());
    }
}

}  // namespace
