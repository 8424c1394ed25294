// Every command of the program's ribbon, as a user who holds no right at all
// reaches it: the ribbon is built from the real modules for a user holding
// every right, then each command is run as one holding none. A command is
// either open to every user, or refused before anything of it shows: no
// window, no dialog, no document.

#include "core/menu/export_menu.h"
#include "platform/app_folders.h"
#include "shell/main_frame.h"
#include "shell/module_host.h"
#include "shell/my_doc_manager.h"
#include "tests/support/run_until_idle.h"
#include "tests/support/session_test.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace command_rights_test {

// The commands open to every user, as "module/label": their rows and
// commands name no right. Any other command must be refused.
const std::set<QString> kOpenToEveryUser = {
    // A user's own messages, and a batch of letters filed before printed again.
    QStringLiteral("Notes/New Message"),
    QStringLiteral("Notes/Inbox"),
    QStringLiteral("Notes/Reprint Batch"),
    // Asking the maker for help.
    QStringLiteral("Functions/Submit a Ticket"),
    // The program's own updates.
    QStringLiteral("Update/Update Modules"),
    QStringLiteral("Update/Beta Update"),
};

QString commandName(const EXPORTMENU& entry) { return entry.module + QLatin1Char('/') + entry.label; }

// Records every window and dialog that shows, and closes it again at once
// (a modal one ends its own loop with that).
class ShownWindows : public QObject {
public:
    explicit ShownWindows(QWidget* frame) : m_frame(frame) { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }

    QStringList take()
    {
        QStringList shown;
        shown.swap(m_shown);
        return shown;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !widget || widget == m_frame || !widget->isWindow()
            || (widget->windowType() != Qt::Window && widget->windowType() != Qt::Dialog))
            return false;
        m_shown << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->windowTitle();
        QPointer<QWidget> shown = widget;
        QTimer::singleShot(0, this, [shown] {
            if (shown)
                shown->close();
        });
        return false;
    }

private:
    QWidget* m_frame;
    QStringList m_shown;
};

class ShellCommandRights : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        grantEverything(session);
        frame = std::make_unique<CMainFrame>();
        modules = std::make_unique<ht::ModuleHost>(ht::programFolder());
        modules->runMenuPass(&session, frame->ribbon(), frame->commands());
        for (const ViewClass* view : modules->viewClasses())
            frame->docManager()->AddTemplate(view);
        frame->setConnection(&session, 0);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        SessionTest::TearDown();
    }

    // The user holds nothing: no function right, no property or list.
    void takeEveryRight()
    {
        session.rights.assign(session.rights.size(), 0);
        for (LISTACCESS& list : session.listPerms)
            list = LISTACCESS{QStringLiteral("-1"), 0};
    }

    std::unique_ptr<ht::ModuleHost> modules;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ShellCommandRights, EveryCommandIsOpenToAllOrRefusedBeforeAnythingShows)
{
    // The whole ribbon of the program: every module's commands.
    const CommandMap commands = *frame->commands();
    ASSERT_GT(commands.size(), 60u);
    takeEveryRight();
    ShownWindows windows(frame.get());
    QStringList offered;
    for (const auto& [id, entry] : commands) {
        const QString name = commandName(entry);
        SCOPED_TRACE(name.toStdString());
        if (kOpenToEveryUser.count(name)) {
            // Open to every user: the ribbon of a user without rights offers it too.
            EXPECT_TRUE(ht::entryAllowed(&session, entry));
            offered << name;
            continue;
        }
        const int documents = int(frame->documents()->subWindowList().size());
        prompts.clear();
        frame->OnCommand(id);
        ht::test::runUntilIdle();
        EXPECT_EQ(QStringList(), windows.take());
        EXPECT_EQ(documents, int(frame->documents()->subWindowList().size())) << "a document opened";
        for (QMdiSubWindow* window : frame->documents()->subWindowList())
            delete window;
        // A refusal may say so; it asks nothing.
        for (const ht::PromptRequest& prompt : prompts.shown())
            EXPECT_EQ(ht::PromptButtons::Ok, prompt.buttons) << prompt.text.toStdString();
    }
    EXPECT_EQ(int(kOpenToEveryUser.size()), offered.size()) << "an open command left the ribbon";
}

}  // namespace command_rights_test
