#include "shell/habitrack_app.h"

#include "core/db/connection_turn.h"
#include "core/db/dbperm.h"
#include "core/util/temp_directory.h"
#include "platform/app_folders.h"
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
#include <QDir>
#include <QFile>

namespace {

// The client's version, as the schema upgrade compares it.
void putClientVersion(DBPERM& session)
{
    session.options.insert(QStringLiteral("client_version_major"), ht::shell::clientVersionMajor());
    session.options.insert(QStringLiteral("client_version_minor"), ht::shell::clientVersionMinor());
    session.options.insert(QStringLiteral("client_version_revision"), ht::shell::clientVersionRevision());
}

}  // namespace

CHabitrackApp::CHabitrackApp() = default;

CHabitrackApp::~CHabitrackApp() = default;

bool CHabitrackApp::InitInstance(const QStringList& arguments)
{
    m_instance = std::make_unique<ht::SingleInstance>();
    if (m_instance->settle(arguments) == ht::SingleInstance::Outcome::End)
        return false;

    {
        CUserName login;
        if (login.DoModal() != CUserName::IDOK)
            return false;
        m_session = login.takeSession(m_connector);
        if (!m_session)
            return false;
    }
    putClientVersion(*m_session);
    ht::UsageReport::sendVersionReport(*m_session);

    m_frame = std::make_unique<CMainFrame>();
    m_frame->setAttribute(Qt::WA_DeleteOnClose, false);
    m_frame->setUpdatesEnabled(false);
    m_instance->setMainWindow(m_frame.get());
    // A later start asks this client to quit: as through Exit, whose own prompts may keep it open.
    m_instance->setQuitHandler([this] { return m_frame->close(); });

    QObject::connect(m_instance.get(), &ht::SingleInstance::commandReceived, m_frame.get(),
                     [this](const QString& command) { ht::onDdeCommand(m_session.get(), m_frame.get(), command); });
    if (!arguments.isEmpty()) {
        // A package named on the command line is imported from a copy, and the program then ends.
        QString path = arguments.first();
        if (!path.contains(QLatin1String("habitrack:"))) {
            const QString copy = GetTempDirectory() + QStringLiteral("report.htr");
            QFile::remove(copy);
            if (QFile::copy(path, copy))
                path = copy;
        }
        ht::openDocumentFile(m_session.get(), m_frame.get(), path);
        return false;
    }
    m_frame->showMaximized();

    m_modules = std::make_unique<ht::ModuleHost>(ht::programFolder());
    m_modules->runMenuPass(m_session.get(), m_frame->ribbon(), m_frame->commands());
    ht::addFixedRibbonEntries(m_frame->ribbon());
    for (const ViewClass* view : m_modules->viewClasses())
        m_frame->docManager()->AddTemplate(view);
    m_frame->setConnection(m_session.get(), 0);
    m_frame->setUpdatesEnabled(true);
    if (m_modules->runBlockPass(m_session.get(), m_frame.get())) {
        // As through Exit: the window closes and the event loop ends at once.
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
        m_frame->close();
        return true;
    }
    m_modules->runThreadPass(m_session.get(), m_frame.get());
    return true;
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
