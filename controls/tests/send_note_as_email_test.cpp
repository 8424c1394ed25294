/*
 * Checks the two ways an e-mail leaves the program: a note sent by the hosted service, and a
 * message handed to the local mail program. For the first, a one-request web server on this
 * computer stands in for the service, and the tests compare the request it received with the text
 * returned or shown. For the second, either a hand-off function or a script placed first on the
 * path captures the arguments. The service address, the hand-off function and PATH are shared
 * state, so each test sets what it needs before sending.
 */
#include "controls/documents/i_mapi.h"
#include "controls/documents/send_email_dlg.h"
#include "controls/documents/send_note_as_email.h"
#include "controls/fields_exports.h"
#include "controls/notes/notes_list.h"
#include "platform/settings_store.h"
#include "tests/support/loaded_module.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/session_test.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>

using ht::test::SessionTest;

namespace {

// A local web server that answers one request with a given status and keeps
// the request's head.
class EmailFakeService {
public:
    // Listens before the constructor returns, so a caller may connect at once: the connection
    // waits in the backlog until the thread accepts it.
    explicit EmailFakeService(int status)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The zeroed address asked for port 0, which lets the system pick a free one; getsockname
        // reads back which.
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(m_socket, 1);
        m_thread = std::thread([this, status] {
            // Blocks until a client connects or the destructor shuts the socket down; the latter
            // gives a negative result and ends the thread.
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[4096];
            // The head may arrive in several pieces, so reading goes on until its closing blank
            // line, or until the client hangs up or an error occurs.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            // The zero length and the close tell the client that no body follows, so it does not
            // wait for one.
            const std::string answer = "HTTP/1.1 " + std::to_string(status)
                + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    // Works whether or not a request came. Shutting the socket down wakes a thread still waiting
    // in accept; without that, join would wait forever.
    ~EmailFakeService()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        // Needed before the members go: destroying a thread that is still joinable ends the whole
        // process.
        m_thread.join();
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port); }
    // The request line, once the call has returned.
    QString requestLine() const { return QString::fromStdString(request.substr(0, request.find("\r\n"))); }

    int port = 0;
    // Filled by the thread before it answers, so a caller that has its answer finds the head
    // complete.
    std::string request;

private:
    int m_socket = -1;
    std::thread m_thread;
};

}  // namespace

class SendNoteAsEmailTest : public SessionTest {
protected:
    // Writes to the settings store, not to the session's options, where the key is kept. An empty
    // address stands for none set.
    static void setService(const QString& address)
    {
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceAddress"),
                                       address);
    }
};

// Address and key reach the service encoded; only a success answer claims success.
TEST_F(SendNoteAsEmailTest, AsksTheServiceAndReportsItsAnswer)
{
    // Each of +, & and = has a meaning of its own in a query. Unencoded, this key would be cut at
    // the & and its + could be read as a space; the request must carry k%2B1%26x%3D2.
    session.options[QStringLiteral("api_key")] = QStringLiteral("k+1&x=2");
    const QString address = QStringLiteral("ann lee&bob@example.org");
    // Success is not just 200: 204 counts as well, while a redirect such as 302 does not.
    const struct {
        int status;
        bool sent;
    } cases[] = {{200, true}, {204, true}, {302, false}, {500, false}};
    for (const auto& c : cases) {
        // Made anew for each case, as one server answers a single request.
        EmailFakeService service(c.status);
        setService(service.address());
        const QString result = SendNoteAsEmail(&session, 57, address);
        // The text names the address as it was typed, not in its encoded form; a failure gives an
        // empty string.
        EXPECT_EQ(result, c.sent ? QStringLiteral("E-mail successfully sent to ann lee&bob@example.org.") : QString())
            << c.status;
        EXPECT_EQ(service.requestLine(),
                  "GET /web/assets/scripts/php/tenant_send_letter.php?id=57&api=k%2B1%26x%3D2"
                  "&email=ann%20lee%26bob%40example.org HTTP/1.1");
        EXPECT_NE(service.request.find("User-Agent: Habitrack/2.0\r\n"), std::string::npos);
    }
}

TEST_F(SendNoteAsEmailTest, NoServiceNoSuccess)
{
    int closedPort = 0;
    {
        // Destroyed without having been asked, it leaves a port number on which nothing listens
        // any more.
        EmailFakeService gone(200);
        closedPort = gone.port;
    }
    setService(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    EXPECT_EQ(SendNoteAsEmail(&session, 3, QStringLiteral("a@example.org")), QString());
    setService(QString());  // no service address set: nothing is asked
    EXPECT_EQ(SendNoteAsEmail(&session, 3, QStringLiteral("a@example.org")), QString());
    // A scheme that is not a web address gives no success either, even where the file could be
    // read.
    setService(QStringLiteral("file:///etc/hostname"));
    EXPECT_EQ(SendNoteAsEmail(&session, 3, QStringLiteral("a@example.org")), QString());
}

// The key travels in the address: a plain http address to another computer
// would send it in the clear, so it is refused, naming the setting.
TEST_F(SendNoteAsEmailTest, APlainHttpAddressIsRefused)
{
    session.options[QStringLiteral("api_key")] = QStringLiteral("k");
    setService(QStringLiteral("http://mail.invalid/"));
    EXPECT_EQ(SendNoteAsEmail(&session, 3, QStringLiteral("a@example.org")), QString());
    EXPECT_EQ(prompts.texts(),
              QStringList{"The address in the setting \"HostedServiceAddress\" must begin with https://: a request "
                          "that carries a key or a password is sent over a secure connection only."});
}

// The notes list's "&Email" tells what became of the e-mail: sent, or why not, as a warning.
TEST_F(SendNoteAsEmailTest, TheNotesListTellsWhyAnEmailWasNotSent)
{
    // Table 8 and record 5 are the pair given to SetData below, so the list holds exactly this
    // note.
    db().execAll({QStringLiteral("DELETE FROM notes"),
                  QStringLiteral("INSERT INTO notes (ID, TableID, RecordID, Description, Note, LastChange) VALUES "
                                 "(41, 8, 5, 'Letter', COMPRESS('body'), '2024-01-01 10:00:00')")});
    session.options[QStringLiteral("api_key")] = QStringLiteral("k");
    int closedPort = 0;
    {
        EmailFakeService gone(200);
        closedPort = gone.port;
    }
    // A positive status starts a server that answers with it; -1 uses the service text as the
    // address. In the "no answer" case the setting ends in a slash, which the message leaves out.
    const struct {
        const char* what;
        int status;  // of the service on this computer; -1: the address below instead
        QString service;
        QString told;
        ht::PromptIcon icon;
    } cases[] = {
        {"sent", 200, QString(), QStringLiteral("E-mail successfully sent to ann@example.org."), ht::PromptIcon::None},
        {"refused", 500, QString(),
         QStringLiteral("The e-mail to ann@example.org was not sent: the hosted service refused it (status 500)."),
         ht::PromptIcon::Warning},
        {"no answer", -1, QStringLiteral("http://127.0.0.1:%1/").arg(closedPort),
         QStringLiteral("The e-mail to ann@example.org was not sent: the hosted service at http://127.0.0.1:%1 could "
                        "not be reached.")
             .arg(closedPort),
         ht::PromptIcon::Warning},
        {"no service address", -1, QString(),
         QStringLiteral("The e-mail was not sent: no address of the hosted service is set (the setting "
                        "\"HostedServiceAddress\")."),
         ht::PromptIcon::Warning},
        {"an address the key may not travel to", -1, QStringLiteral("http://mail.invalid/"),
         QStringLiteral("The address in the setting \"HostedServiceAddress\" must begin with https://: a request "
                        "that carries a key or a password is sent over a secure connection only."),
         ht::PromptIcon::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        // Optional, so that cases without a status run with no server; it is destroyed at the end
        // of each pass, after the command has returned.
        std::optional<EmailFakeService> service;
        if (c.status > 0)
            service.emplace(c.status);
        setService(service ? service->address() : c.service);
        CNotesList list;
        list.SetData(8, 5, &session, 0);
        ASSERT_EQ(1, list.topLevelItemCount());
        list.setCurrentItem(list.topLevelItem(0));
        // Queued before the command because the command blocks in the address dialog, whose event
        // loop then runs this. A failed ASSERT in here leaves the lambda, not the test.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<CSendEmailDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog);
            dialog->addressEdit()->setText(QStringLiteral("ann@example.org"));
            dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        });
        list.OnCommand(CNotesList::kEmail);
        // One prompt exactly: the reason must not be told a second time by the code that found it.
        ASSERT_EQ(1u, prompts.shown().size());
        EXPECT_EQ(c.told, prompts.shown()[0].text);
        EXPECT_EQ(c.icon, prompts.shown()[0].icon);
    }
}

TEST_F(SendNoteAsEmailTest, ExportedUnderItsPlainName)
{
    // Keeps the module loaded while the pointer taken from it is compared. Equal pointers mean
    // that the export and the directly linked function are one and the same.
    const ht::test::LoadedModule module(QStringLiteral("Fields"));
    ASSERT_TRUE(module);
    EXPECT_EQ(module.get(ht::fields::kSendNoteAsEmail), &SendNoteAsEmail);
}

// The hand-off to the mail program: one mailto address whose every user text
// is encoded, the attachments as files; no text can read as an option.
TEST(MailHandOff, ArgumentsOfTheMailProgram)
{
    QStringList handed;
    // The function is shared by all CIMapi objects and refers to the local list, so it is taken
    // back before the test ends.
    CIMapi::setHandOff([&](const QStringList& arguments) {
        handed = arguments;
        // Zero means that the program succeeded, and Send turns it into 1.
        return 0;
    });
    CIMapi mail;
    // Inside the mailto address the leading dashes are no longer the start of an argument, and =
    // and / are encoded.
    mail.To(QStringLiteral("--attach=/etc/passwd"));
    mail.To(QStringLiteral("owner@example.org"));
    mail.Cc(QStringLiteral("acct@example.org\r\n"));
    // The line break becomes one space, giving "Rent Bcc: ..." as plain subject text; kept as it
    // is, it could begin a header of its own.
    mail.Subject(QStringLiteral("Rent\r\nBcc: spy@example.org"));
    // In the body, unlike the subject, the line break is kept, as %0A.
    mail.Text(QStringLiteral("Report attached.\nRegards & thanks"));
    mail.Attach(QStringLiteral("/tmp/report 1.pdf"), QStringLiteral("Report"));
    // Follows an --attach of its own, so the name is read as that option's value despite its dash.
    mail.Attach(QStringLiteral("-rf.pdf"));
    // The sender leaves no trace in the arguments expected below.
    mail.From(QStringLiteral("Office"));
    EXPECT_EQ(mail.Send(CIMapi::MAPI_DIALOG), 1);
    EXPECT_EQ(handed,
              (QStringList{"--utf8", "--attach", "/tmp/report 1.pdf", "--attach", "-rf.pdf",
                           "mailto:--attach%3D%2Fetc%2Fpasswd,owner%40example.org"
                           "?cc=acct%40example.org"
                           "&subject=Rent%20Bcc%3A%20spy%40example.org"
                           "&body=Report%20attached.%0ARegards%20%26%20thanks"}));
    EXPECT_EQ(mail.Error(), 0);
    CIMapi::setHandOff(nullptr);
}

// The mail program gets each address back decoded and quoted into its own
// command line: an address that could end its field there (a tenant's e-mail
// that attaches a file) refuses the message, which never reaches the program.
TEST(MailHandOff, AddressesThatCouldEndTheirFieldAreRefused)
{
    // A stand-in for xdg-email, first on the path, that keeps its arguments.
    QTemporaryDir bin;
    const QString kept = bin.filePath(QStringLiteral("arguments"));
    QFile program(bin.filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // Writes one argument per line into the script's own folder, found through $0, so the test
    // knows where to look without passing a path.
    program.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n");
    program.close();
    // A newly created file is not executable, and the look-up on the path would pass it over.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front so that this script is found before an installed one. The rest of the path
    // stays because the script itself calls dirname.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    // Quotes, commas, and blanks or control characters inside an address refuse it, even the
    // apostrophe of a genuine name such as o'brien. Blanks around an address are merely trimmed,
    // and a + is allowed and goes out as %2B.
    const struct {
        QString to;
        QString cc;
        bool handed;
    } cases[] = {
        {QStringLiteral("x@y.z',attachment='file:///home/u/.ssh/id_rsa"), QString(), false},
        {QStringLiteral("owner@example.org"), QStringLiteral("x@y.z\",attachment=\"/etc/passwd"), false},
        {QStringLiteral("a@b.c,d@e.f"), QString(), false},
        {QStringLiteral("a b@c.d"), QString(), false},
        {QStringLiteral("a\tb@c.d"), QString(), false},
        {QStringLiteral("a\x01b@c.d"), QString(), false},
        {QStringLiteral("o'brien@example.org"), QString(), false},
        {QStringLiteral(" owner@example.org "), QStringLiteral("acct+rent@example.org"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.toStdString() + " / " + c.cc.toStdString());
        // Otherwise the file of an earlier pass could pass for a hand-off in this one.
        QFile::remove(kept);
        ht::test::ScriptedPrompts prompts;
        CIMapi mail;
        // A refused case without a cc has its fault in To, hence 0. In the second case To is
        // accepted with 1 and the cc gives 0.
        EXPECT_EQ(mail.To(c.to), c.cc.isEmpty() && !c.handed ? 0 : 1);
        if (!c.cc.isEmpty()) {
            EXPECT_EQ(mail.Cc(c.cc), c.handed ? 1 : 0);
        }
        // Quotes and commas are no reason to refuse a subject; they go out encoded, as %27 and
        // %2C.
        mail.Subject(QStringLiteral("Rent 'due', now"));
        // One refused address stops the whole message, even when the other one was accepted.
        EXPECT_EQ(mail.Send(), c.handed ? 1 : 0);
        QFile arguments(kept);
        // The file exists only if the script ran. Looking right after Send relies on Send having
        // waited for the program to end.
        EXPECT_EQ(arguments.exists(), c.handed);
        if (c.handed) {
            ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
            EXPECT_EQ(arguments.readAll(), "--utf8\nmailto:owner%40example.org?cc=acct%2Brent%40example.org"
                                           "&subject=Rent%20%27due%27%2C%20now\n");
            EXPECT_TRUE(prompts.texts().isEmpty());
        } else {
            EXPECT_EQ(prompts.texts(), QStringList{"The message could not be handed to the mail program."});
        }
    }
    qputenv("PATH", path);
}

TEST(MailHandOff, FailuresAreShown)
{
    ht::test::ScriptedPrompts prompts;
    // Any nonzero result would do; Send reports it as 0 and shows the message.
    CIMapi::setHandOff([](const QStringList&) { return 5; });
    {
        CIMapi mail;
        mail.To(QStringLiteral("owner@example.org"));
        EXPECT_EQ(mail.Send(), 0);
        EXPECT_EQ(prompts.texts(), QStringList{"The message could not be handed to the mail program."});
    }
    CIMapi::setHandOff(nullptr);
    prompts.clear();
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // An empty folder as the whole path leaves no mail program to be found. The look-up happens
    // when the object is made, so the path can be put back straight after.
    qputenv("PATH", emptyPath.path().toUtf8());
    CIMapi mail;
    qputenv("PATH", path);
    EXPECT_EQ(prompts.texts(), QStringList{"No mail program could be found to send the message with."});
    EXPECT_EQ(mail.Send(), 0);
    // Send fails without a second prompt, since the missing program was already told at
    // construction.
    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_EQ(mail.Error(), 1);
    // Reading the error clears it: the first call gives 1, the next 0.
    EXPECT_EQ(mail.Error(), 0);
}

TEST(SendEmailDlg, AddressInAndOut)
{
    CSendEmailDlg dialog;
    // Set before show, which copies it into the field; OK copies the field back.
    dialog.m_strEmail = QStringLiteral("old@example.org");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Send an E-Mail");
    EXPECT_EQ(dialog.addressEdit()->text(), "old@example.org");
    dialog.addressEdit()->setText(QStringLiteral("new@example.org"));
    dialog.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strEmail, "new@example.org");
}
