#pragma once
// One client per user. The first client holds a lock file and listens on a
// local socket that only the same user can reach; a later start either hands
// its command line over (a report package or a "habitrack:" link becomes an
// open or link command of the running client) or asks the user whether to
// switch to the running client or to have it quit and take over. The running
// client quits as through its own Exit, so its prompts run and a posting is
// never cut in half; when it stays open, the new start ends quietly. What
// arrives before the running client's start-up is done is held until then:
// a link needs the session and the modules, and a quit the finished frame.

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace ht {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Run, End };

    // The lock and the socket live in `folder` (the user's runtime folder by default).
    explicit SingleInstance(const QString& folder = QString());
    ~SingleInstance() override;

    static QString promptText();
    // The command a running client receives for a command-line argument:
    // link("...") for a link, [open("...")] for a file (absolute path), as the desktop sends them.
    static QString commandFor(const QString& argument);

    // Settles who runs. `arguments` are the command line's (without the program).
    // Run: this process is the client and now listens. End: it should end quietly.
    Outcome settle(const QStringList& arguments);

    // The running client's side.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    // Runs the client's Exit; true when the client is closing.
    void setQuitHandler(std::function<bool()> handler) { m_quitHandler = std::move(handler); }
    // The start-up is done: what was held, and all that comes later, is acted
    // on from the event loop, in the order received.
    void startupDone();

    // How long a start waits for a running client to answer and to end (ms).
    static constexpr int kAnswerTimeout = 30000;
    static constexpr int kTakeOverTimeout = 60000;

signals:
    void commandReceived(const QString& command);
    // A later start asked this client to quit and it agreed.
    void quitting();

private:
    bool listen();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    void answerQuit(const QPointer<QLocalSocket>& socket);
    // A request of a later start: a command, a switch or a quit.
    struct Request {
        QString kind;
        QString text;
        QPointer<QLocalSocket> socket;
    };
    void deliver(Request request);
    void act(const Request& request);
    QString ask(QLocalSocket& socket, const QString& kind, const QString& text, int timeout);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QPointer<QWidget> m_mainWindow;
    std::function<bool()> m_quitHandler;
    bool m_startupDone = false;
    std::vector<Request> m_held;
};

}  // namespace ht
