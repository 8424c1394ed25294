/*
 * Checks how the main frame, its document and its view deal with a module window hosted inside
 * them. The fixture hands a recording window to the frame through a menu entry and picks up the
 * document that results. The tests then send command numbers or right clicks and compare what the
 * window recorded, or let the window refuse a close and see whether the document survives.
 */
#include "core/menu/export_menu.h"
#include "platform/view_interface.h"
#include "shell/habitrack_doc.h"
#include "shell/habitrack_view.h"
#include "shell/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSet>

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
    bool isCommandEnabled(int id) const override { return enabled.contains(id); }
    // Zero lets the close go on; the tests use 1 to refuse it.
    int queryClose() override { return refuseClose; }

    std::vector<int> commands;
    QSet<int> enabled;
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
        // The cast gives null when the current subwindow is no CHabitrackDoc, so each test asserts
        // doc before using it.
        doc = qobject_cast<CHabitrackDoc*>(frame.documents()->currentSubWindow());
    }

    CMainFrame frame;
    HostedTestWindow* window = nullptr;
    // Turns null by itself when the document is destroyed, which is how the close test sees the
    // deletion.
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
        // A routed command must arrive exactly once with its own number: 57607 has to leave
        // {57607}, while 1000 leaves the list empty and so compares false.
        EXPECT_EQ(c.reaches, window->commands == std::vector<int>{c.id}) << c.id;
    }
    EXPECT_FALSE(CHabitrackView::routedToHosted(57602));
}

// A right click on the hosted window, which has no menu of its own, or on the
// view itself opens the Edit menu there; its commands go to the hosted window.
TEST_F(ShellHostView, RightClickOpensTheEditMenuForTheHostedWindow)
{
    ASSERT_NE(nullptr, doc);
    auto* view = qobject_cast<CHabitrackView*>(doc->view());
    ASSERT_NE(nullptr, view);
    // Cut is left out, so its item must show as disabled, the 0 in "Cut 57635 0".
    window->enabled = {CHabitrackView::kCopyCommand, CHabitrackView::kPasteCommand};
    for (QWidget* clicked : {static_cast<QWidget*>(window), static_cast<QWidget*>(view)}) {
        const QPoint at = clicked->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, clicked->mapToGlobal(at));
        QApplication::sendEvent(clicked, &click);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(view->editMenu(), menu);
        EXPECT_EQ(QStringLiteral("Edit"), menu->title());
        EXPECT_EQ(clicked->mapToGlobal(at), menu->pos());
        QStringList items;
        for (QAction* action : menu->actions())
            items
                << QStringLiteral("%1 %2 %3").arg(action->text()).arg(action->data().toInt()).arg(action->isEnabled());
        EXPECT_EQ(QStringList({"Cut 57635 0", "Copy 57634 1", "Paste 57637 1"}), items);

        window->commands.clear();
        menu->actions().at(1)->trigger();
        EXPECT_EQ(std::vector<int>{CHabitrackView::kCopyCommand}, window->commands);
        // The popup has to go before the next round, or activePopupWidget() could still find this
        // one.
        menu->hide();
    }
}

TEST_F(ShellHostView, CloseAsksTheHostedWindowFirst)
{
    ASSERT_NE(nullptr, doc);
    window->refuseClose = 1;
    frame.OnCommand(57602);
    // Deferred deletions wait for an event loop, which the test does not run. Flushing them here
    // makes the check below meaningful: a document already marked for deletion would be gone by
    // now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(doc.isNull());
    EXPECT_TRUE(window->commands.empty());

    window->refuseClose = 0;
    frame.OnCommand(57602);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doc.isNull());
}

}  // namespace
