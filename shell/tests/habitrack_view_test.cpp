#include "core/menu/export_menu.h"
#include "platform/view_interface.h"
#include "shell/habitrack_doc.h"
#include "shell/habitrack_view.h"
#include "shell/main_frame.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A module window hosted in the program's view: records the commands it gets.
class HostedTestWindow : public QWidget, public ht::ViewInterface {
public:
    bool OnCommand(int id) override
    {
        commands.push_back(id);
        return true;
    }
    int queryClose() override { return refuseClose; }

    std::vector<int> commands;
    int refuseClose = 0;
};

class ShellHostView : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.show();
        window = new HostedTestWindow;
        EXPORTMENU e;
        e.call_type = 9;
        e.icon_object = window;
        e.panel = QStringLiteral("Units");
        e.label = QStringLiteral("Unit");
        frame.RunExportMenu(e);
        doc = qobject_cast<CHabitrackDoc*>(frame.documents()->currentSubWindow());
    }

    CMainFrame frame;
    HostedTestWindow* window = nullptr;
    QPointer<CHabitrackDoc> doc;
};

struct HostedCommandCase {
    int id;
    bool reaches;
};

TEST_F(ShellHostView, CommandsOfTheMenuAndTheContextsReachTheHostedWindow)
{
    ASSERT_NE(nullptr, doc);
    const HostedCommandCase cases[] = {
        {57607, true}, {57603, true}, {32783, true}, {32787, true}, {32788, false}, {57665, false}, {1000, false},
    };
    for (const HostedCommandCase& c : cases) {
        window->commands.clear();
        frame.OnCommand(c.id);
        EXPECT_EQ(c.reaches, window->commands == std::vector<int>{c.id}) << c.id;
    }
    EXPECT_FALSE(CHabitrackView::routedToHosted(57602));
}

TEST_F(ShellHostView, CloseAsksTheHostedWindowFirst)
{
    ASSERT_NE(nullptr, doc);
    window->refuseClose = 1;
    frame.OnCommand(57602);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(doc.isNull());
    EXPECT_TRUE(window->commands.empty());

    window->refuseClose = 0;
    frame.OnCommand(57602);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doc.isNull());
}

}  // namespace
