#pragma once
// The life of the program: one client per user, the login, the main window,
// the module passes, and the end: the session closed, the temporary folder
// removed, and the process ended without waiting for start-up threads.

#include "core/db/connection_db.h"

#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;
class DBPERM;
namespace ht {
class ModuleHost;
class SingleInstance;
}  // namespace ht

class CHabitrackApp {
public:
    CHabitrackApp();
    ~CHabitrackApp();
    CHabitrackApp(const CHabitrackApp&) = delete;
    CHabitrackApp& operator=(const CHabitrackApp&) = delete;

    // The start-up; false ends the program at once.
    bool InitInstance(const QStringList& arguments);
    // Settles whether this start is the one client of the user (the lock and
    // the channel in `folder`, the user's runtime folder by default); false:
    // this start ends. What later starts hand over is held until the start-up
    // after the login is done.
    bool SettleInstance(const QStringList& arguments, const QString& folder = QString());
    // The start-up after the login, with its connection and session: the main
    // window, then either the command line's package (false: the program
    // ends) or the module passes over `moduleFolder`, after which the command
    // line's link is followed from the event loop. Wires the single-instance
    // side only when this process has settled it.
    bool StartSession(std::unique_ptr<ConnectionDB> connector, std::unique_ptr<DBPERM> session,
                      const QStringList& arguments, const QString& moduleFolder);
    // The end; the program's exit code.
    int ExitInstance(int code);

    DBPERM* session() const { return m_session.get(); }
    CMainFrame* mainFrame() const { return m_frame.get(); }

private:
    static bool isLink(const QString& argument);
    void runCommandLine(const QString& path);

    std::unique_ptr<ht::SingleInstance> m_instance;
    std::unique_ptr<ConnectionDB> m_connector;
    std::unique_ptr<DBPERM> m_session;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<ht::ModuleHost> m_modules;
};
