// The credit check as a user works it: the form filled from the application,
// its checks in order, the request posted to the bureau with every value
// encoded, the bureau's certificate verified, and the report handed back.

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/crypto/registry_crypt.h"
#include "core/people/varquin_exports.h"
#include "modules/Varquin/credit_inquiry.h"
#include "modules/Varquin/credit_request.h"
#include "modules/Varquin/tests/loopback_tls_server.h"
#include "modules/Varquin/varquin_dlg.h"
#include "platform/settings_store.h"
#include "tests/support/another_client.h"
#include "tests/support/loaded_module.h"
#include "tests/support/local_http_server.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

// Named: the suite shares a unity batch with the module's other suites.
namespace credit_check_test {

using ht::varquin::CreditInquiry;

// A request that passes every check.
PeopleInfoData goodApplicant()
{
    PeopleInfoData a;
    a.lastName = QStringLiteral("Lee");
    a.firstName = QStringLiteral("Ann");
    a.sin = QStringLiteral("046454286");
    a.driversLicence = QStringLiteral("L1234-56789");
    a.birthDate = COleDateTime(1980, 4, 5, 0, 0, 0);
    // The small letters in the postal code and the brackets in the phone give normalise something
    // to change: the posting test expects "K1A0B1" and "613-555-1234" for them.
    a.current = {QStringLiteral("12"), QStringLiteral("Elm"),    QStringLiteral("Ottawa"),
                 QStringLiteral("ON"), QStringLiteral("k1a0b1"), QStringLiteral("(613) 555-1234"),
                 QStringLiteral("St")};
    // With no former street the former address is left unchecked, so these blanks pass. The
    // refusal cases switch its checks on by typing a street.
    a.prior = {QString(), QString(), QString(), QString(), QString(), QString(), QString()};
    a.spouseLastName = QStringLiteral("Wu");
    a.spouseFirstName = QStringLiteral("Bo");
    // Not among the posted fields; the export test uses it to see that a value the inquiry does
    // not carry comes back unchanged.
    a.monthlyIncome = 4200.5;
    return a;
}

// The form's pairs in the order they were sent.
std::vector<std::pair<QString, QString>> sentPairs(const QByteArray& body)
{
    // A vector of pairs and not a map, so that the order of the fields and a field sent twice both
    // stay visible to the comparison.
    std::vector<std::pair<QString, QString>> pairs;
    // Split first, decode after: the password travels as "p%26ss%2Bword%3D1", and decoding the
    // whole body first would cut it in two at its own "&".
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype at = pair.indexOf('=');
        // Percent decoding leaves a "+" as it is. A plus sign sent without encoding would
        // therefore look right here, which is why the posting test also looks at the raw bytes of
        // the password.
        pairs.emplace_back(QUrl::fromPercentEncoding(pair.left(at)), QUrl::fromPercentEncoding(pair.mid(at + 1)));
    }
    return pairs;
}

QString sent(const QByteArray& body, const QString& name)
{
    for (const auto& [key, value] : sentPairs(body))
        if (key == name)
            return value;
    // A marker and not an empty text, so that a field missing from the body is told apart from one
    // sent with an empty value.
    return QStringLiteral("<not sent>");
}

class CreditCheckTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines after it change the session it prepares. The
        // password holds "&", "+" and "=", the characters that would break a form body if they
        // were sent as they are.
        SqlSessionTest::SetUp();
        session.options[QStringLiteral("credit_username")] = QStringLiteral("office7");
        session.options[QStringLiteral("credit_password")] = QStringLiteral("p&ss+word=1");
        // Each test starts without a host. One that sends without calling reach gets the message
        // about the missing setting instead of posting to whatever host the options held.
        session.options.remove(QStringLiteral("CreditBureauHost"));
    }

    void TearDown() override
    {
        // The override lives in variables of the module and outlasts the fixture, so without this
        // the next test would start with this one's scheme and port.
        ht::varquin::reachCreditBureauForTests(QString(), 0);
        SqlSessionTest::TearDown();
    }

    // The bureau's stand-in at `serverUrl` on this computer: its host is the setting, its scheme and port the tests'.
    static void reach(const QString& serverUrl, DBPERM& on)
    {
        const QUrl server(serverUrl);
        on.options[QStringLiteral("CreditBureauHost")] = server.host();
        ht::varquin::reachCreditBureauForTests(server.scheme(), server.port());
    }
    void reach(const QString& serverUrl) { reach(serverUrl, session); }

    std::unique_ptr<CVarquinDlg> open(const PeopleInfoData& applicant = goodApplicant())
    {
        auto dialog = std::make_unique<CVarquinDlg>(&session, applicant);
        // Shown because the tests ask for isVisible, which is false for the children of a window
        // that was never shown.
        dialog->show();
        return dialog;
    }

    // Sends the request and waits (generously, returning as soon as it ends) for its end.
    static bool performAndWait(CVarquinDlg& dialog)
    {
        // The spy must exist before the request starts, or an end that came quickly would go
        // unrecorded.
        QSignalSpy ended(&dialog, &CVarquinDlg::requestEnded);
        // False here means the form was refused or a request was already running; no end will be
        // signalled, so waiting would only use up the two minutes.
        if (!dialog.PerformCreditCheck())
            return false;
        // Runs the event loop until the signal arrives. It counts only signals that come after the
        // wait has begun, so it relies on the end being delivered through that loop and not from
        // inside PerformCreditCheck.
        return ended.wait(120000);
    }

    // The body the dialog posts, read by a local server.
    QByteArray postedBody(CVarquinDlg& dialog)
    {
        ht::test::LocalHttpServer server(true, 200, "<html>report</html>");
        // The dialog is already open when the host is set, so these tests also need it to look the
        // bureau up when it sends and not when it is built.
        reach(server.url());
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns the body.
        EXPECT_TRUE(performAndWait(dialog));
        const auto request = server.request(60000);
        EXPECT_TRUE(request.received);
        return request.body;
    }
};

TEST_F(CreditCheckTest, TheChecksRunInOrderAndARefusalSendsNothing)
{
    using Edit = std::function<void(CVarquinDlg&)>;
    // Takes a pointer to the member and not the edit itself, because the table is built before
    // there is a dialog. The value is captured by copy, since the returned function outlives this
    // call.
    const auto text = [](QLineEdit* CVarquinDlg::*edit, const QString& value) {
        return Edit([edit, value](CVarquinDlg& d) { (d.*edit)->setText(value); });
    };
    const struct {
        const char* message;
        Edit edit;
        // Null where no focus is checked: the requestor name, for which CreditField has no entry.
        std::function<QWidget*(CVarquinDlg&)> focus;
    } cases[] = {
        {"You must type in a requestor name.", text(&CVarquinDlg::requestorEdit, QString()), nullptr},
        {"You must select one of RentCheck, Equifax and Trans Union.",
         [](CVarquinDlg& d) { d.rentCheckBox->setChecked(false); }, [](CVarquinDlg& d) { return d.rentCheckBox; }},
        {"The SIN number is not valid.", [](CVarquinDlg& d) { d.sinEdit->setText(QStringLiteral("12345678")); },
         [](CVarquinDlg& d) { return d.sinEdit; }},
        {"The current phone number is not valid.",
         [](CVarquinDlg& d) { d.current.phone->setText(QStringLiteral("6135551234")); },
         [](CVarquinDlg& d) { return d.current.phone; }},
        {"The current postal code is not valid.",
         [](CVarquinDlg& d) { d.current.postalCode->setText(QStringLiteral("K1A0B")); },
         [](CVarquinDlg& d) { return d.current.postalCode; }},
        {"The current city must be filled in.", [](CVarquinDlg& d) { d.current.city->clear(); },
         [](CVarquinDlg& d) { return d.current.city; }},
        {"The current province must be selected.", [](CVarquinDlg& d) { d.current.province->setCurrentIndex(-1); },
         [](CVarquinDlg& d) { return d.current.province; }},
        {"A last name must be filled in.", text(&CVarquinDlg::lastNameEdit, QString()),
         [](CVarquinDlg& d) { return d.lastNameEdit; }},
        {"A first name must be filled in.", text(&CVarquinDlg::firstNameEdit, QString()),
         [](CVarquinDlg& d) { return d.firstNameEdit; }},
        {"The current street address must be filled in.", [](CVarquinDlg& d) { d.current.street->clear(); },
         [](CVarquinDlg& d) { return d.current.street; }},
        {"You must type in a number for the street address.", [](CVarquinDlg& d) { d.current.number->clear(); },
         [](CVarquinDlg& d) { return d.current.number; }},
        {"You must type in a number for the street address.",
         [](CVarquinDlg& d) { d.former.street->setText(QStringLiteral("Oak")); },
         [](CVarquinDlg& d) { return d.former.number; }},
        {"The previous postal code is not valid.",
         [](CVarquinDlg& d) {
             // The street switches the former address's checks on and the number satisfies the
             // first of them, so the empty postal code is what stops the form. Each later row
             // fills in one more field and is stopped by the next.
             d.former.street->setText(QStringLiteral("Oak"));
             d.former.number->setText(QStringLiteral("3"));
         },
         [](CVarquinDlg& d) { return d.former.postalCode; }},
        {"The previous city must be filled in.",
         [](CVarquinDlg& d) {
             d.former.street->setText(QStringLiteral("Oak"));
             d.former.number->setText(QStringLiteral("3"));
             d.former.postalCode->setText(QStringLiteral("M5V2T6"));
         },
         [](CVarquinDlg& d) { return d.former.city; }},
        {"The previous province must be selected.",
         [](CVarquinDlg& d) {
             d.former.street->setText(QStringLiteral("Oak"));
             d.former.number->setText(QStringLiteral("3"));
             d.former.postalCode->setText(QStringLiteral("M5V2T6"));
             d.former.city->setText(QStringLiteral("Toronto"));
         },
         [](CVarquinDlg& d) { return d.former.province; }},
        {"The previous phone number is not valid.",
         [](CVarquinDlg& d) {
             d.former.street->setText(QStringLiteral("Oak"));
             d.former.number->setText(QStringLiteral("3"));
             d.former.postalCode->setText(QStringLiteral("M5V2T6"));
             d.former.city->setText(QStringLiteral("Toronto"));
             // Chosen by its text, so the row does not depend on the list's order. If "ON" were
             // not in the list, findText would give -1, no province would be selected, and the
             // province message would come in place of the one for the phone.
             d.former.province->setCurrentIndex(d.former.province->findText(QStringLiteral("ON")));
             d.former.phone->setText(QStringLiteral("416555"));
         },
         [](CVarquinDlg& d) { return d.former.phone; }},
    };
    // Nothing may reach a bureau while the form is refused.
    ht::test::LocalHttpServer server;
    // A working server, so that an inquiry sent by mistake would arrive and be seen instead of
    // failing quietly for want of a host.
    reach(server.url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        prompts.clear();
        // A new dialog for each row, because an edit left over from an earlier row would be
        // refused first and hide the check under test.
        const auto dialog = open();
        // Every check runs after the ones before it passed: the unchanged form passes all.
        c.edit(*dialog);
        EXPECT_FALSE(dialog->PerformCreditCheck());
        // Exactly one message, however many fields are wrong. The row that types only "Oak" lacks
        // a number, a postal code, a city and a province, and is told about the number alone.
        EXPECT_EQ(QStringList{QString::fromLatin1(c.message)}, prompts.texts());
        EXPECT_FALSE(dialog->requesting());
        EXPECT_TRUE(dialog->okButton->isEnabled());
        if (c.focus) {
            QWidget* expected = c.focus(*dialog);
            // The window's focusWidget names the child that was last given the focus even when the
            // window is not the active one; hasFocus would depend on the desktop the tests run on.
            EXPECT_EQ(expected, dialog->focusWidget())
                << "focus on " << (dialog->focusWidget() ? dialog->focusWidget()->metaObject()->className() : "none");
        }
    }
    // Asked once after the loop, with no time to wait, so it covers the rows together: the
    // refusals have returned by now and left no request running.
    EXPECT_FALSE(server.request(0).received);
}

TEST_F(CreditCheckTest, TheProductsAndOptionsAreSentAsTicked)
{
    const struct {
        const char* what;
        std::function<void(CVarquinDlg&)> tick;
        QString selection;
        // These become the fields "OpnSP", "OpnFD" and "OpnSC", in this order.
        QString joint, fraud, scoring;
        bool optionsEnabled;
    } cases[] = {
        {"RentCheck alone", [](CVarquinDlg&) {}, QStringLiteral("RC"), QStringLiteral("No"), QStringLiteral("No"),
         QStringLiteral("No"), false},
        {"all three products with every option",
         [](CVarquinDlg& d) {
             // The order of the clicks matters: click does nothing on a disabled box, and fraud
             // alert and scoring are disabled until Equifax or Trans Union is ticked.
             d.equifaxBox->click();
             d.transUnionBox->click();
             d.jointAccountBox->click();
             d.fraudAlertBox->click();
             d.scoringBox->click();
         },
         QStringLiteral("RCEQTU"), QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("Yes"), true},
        {"an option ticked, then its product unticked: disabled but sent",
         [](CVarquinDlg& d) {
             d.equifaxBox->click();
             d.fraudAlertBox->click();
             // The second click takes Equifax off again. The fraud box turns grey but keeps its
             // tick, and the tick is what is sent: "RC" with "OpnFD" as "Yes".
             d.equifaxBox->click();
         },
         QStringLiteral("RC"), QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("No"), false},
        {"Trans Union alone",
         [](CVarquinDlg& d) {
             // RentCheck starts ticked, so this click takes it off and leaves "TU" as the whole
             // selection.
             d.rentCheckBox->click();
             d.transUnionBox->click();
         },
         QStringLiteral("TU"), QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dialog = open();
        // The starting state, with RentCheck alone ticked. It shows that the clicks below, and not
        // the opening of the dialog, enable the options.
        EXPECT_FALSE(dialog->fraudAlertBox->isEnabled());
        c.tick(*dialog);
        EXPECT_EQ(c.optionsEnabled, dialog->fraudAlertBox->isEnabled());
        EXPECT_EQ(c.optionsEnabled, dialog->scoringBox->isEnabled());
        const QByteArray body = postedBody(*dialog);
        EXPECT_EQ(c.selection, sent(body, QStringLiteral("RptSel")));
        EXPECT_EQ(c.joint, sent(body, QStringLiteral("OpnSP")));
        EXPECT_EQ(c.fraud, sent(body, QStringLiteral("OpnFD")));
        EXPECT_EQ(c.scoring, sent(body, QStringLiteral("OpnSC")));
    }
}

TEST_F(CreditCheckTest, TheFormIsPostedEncodedInTheBureausOrderAndTheReportComesBack)
{
    PeopleInfoData applicant = goodApplicant();
    applicant.lastName = QStringLiteral("O'Hara & Sons");
    // A city, half a postal code and three digits of a phone, but no street. With a street these
    // would be refused; without one they go out, and "j8y" still arrives as "J8Y" because the
    // capitals do not depend on the checks.
    applicant.prior = {
        QString(), QString(), QStringLiteral("Hull"), QString(), QStringLiteral("j8y"), QStringLiteral("819"),
        QString()};
    const auto dialog = open(applicant);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("credit_check_dialog"));
    EXPECT_FALSE(dialog->waitText->isVisible());
    ht::test::LocalHttpServer server(true, 200, "<html>Ann Lee: no record</html>");
    reach(server.url());
    ASSERT_TRUE(performAndWait(*dialog));
    const auto request = server.request(60000);
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.startsWith("POST /newdb/STS/processInquiry.asp HTTP/1.1\r\n"));
    EXPECT_TRUE(request.head.contains("\r\nContent-Type: application/x-www-form-urlencoded"));
    EXPECT_TRUE(request.head.contains("\r\nUser-Agent: Habitrack/2.0"));
    // Every reserved character is encoded: the password and the name arrive as typed.
    EXPECT_TRUE(request.body.contains("&Password=p%26ss%2Bword%3D1&")) << request.body.constData();
    // Compared as a whole, so a field that is missing, added, renamed or moved fails the test. The
    // user name goes out twice, as "MemberID" and as "UserName", and the spouse's unset date and
    // SIN are sent as empty values and not left out.
    const std::vector<std::pair<QString, QString>> expected{
        {"MemberID", "office7"},
        {"UserName", "office7"},
        {"Password", "p&ss+word=1"},
        {"ReqName", session.GetUser()},
        {"RptSel", "RC"},
        {"OpnSP", "No"},
        {"OpnFD", "No"},
        {"OpnSC", "No"},
        {"FirstName", "Ann"},
        {"LastName", "O'Hara & Sons"},
        {"DOB", "19800405"},
        {"SIN", "046454286"},
        {"DriverLicense", "L1234-56789"},
        {"S_FirstName", "Bo"},
        {"S_LastName", "Wu"},
        {"S_DOB", ""},
        {"S_SIN", ""},
        {"Curr_StrNum", "12"},
        {"Curr_StrName", "Elm"},
        {"Curr_StrType", "St"},
        {"Curr_City", "Ottawa"},
        {"Curr_ProvState", "ON"},
        {"Curr_PosZip", "K1A0B1"},
        {"Curr_PhoneDay", "613-555-1234"},
        // A former address without a street is not checked and is sent as typed.
        {"Prv_StrNum", ""},
        {"Prv_StrName", ""},
        {"Prv_StrType", ""},
        {"Prv_City", "Hull"},
        {"Prv_ProvState", ""},
        {"Prv_PosZip", "J8Y"},
        {"Prv_PhoneDay", "819"},
        {"originatorID", "Habitrack"},
    };
    EXPECT_EQ(expected, sentPairs(request.body));

    EXPECT_EQ(QByteArray("<html>Ann Lee: no record</html>"), dialog->report());
    EXPECT_EQ(QStringLiteral("Close"), dialog->okButton->text());
    EXPECT_TRUE(dialog->okButton->isEnabled());
    // Once the report is in, Cancel is off and Escape is ignored, so the dialog ends with IDOK and
    // its caller learns that there is a report.
    EXPECT_FALSE(dialog->cancelButton->isEnabled());
    EXPECT_EQ(QStringLiteral("Credit check performed successfully"), dialog->waitText->text());
    EXPECT_TRUE(prompts.texts().isEmpty());
    // Escape does nothing now; Close ends with OK.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    dialog->okButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CVarquinDlg::IDOK, dialog->result());
}

TEST_F(CreditCheckTest, AnUnsetBirthDateSendsAnEmptyValueRightBeforeTheSin)
{
    PeopleInfoData applicant = goodApplicant();
    // Zero is the value CreditInquiry's own dates start with and stands for a date never set. The
    // edit shows it as a single blank, but that blank must not reach the bureau.
    applicant.birthDate = COleDateTime(0.0);
    const auto dialog = open(applicant);
    EXPECT_EQ(QStringLiteral(" "), dialog->birthDateEdit->text());
    const QByteArray body = postedBody(*dialog);
    // The text runs from the "&" before the date to the one after the SIN, so it proves that the
    // date's field is present, is empty and keeps its place.
    EXPECT_TRUE(body.contains("&DOB=&SIN=046454286&")) << body.constData();
}

TEST_F(CreditCheckTest, ABureauWhoseCertificateIsNotTrustedGetsNothing)
{
    ht::test::LoopbackTlsServer bureau("<html>trusted report</html>");
    ASSERT_TRUE(bureau.ready());
    reach(bureau.url(QString()));
    const auto dialog = open();
    // True although the connection fails: the form passed its checks and the request ran to its
    // end. What went wrong shows in the message and the empty report.
    ASSERT_TRUE(performAndWait(*dialog));
    const ht::test::LoopbackTlsServer::Request seen = bureau.request(60000);
    // The handshake was never completed and no body was read, so the password and the applicant's
    // data did not leave this computer.
    EXPECT_FALSE(seen.encrypted);
    EXPECT_TRUE(seen.body.isEmpty());
    // ASSERT, because the next line reads the first message and would run past the end of an empty
    // list.
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("Error while trying to get a credit report: \n")))
        << prompts.texts()[0].toStdString();
    EXPECT_TRUE(dialog->report().isEmpty());
    // Ready again.
    EXPECT_TRUE(dialog->okButton->isEnabled());
    EXPECT_TRUE(dialog->cancelButton->isEnabled());
    EXPECT_EQ(QStringLiteral("OK"), dialog->okButton->text());
}

TEST_F(CreditCheckTest, ABureauCertificateTheSettingsTrustIsTaken)
{
    ht::test::LoopbackTlsServer bureau("<html>trusted report</html>");
    ASSERT_TRUE(bureau.ready());
    reach(bureau.url(QString()));
    // The one difference from the test before: the setting now names the server's own certificate
    // file. It is written before the request, as creditBureau reads it each time it is called.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("CreditBureauCAFile"),
                                   bureau.certificateFile());
    const auto dialog = open();
    ASSERT_TRUE(performAndWait(*dialog));
    const ht::test::LoopbackTlsServer::Request seen = bureau.request(60000);
    EXPECT_TRUE(seen.encrypted);
    EXPECT_EQ(QStringLiteral("p&ss+word=1"), sent(seen.body, QStringLiteral("Password")));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
    EXPECT_EQ(QByteArray("<html>trusted report</html>"), dialog->report());
}

// The setting names the bureau's host; the service's path and port are the bureau's own.
TEST_F(CreditCheckTest, TheInquiryGoesToTheBureausServiceOnTheHostTheSettingNames)
{
    // The blanks around the name are trimmed by creditBureau; left in, they would make
    // creditBureauUrl return an empty address.
    session.options[QStringLiteral("CreditBureauHost")] = QStringLiteral(" bureau.example.com ");
    EXPECT_EQ(QStringLiteral("https://bureau.example.com:443/newdb/STS/processInquiry.asp"),
              ht::varquin::creditBureauUrl(ht::varquin::creditBureau(session)));
}

TEST_F(CreditCheckTest, AHostThatCannotCarryTheInquiryIsRefusedAndAnUnknownHostIsSilent)
{
    const struct {
        const char* what;
        QString host;
        QString scheme;  // the tests' own, for a stand-in; empty: https on 443
        QString message;  // empty: nothing shown
    } cases[] = {
        {"no host set", QString(), QString(),
         QStringLiteral("The credit bureau's host is not set up (the setting CreditBureauHost).")},
        {"a whole address", QStringLiteral("https://bureau.example.com/newdb/STS/processInquiry.asp"), QString(),
         QStringLiteral("The setting CreditBureauHost must hold the credit bureau's host name alone, as "
                        "bureau.example.com.")},
        {"a host with a port", QStringLiteral("bureau.example.com:8443"), QString(),
         QStringLiteral("The setting CreditBureauHost must hold the credit bureau's host name alone, as "
                        "bureau.example.com.")},
        {"plain http to another computer", QStringLiteral("192.0.2.1"), QStringLiteral("http"),
         QStringLiteral("The credit bureau is reached over https only.")},
        {"a host that does not exist", QStringLiteral("bureau.invalid"), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        session.options[QStringLiteral("CreditBureauHost")] = c.host;
        // Port 80 counts only in the row with a scheme. In the others the scheme is empty, and the
        // address is built with https on 443.
        ht::varquin::reachCreditBureauForTests(c.scheme, 80);
        const auto dialog = open();
        // These refusals come from requestCreditReport and not from the form's checks, so
        // PerformCreditCheck returns true and the end is signalled as for a request that was sent.
        ASSERT_TRUE(performAndWait(*dialog));
        // For the unknown host the answer has neither a report nor a message, and the dialog must
        // then show no prompt at all, not an empty one.
        EXPECT_EQ(c.message.isEmpty() ? QStringList() : QStringList{c.message}, prompts.texts());
        EXPECT_TRUE(dialog->report().isEmpty());
        EXPECT_TRUE(dialog->cancelButton->isEnabled());
        EXPECT_FALSE(dialog->waitText->isVisible());
    }
}

// A bureau that answers with an error page has sent no report: the page is not handed on as one.
TEST_F(CreditCheckTest, AnErrorReplyIsNoReport)
{
    ht::test::LocalHttpServer server(true, 500, "<html>Internal Server Error</html>");
    reach(server.url());
    const auto dialog = open();
    ASSERT_TRUE(performAndWait(*dialog));
    EXPECT_EQ(QStringList{QStringLiteral("There was a problem pulling up the credit report.")}, prompts.texts());
    EXPECT_TRUE(dialog->report().isEmpty());
    EXPECT_TRUE(dialog->cancelButton->isEnabled());
    EXPECT_EQ(QStringLiteral("OK"), dialog->okButton->text());
}

TEST_F(CreditCheckTest, WhileTheRequestRunsTheDialogCannotCloseNorSendAgain)
{
    // A bureau that takes the request and does not answer keeps it running.
    auto silent = std::make_unique<ht::test::LocalHttpServer>(false);
    reach(silent->url());
    const auto dialog = open();
    // Made by hand because performAndWait would return only after the request had ended, and the
    // checks below need it still running.
    QSignalSpy ended(dialog.get(), &CVarquinDlg::requestEnded);
    ASSERT_TRUE(dialog->PerformCreditCheck());
    EXPECT_TRUE(dialog->requesting());
    EXPECT_FALSE(dialog->okButton->isEnabled());
    EXPECT_FALSE(dialog->cancelButton->isEnabled());
    EXPECT_TRUE(dialog->waitText->isVisible());
    // Waits until the inquiry has arrived, so that the server is taken away in the middle of a
    // request and not before the connection is made.
    EXPECT_TRUE(silent->request(60000).received);
    EXPECT_FALSE(dialog->PerformCreditCheck());
    // Both ways of closing are tried: Escape and Cancel end in reject, OK in accept, and neither
    // may close the dialog while the worker's answer is still to come.
    dialog->reject();
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->requesting());

    // The bureau goes away without an answer: told, and the dialog is ready again.
    silent.reset();
    // The end may already have been recorded when this line is reached. The count is asked first
    // because wait would ignore that signal and run its full two minutes.
    ASSERT_TRUE(ended.count() > 0 || ended.wait(120000));
    EXPECT_FALSE(dialog->requesting());
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("Error while trying to get a credit report: \n")));
    EXPECT_TRUE(dialog->cancelButton->isEnabled());
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CVarquinDlg::IDCANCEL, dialog->result());
}

TEST_F(CreditCheckTest, TheExportGivesBackTheEditedApplicationAndAnEmptyReportWithoutARequest)
{
    // Calls the dialog through the loaded module's export, as a caller in another module does, and
    // so sees plain Qt widgets below instead of CVarquinDlg's members.
    ht::test::LoadedModule module(QStringLiteral("Varquin"));
    ASSERT_TRUE(module);
    const auto creditDlg = module.get(ht::varquin::kCreditDlg);
    ASSERT_NE(nullptr, creditDlg);
    const struct {
        const char* what;
        bool ok;
        int result;
        QString lastName;
    } cases[] = {
        {"OK", true, CVarquinDlg::IDOK, QStringLiteral("Leigh")},
        {"Cancel", false, CVarquinDlg::IDCANCEL, QStringLiteral("Lee")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PeopleInfoData applicant = goodApplicant();
        applicant.source = QStringLiteral("newspaper");
        // Filled beforehand, so that an empty report afterwards proves the export cleared it and
        // did not merely leave it alone.
        QByteArray report("stale");
        QString title;
        // The export blocks until its dialog closes, so the user's part is queued first and runs
        // inside the dialog's own event loop. Capturing by reference holds because the call
        // returns before these locals go.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            title = dialog->windowTitle();
            // The first line edit among the dialog's children has to be the last name; another
            // edit created before it would receive "Leigh" instead. With no edit at all, value(0)
            // gives null.
            auto* lastName = dialog->findChildren<QLineEdit*>().value(0);
            if (lastName)
                lastName->setText(QStringLiteral("Leigh"));
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == (c.ok ? QStringLiteral("OK") : QStringLiteral("Cancel"))) {
                    button->click();
                    return;
                }
            // Reached when no button has the expected text. Closing lets the blocked call return,
            // so the test goes on instead of hanging.
            dialog->close();
        });
        EXPECT_EQ(c.result, creditDlg(&session, nullptr, &applicant, &report));
        EXPECT_EQ(QStringLiteral("Credit Check"), title);
        EXPECT_TRUE(report.isEmpty());
        // The name is typed in both rows but comes back as "Leigh" only after OK; after Cancel the
        // caller's applicant still reads "Lee".
        EXPECT_EQ(c.lastName, applicant.lastName);
        EXPECT_EQ(QStringLiteral("newspaper"), applicant.source);
        EXPECT_EQ(QStringLiteral("ON"), applicant.current.state);
        EXPECT_DOUBLE_EQ(4200.5, applicant.monthlyIncome);
    }
    // No applicant, nothing to check: Cancel at once, the report untouched.
    QByteArray report("stale");
    EXPECT_EQ(CVarquinDlg::IDCANCEL, creditDlg(&session, nullptr, nullptr, &report));
    EXPECT_EQ(QByteArray("stale"), report);
}

// The bureau's password is the office's: every user finds it in the Password
// box, whoever opened Credit Check first, and nothing the users type is kept,
// in the options or in their own settings.
TEST_F(CreditCheckTest, TheOfficesPasswordStaysForEveryUser)
{
    // The password goes into the table itself, because the other clients connect with sessions of
    // their own and do not see this fixture's options. Deleting first leaves exactly one row.
    sql(QStringLiteral("DELETE FROM options WHERE name = 'credit_password'"));
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('credit_password', 'p&ss+word=1')"));
    ht::test::AnotherClient first;
    ASSERT_EQ(0, first.connectResult());
    {
        CVarquinDlg dialog(&first.session(), goodApplicant());
        dialog.show();
        EXPECT_EQ(QStringLiteral("p&ss+word=1"), dialog.passwordEdit->text());
        EXPECT_EQ(QLineEdit::Password, dialog.passwordEdit->echoMode());
        // Sent with the request below, which is the moment at which a typed password could be
        // stored; the checks after it show that it was not.
        dialog.passwordEdit->setText(QStringLiteral("typed 2"));
        ht::test::LocalHttpServer server(true, 200, "<html>report</html>");
        // The host goes into the first client's options, since its dialog reads that session and
        // not the fixture's. The scheme and port are shared by the whole process.
        reach(server.url(), first.session());
        ASSERT_TRUE(performAndWait(dialog));
    }
    EXPECT_EQ(QStringLiteral("p&ss+word=1"), value(QStringLiteral("SELECT value FROM options WHERE name = 'credit_password'")));

    // Another user, on another computer, after the first.
    ht::test::AnotherClient second;
    ASSERT_EQ(0, second.connectResult());
    // A folder of its own stands for the second computer, so the password found there can have
    // come from the database alone.
    ht::SettingsStore::setLocation(settings.folder() + QStringLiteral("/second user"));
    {
        CVarquinDlg dialog(&second.session(), goodApplicant());
        dialog.show();
        EXPECT_EQ(QStringLiteral("p&ss+word=1"), dialog.passwordEdit->text());
    }
    ht::SettingsStore::setLocation(settings.folder() + QStringLiteral("/settings"));

    // Both users' settings lie under this folder, so one walk through its subfolders reads the
    // files of the two of them.
    for (QDirIterator each(settings.folder(), QDir::Files, QDirIterator::Subdirectories); each.hasNext();) {
        QFile kept(each.next());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const QByteArray text = kept.readAll();
        EXPECT_FALSE(text.contains("p&ss+word=1") || text.contains("typed 2")) << kept.fileName().toStdString();
    }
}

// Where an earlier version had moved the office's password to a user's own
// settings and emptied the row, that user still finds it.
TEST_F(CreditCheckTest, APasswordMovedToTheUsersOwnSettingsIsStillFound)
{
    session.options[QStringLiteral("credit_password")] = QString();
    // Section and entry must match the names savedCreditPassword deciphers from, or the box would
    // stay empty.
    ASSERT_TRUE(EncryptRegistry(QStringLiteral("Credit"), QStringLiteral("Password"), QStringLiteral("moved 1")));
    EXPECT_EQ(QStringLiteral("moved 1"), open()->passwordEdit->text());
    // With the office's row filled again it wins over the user's own copy, which is still in the
    // settings and was not removed by being read.
    session.options[QStringLiteral("credit_password")] = QStringLiteral("p&ss+word=1");
    EXPECT_EQ(QStringLiteral("p&ss+word=1"), open()->passwordEdit->text());
}

}  // namespace credit_check_test
