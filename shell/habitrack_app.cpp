#include "shell/habitrack_app.h"

#include "core/db/connection_turn.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_directory.h"
#include "platform/app_folders.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "shell/client_version.h"
#include "shell/links.h"
#include "shell/main_frame.h"
#include "shell/module_host.h"
#include "shell/my_doc_manager.h"
#include "shell/single_instance.h"
#include "shell/usage_report.h"
#include "shell/user_name.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QWindow>

namespace {

// The client's version, as the schema upgrade compares it.
void putClientVersion(DBPERM& session)
{
    session.options.insert(QStringLiteral("client_version_major"), ht::shell::clientVersionMajor());
    session.options.insert(QStringLiteral("client_version_minor"), ht::shell::clientVersionMinor());
    session.options.insert(QStringLiteral("client_version_revision"), ht::shell::clientVersionRevision());
}

// A new installation's first login user holds every right but has no Users
// row: the first start makes it the Administrator (ID 1), whom no one can
// remove, before any user added later takes that place.
void recordFirstUser(DBPERM& session)
{
    session.PerformQuickQuery(
        ht::sql("INSERT INTO Users (ID, UserName) SELECT 1, ? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM Users)",
                session.GetUser()));
}

// The frame's stand-in while the program only handles its command line: the
// frame does everything but the notices, which are kept for later.
class HeldNotices final : public ht::HostFrame {
public:
    HeldNotices(CMainFrame* frame, QStringList& notices) : m_frame(frame), m_notices(notices)
    {
        ht::setHostFrame(this);
    }
    ~HeldNotices() override { ht::setHostFrame(m_frame); }
    HeldNotices(const HeldNotices&) = delete;
    HeldNotices& operator=(const HeldNotices&) = delete;

    void setConnection(DBPERM* session, int property) override { m_frame->setConnection(session, property); }
    void hintAllViews(int hint, int property) override { m_frame->hintAllViews(hint, property); }
    void runExportMenu(const EXPORTMENU& request) override { m_frame->runExportMenu(request); }
    DBPERM* connection() const override { return m_frame->connection(); }
    void moduleExit(void* module) override { m_frame->moduleExit(module); }
    void showNotification(const QString& text) override { m_notices << text; }
    int moduleFlag(int mode, int index) override { return m_frame->moduleFlag(mode, index); }
    void fillListPane(QWidget* owner, int keep) override { m_frame->fillListPane(owner, keep); }
    void addPrintItem(const QString& label, int id) override { m_frame->addPrintItem(label, id); }
    void showContextCategory(int id) override { m_frame->showContextCategory(id); }
    void openLink(const QString& link) override { m_frame->openLink(link); }

private:
    CMainFrame* m_frame;
    QStringList& m_notices;
};

// Draws the shown frame on the screen at once. Pass 2 holds the UI thread for
// as long as a first login's upgrade takes; a frame not drawn before it stays
// black that long, and the window manager's later expose may not come again.
// The user's input waits; a later start's command and quit are held by the
// single-instance channel until the start-up is done.
void drawNow(QWidget* frame)
{
    const QDeadlineTimer deadline(2000);
    constexpr auto kWindowSystemOnly = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(kWindowSystemOnly, 50);
        if (frame->windowHandle() && frame->windowHandle()->isExposed())
            break;
    }
    QCoreApplication::processEvents(kWindowSystemOnly);
    frame->repaint();
}

}  // namespace

CHabitrackApp::CHabitrackApp() = default;

CHabitrackApp::~CHabitrackApp() = default;

bool CHabitrackApp::InitInstance(const QStringList& arguments)
{
    if (!SettleInstance(arguments))
        return false;

    std::unique_ptr<ConnectionDB> connector;
    std::unique_ptr<DBPERM> session;
    {
        CUserName login;
        if (login.DoModal() != CUserName::IDOK)
            return false;
        session = login.takeSession(connector);
        if (!session)
            return false;
    }
    return StartSession(std::move(connector), std::move(session), arguments, ht::programFolder());
}

bool CHabitrackApp::SettleInstance(const QStringList& arguments, const QString& folder)
{
    m_instance = std::make_unique<ht::SingleInstance>(folder);
    return m_instance->settle(arguments) == ht::SingleInstance::Outcome::Run;
}

bool CHabitrackApp::StartSession(std::unique_ptr<ConnectionDB> connector, std::unique_ptr<DBPERM> session,
                                 const QStringList& arguments, const QString& moduleFolder)
{
    m_connector = std::move(connector);
    m_session = std::move(session);
    putClientVersion(*m_session);
    ht::UsageReport::sendVersionReport(*m_session);

    m_frame = std::make_unique<CMainFrame>();
    m_frame->setAttribute(Qt::WA_DeleteOnClose, false);
    m_frame->setAcceptDrops(true);
    m_frame->setUpdatesEnabled(false);
    // The frame is named for its connection before it is shown; the rest of
    // the connection's state waits until the passes have upgraded the schema.
    m_frame->showConnectionTitle(m_session.get());
    if (m_instance) {
        m_instance->setMainWindow(m_frame.get());
        // A later start asks this client to quit: as through Exit, whose own prompts may keep it open.
        m_instance->setQuitHandler([this] { return m_frame->close(); });
        QObject::connect(m_instance.get(), &ht::SingleInstance::commandReceived, m_frame.get(),
                         [this](const QString& command) { ht::onDdeCommand(m_session.get(), m_frame.get(), command); });
    }
    // A link is followed on the finished program, as one a later start hands
    // over: what it opens must have a frame to show in. A package is imported
    // and the program ends.
    const QString link = !arguments.isEmpty() && isLink(arguments.first()) ? arguments.first() : QString();
    if (!arguments.isEmpty() && link.isEmpty()) {
        runCommandLine(arguments.first());
        return false;
    }
    m_frame->showMaximized();

    m_modules = std::make_unique<ht::ModuleHost>(moduleFolder);
    m_modules->runMenuPass(m_session.get(), m_frame->ribbon(), m_frame->commands());
    ht::addFixedRibbonEntries(m_frame->ribbon());
    for (const ViewClass* view : m_modules->viewClasses())
        m_frame->docManager()->AddTemplate(view);
    m_frame->setUpdatesEnabled(true);
    // A first login's upgrade holds the program in pass 2, clicks included:
    // the frame says it is busy until the passes are through.
    m_frame->setCursor(Qt::WaitCursor);
    drawNow(m_frame.get());
    const bool blocked = m_modules->runBlockPass(m_session.get(), m_frame.get());
    m_frame->unsetCursor();
    if (blocked) {
        // As through Exit: the window closes and the event loop ends at once.
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
        m_frame->close();
        return true;
    }
    recordFirstUser(*m_session);
    // Only now does the frame read the database: at a first login the schema
    // is an older client's until pass 2 has upgraded it, and the server's
    // version is the upgraded one.
    m_frame->setConnection(m_session.get(), 0);
    m_modules->runThreadPass(m_session.get(), m_frame.get());
    // The command line's link first, then what a later start handed over
    // meanwhile: each meets the finished program, from the event loop.
    if (!link.isEmpty())
        QMetaObject::invokeMethod(
            m_frame.get(), [this, link] { ht::openDocumentFile(m_session.get(), m_frame.get(), link); },
            Qt::QueuedConnection);
    if (m_instance)
        m_instance->startupDone();
    return true;
}

bool CHabitrackApp::isLink(const QString& argument) { return argument.contains(QLatin1String("habitrack:")); }

// A package named on the command line is imported from its copy, never from
// the file itself: a copy that failed leaves nothing to import, which the
// import tells. The frame stays hidden and the program then ends, so its
// notices are kept and shown in boxes that stay until read.
void CHabitrackApp::runCommandLine(const QString& path)
{
    m_frame->setConnection(m_session.get(), 0);
    const QString copy = GetTempDirectory() + QStringLiteral("report.htr");
    QFile::remove(copy);
    QFile::copy(path, copy);
    QStringList notices;
    {
        HeldNotices held(m_frame.get(), notices);
        ht::openDocumentFile(m_session.get(), m_frame.get(), copy);
    }
    for (const QString& notice : notices)
        ht::PromptService::show(notice, ht::PromptButtons::Ok, ht::PromptIcon::Information);
}

int CHabitrackApp::ExitInstance(int code)
{
    if (m_frame)
        m_frame->hide();
    if (m_session && m_session->IsConnected()) {
        ht::UsageReport::sendDisconnectReport(*m_session);
        // Taken and kept: a start-up thread still at work finishes its
        // statement, and none starts another on the closed connection.
        static ht::ConnectionTurn* lastTurn = new ht::ConnectionTurn;
        (void)lastTurn;
        m_session->EndSession();
    }
    QDir(GetTempDirectory()).removeRecursively();
    // The next client may start now.
    m_instance.reset();
    return code;
}
