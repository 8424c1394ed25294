/*
 * Drives a live main frame through command ids, host calls and child windows, and checks what a
 * user would see: menus, ribbon state, looks, caption bar, dialogs and shutdown. The fixture gives
 * each test a shown frame on temporary settings and puts the default look back afterwards. Widgets
 * enter as call form 9 entries and a module's view as form 6; both answer the frame through
 * ViewInterface. Ribbon state is compared after the event loop has gone idle, and closed windows
 * are counted after deferred deletes are delivered. Modal dialogs are driven by calls queued
 * before they open.
 */
#include "controls/modeless_dialog.h"
#include "core/menu/export_menu.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "platform/settings_store.h"
#include "platform/view_interface.h"
#include "shell/about_dlg.h"
#include "shell/application_look.h"
#include "shell/application_menu.h"
#include "shell/caption_bar.h"
#include "shell/client_version.h"
#include "shell/habitrack_doc.h"
#include "shell/main_frame.h"
#include "shell/my_doc_manager.h"
#include "shell/ribbon_contexts.h"
#include "shell/tests/url_recorder.h"
#include "shell/windows_dlg.h"
#include "tests/support/run_until_idle.h"
#include "tests/support/temp_settings.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A module window hosted in a document: fills the list pane with one column,
// may refuse to close.
class FrameCommandsHosted : public QWidget, public ht::ViewInterface {
public:
    // Zero lets the window close and 1 keeps it open; tests switch refuseClose while the window is
    // already showing.
    int queryClose() override { return refuseClose; }
    int FillList(QTreeWidget* list) override
    {
        list->setHeaderLabels({QStringLiteral("Name")});
        return 0;
    }
    // Says yes to one id, so the menu test can tell a command the view enables (57603) from one it
    // leaves off (57600).
    bool isCommandEnabled(int id) const override { return id == 57603; }
    int refuseClose = 0;
};

// A module's own view (call form 6) whose commands are on while it says so.
class FrameCommandsView : public QWidget, public ht::ViewInterface {
public:
    explicit FrameCommandsView(QWidget* parent) : QWidget(parent) {}
    // Ids missing from the set count as unchecked. The set is filled after the view has opened, so
    // the frame has to ask again later and cannot keep an answer from creation.
    bool isCommandChecked(int id) const override { return checked.contains(id); }
    // As the editors do, whenever the view gets the list pane.
    int FillList(QTreeWidget*) override
    {
        // Goes through the global accessor because the view holds no pointer to its frame; the
        // frame must therefore be registered as host whenever a view is given the pane.
        ht::hostFrame()->showContextCategory(ht::shell::kEditorContext);
        return 0;
    }
    QSet<int> checked;
};

QWidget* frameCommandsViewCreate(QWidget* parent) { return new FrameCommandsView(parent); }
// Passed on by address, to AddTemplate and in view_class, so it has static lifetime and outlives
// the frame of each test.
const ViewClass g_frameCommandsView{"FrameCommandsView", &frameCommandsViewCreate};

// The settings member is constructed before SetUp creates the frame, so the temporary settings are
// in place by the time the frame starts.
class ShellFrameCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = std::make_unique<CMainFrame>();
        frame->show();
    }
    void TearDown() override
    {
        // Does nothing when a test has already destroyed its frame, as the look test does.
        frame.reset();
        // The looks change the whole program: later tests get the default.
        ht::shell::applyApplicationLook(ht::shell::kDefaultLook, false);
    }

    // Opens a widget through call form 9, which carries it in icon_object. Panel and label make
    // the window title, so label A gives "Units - A". The returned pointer is borrowed: the widget
    // ends up inside the document window and dies with it, so it must not be used after a close
    // that succeeds.
    FrameCommandsHosted* openHosted(const QString& label)
    {
        auto* window = new FrameCommandsHosted;
        EXPORTMENU e;
        e.call_type = 9;
        e.icon_object = window;
        e.panel = QStringLiteral("Units");
        e.label = label;
        frame->RunExportMenu(e);
        return window;
    }
    // Gives the frame as the interface modules work with, so the tests make the same calls a
    // module would.
    ht::HostFrame* host() { return frame.get(); }

    ht::test::TempSettings settings;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ShellFrameCommands, ApplicationMenuHoldsTheDocumentCommandsAndExit)
{
    CApplicationMenu* menu = frame->applicationMenu();
    EXPECT_EQ((QList<int>{57600, 57603, 57607, 57611, 57612, 0, 32783, 57602, 0, 57665}), menu->commandIds());
    // 35030 is not in the list compared above, yet it is found by id: action() reaches further
    // than commandIds() reports.
    ASSERT_NE(nullptr, menu->action(35030));
    EXPECT_EQ(QStringLiteral("Send to User"), menu->action(35030)->text());
    EXPECT_EQ(QStringLiteral("&Email"), menu->action(57612)->text());

    // Without a document only Close and Exit may run; a view enables its own.
    menu->updateEnabledState();
    EXPECT_FALSE(menu->action(57603)->isEnabled());
    EXPECT_TRUE(menu->action(57665)->isEnabled());
    // The hosted window says yes to 57603 alone. After the next update that command turns on,
    // while 57600 stays off although a document is open.
    openHosted(QStringLiteral("A"));
    menu->updateEnabledState();
    EXPECT_TRUE(menu->action(57603)->isEnabled());
    EXPECT_FALSE(menu->action(57600)->isEnabled());
}

TEST_F(ShellFrameCommands, PrintItemsAreAddedOnceAndGoWhenAViewTakesTheListPane)
{
    CApplicationMenu* menu = frame->applicationMenu();
    host()->addPrintItem(QStringLiteral("Print Cheque"), 32785);
    host()->addPrintItem(QStringLiteral("Print Payment"), 32786);
    // The id decides what counts as a duplicate, not the text. 32785 is already there, so this
    // call adds nothing and the list stays 32785, 32786 in the order of first adding.
    host()->addPrintItem(QStringLiteral("Print Cheque again"), 32785);
    EXPECT_EQ((QList<int>{32785, 32786}), menu->printItemIds());
    // Print keeps its own command at the head of its list.
    ASSERT_NE(nullptr, menu->action(57607));
    EXPECT_EQ(QStringLiteral("Print Payment"), menu->action(32786)->text());

    std::vector<int> triggered;
    // The lambda refers to a local vector and the connection lasts as long as the menu, so no
    // command may be triggered through this menu once the test body has ended.
    QObject::connect(menu, &CApplicationMenu::commandTriggered, [&](int id) { triggered.push_back(id); });
    menu->action(32786)->trigger();
    menu->action(57607)->trigger();
    // An added item and the fixed Print command report through the same signal, each with its own
    // id and in the order they were triggered.
    EXPECT_EQ((std::vector<int>{32786, 57607}), triggered);

    // Only sizing the pane keeps them; a view taking it removes them.
    auto* owner = openHosted(QStringLiteral("A"));
    // Opening the window has already handed over the pane and cleared the two items from above.
    // That is why the list after the sizing call holds just this one id and not 32786 as well.
    host()->addPrintItem(QStringLiteral("Print Cheque"), 32785);
    host()->fillListPane(owner, 1);
    EXPECT_EQ(QList<int>{32785}, menu->printItemIds());
    host()->fillListPane(owner, 0);
    EXPECT_TRUE(menu->printItemIds().isEmpty());
    EXPECT_EQ((QList<int>{57600, 57603, 57607, 57611, 57612, 0, 32783, 57602, 0, 57665}), menu->commandIds());
    // The id must be gone from the ribbon's lookup too, not just from the menu's list.
    EXPECT_EQ(nullptr, frame->ribbon()->findByCommand(32785));
}

// The shown category's buttons are checked as the active view answers, once
// the program falls idle; the modules' commands stay the frame's.
TEST_F(ShellFrameCommands, TheRibbonShowsTheActiveViewsCheckedCommands)
{
    // Registered before the first form 6 entry, because the frame finds the document template by
    // the view class.
    frame->docManager()->AddTemplate(&g_frameCommandsView);
    const auto openView = [this](const QSet<int>& checked) {
        EXPORTMENU e;
        e.call_type = 6;
        e.view_class = &g_frameCommandsView;
        frame->RunExportMenu(e);
        // The window just opened is taken to be the current one. If it is not a document the
        // result is null, which the assertions after both calls catch.
        auto* doc = qobject_cast<CHabitrackDoc*>(frame->documents()->currentSubWindow());
        auto* view = doc ? dynamic_cast<FrameCommandsView*>(doc->view()) : nullptr;
        if (view)
            view->checked = checked;
        return doc;
    };
    // 300 is put in the view's own set on purpose: the view would answer yes, so the frame's later
    // no shows that the view was not asked for a module's command.
    CHabitrackDoc* bold = openView({32786, 32918, 300});
    CHabitrackDoc* italic = openView({32793});
    ASSERT_NE(nullptr, bold);
    ASSERT_NE(nullptr, italic);
    host()->showContextCategory(ht::shell::kEditorContext);
    ht::RibbonBar* ribbon = frame->ribbon();
    // Collects the checked buttons in the order of this id list, so expected lists must follow it
    // too. The pointers are used untested, which means each of the six ids needs a button on the
    // ribbon. 32799, 32915 and 57603 are in neither view's set and would show up if state leaked
    // in.
    const auto checked = [ribbon] {
        QList<int> ids;
        for (int id : {32786, 32793, 32799, 32915, 32918, 57603})
            if (ribbon->findByCommand(id)->isChecked())
                ids << id;
        return ids;
    };

    ht::test::runUntilIdle();
    // The second view opened last and is active, so its 32793 stands alone and the ids of the
    // first view stay out.
    EXPECT_EQ(QList<int>{32793}, checked());
    frame->documents()->setActiveSubWindow(bold);
    ht::test::runUntilIdle();
    EXPECT_EQ((QList<int>{32786, 32918}), checked());
    EXPECT_FALSE(frame->isCommandChecked(300)) << "a module's command is the frame's";

    // A click runs the command and leaves the state to the view.
    ribbon->findByCommand(32799)->click();
    ribbon->findByCommand(32786)->click();
    // Compared straight after the clicks, with no idle run in between. A button that toggled
    // itself would have turned 32799 on and 32786 off.
    EXPECT_EQ((QList<int>{32786, 32918}), checked());

    frame->documents()->closeAllSubWindows();
    ht::test::runUntilIdle();
    // Nobody asked for the category to be hidden; losing the last view is enough.
    EXPECT_FALSE(ribbon->isCategoryVisible(ht::shell::contextCategoryIndex(ribbon, ht::shell::kEditorContext)));
    // Shown again with no view, it has nothing checked.
    host()->showContextCategory(ht::shell::kEditorContext);
    ht::test::runUntilIdle();
    EXPECT_EQ(QList<int>{}, checked());
}

TEST_F(ShellFrameCommands, ContextsAppearOnlyWhenAskedForAndBecomeActive)
{
    ht::RibbonBar* ribbon = frame->ribbon();
    // The index is negative when the ribbon has no such context, so both are asserted before they
    // are used to reach a category.
    const int format = ht::shell::contextCategoryIndex(ribbon, ht::shell::kEditorContext);
    const int accounting = ht::shell::contextCategoryIndex(ribbon, ht::shell::kAccountingContext);
    ASSERT_GE(format, 0);
    ASSERT_GE(accounting, 0);
    EXPECT_EQ(QStringLiteral("Format"), ribbon->category(format)->name());
    EXPECT_EQ(QStringLiteral("Accounting"), ribbon->category(accounting)->name());
    // The ordinary Accounting category stays the one modules find by name.
    EXPECT_LT(ribbon->findCategory(QStringLiteral("Accounting")), format);
    EXPECT_FALSE(ribbon->isCategoryVisible(format));
    EXPECT_FALSE(ribbon->isCategoryVisible(accounting));

    // Given as a plain number where the lookups above use named constants: 35002 has to lead to
    // the accounting context, and 32824 further down to the editor one.
    host()->showContextCategory(35002);
    EXPECT_TRUE(ribbon->isCategoryVisible(accounting));
    EXPECT_FALSE(ribbon->isCategoryVisible(format));
    EXPECT_EQ(accounting, ribbon->activeCategory());
    const ht::RibbonPanel* options = ribbon->category(accounting)->panel(0);
    std::vector<int> ids;
    for (int i = 0; i < options->count(); ++i)
        ids.push_back(options->element(i)->commandId());
    // The order of the buttons is part of the check, not just their presence.
    EXPECT_EQ((std::vector<int>{57600, 57603, 57601, 57607, 32783, 32787}), ids);

    host()->showContextCategory(32824);
    EXPECT_TRUE(ribbon->isCategoryVisible(format));
    EXPECT_EQ(format, ribbon->activeCategory());
    // Sending is the application menu's; the editors' tab has no panel of its own for it.
    QStringList panels;
    for (int i = 0; i < ribbon->category(format)->panelCount(); ++i)
        panels << ribbon->category(format)->panel(i)->name();
    EXPECT_EQ(QStringList({"File", "Clipboard", "Font", "Insert"}), panels);
    const ht::RibbonButton* print = ribbon->category(format)->findByCommand(57608);
    ASSERT_NE(nullptr, print);
    EXPECT_EQ(QStringLiteral("Print Direct"), print->text());

    // An id that names no context changes nothing.
    host()->showContextCategory(12345);
    EXPECT_EQ(format, ribbon->activeCategory());
}

// Coming back to the program from another one brings the frame to the top;
// the program going to the background leaves it where it is.
TEST_F(ShellFrameCommands, TheFrameComesToTheTopWhenTheProgramBecomesActive)
{
    // Counts the z-order changes the frame receives. Returning false lets each event go on to the
    // frame, so watching does not alter its behaviour.
    struct Raises : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::ZOrderChange;
            return false;
        }
        int count = 0;
    } raises;
    // Qt drops an event filter when the filter object is destroyed, so this local may go before
    // the frame does.
    frame->installEventFilter(&raises);
    for (const auto& [state, raised] : {std::pair{Qt::ApplicationInactive, 0}, std::pair{Qt::ApplicationActive, 1}}) {
        // Reset for each state, so that raises from an earlier step are not counted again.
        raises.count = 0;
        // The signal is emitted by hand, so the result does not depend on a window system really
        // switching between programs.
        emit qApp->applicationStateChanged(state);
        EXPECT_EQ(raised, raises.count) << state;
    }
}

// One look: its command id, the Qt style name expected in lower case, and whether the style menu
// has an entry for it.
struct FrameLookCase {
    int look;
    const char* style;
    bool inMenu;
};

TEST_F(ShellFrameCommands, LooksSetTheStyleAreCheckedAndKeptInTheProfile)
{
    EXPECT_EQ(ht::shell::kDefaultLook, frame->applicationLook());
    EXPECT_EQ((QList<int>{210, 215, 216, 217, 218, 219}), ht::shell::lookEntries(frame->styleMenu()));
    QStringList names;
    for (const QAction* action : frame->styleMenu()->actions())
        names << action->text();
    EXPECT_EQ(QStringList({"S&tandard", "Office 2007 (&Blue Style)", "Office 2007 (B&lack Style)",
                           "Office 2007 (&Silver Style)", "Office 2007 (&Aqua Style)", "Win&dows 7"}),
              names);
    // The order matters, as each look replaces the one before. 205 runs as a command but has no
    // menu entry, so after it the check mark of 216 must be gone and the loop below finds 0.
    const FrameLookCase cases[] = {{210, "windows", true},
                                   {216, "fusion", true},
                                   {205, "windows", false},
                                   {219, "fusion", true}};
    for (const FrameLookCase& c : cases) {
        frame->OnCommand(c.look);
        EXPECT_EQ(QString::fromLatin1(c.style), QApplication::style()->name().toLower()) << c.look;
        EXPECT_EQ(c.look, ht::shell::storedLook()) << c.look;
        EXPECT_TRUE(frame->isCommandChecked(c.look)) << c.look;
        // A second look must be off. 219 serves as the probe, except when it is the look just set;
        // then 210 is asked instead.
        EXPECT_FALSE(frame->isCommandChecked(c.look == 219 ? 210 : 219)) << c.look;
        int checked = 0;
        for (const QAction* action : frame->styleMenu()->actions())
            if (action->isChecked())
                checked = action->data().toInt();
        EXPECT_EQ(c.inMenu ? c.look : 0, checked) << c.look;
    }
    // The black look darkens the windows.
    frame->OnCommand(216);
    // Lightness runs from 0 to 255, so below 128 means the darker half.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);

    // A new frame starts with the look kept.
    frame.reset();
    CMainFrame again;
    // The application style outlives the first frame and could still be fusion from before. The
    // look id answered by the new frame is what ties the result to the stored value.
    EXPECT_EQ(216, again.applicationLook());
    EXPECT_EQ(QStringLiteral("fusion"), QApplication::style()->name().toLower());
}

TEST_F(ShellFrameCommands, AboutNamesTheVersionAndTheConnector)
{
    // The connector's leading library name is replaced by the product's and whatever follows it is
    // kept; a name that does not start that way is shown unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"MySQL C API", "Porvantix"},
        {"MySQL C API (MariaDB Connector/C)", "Porvantix (MariaDB Connector/C)"},
        {"Other connector", "Other connector"},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(QStringLiteral("Version: ") + ht::shell::clientVersion() + QStringLiteral("\nUsing connector: ")
                      + QString::fromLatin1(shown),
                  CAboutDlg::versionText(QString::fromLatin1(name)))
            << name;

    QString title;
    // Queued before the command, because OnCommand stays inside the modal dialog's event loop. The
    // call runs in that loop, reads the title and closes the dialog, which lets OnCommand return.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            if (!about)
                return;
            title = about->windowTitle();
            about->accept();
        },
        Qt::QueuedConnection);
    frame->OnCommand(57664);
    EXPECT_EQ(QStringLiteral("About Porvantix Client"), title);
}

TEST_F(ShellFrameCommands, OnlineHelpOpensTheConfiguredHelpPageOnly)
{
    ht::test::UrlRecorder recorder;
    // Sends https addresses to the recorder instead of a browser. The handler is set for the whole
    // program, so it is taken off again before the recorder goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    frame->OnCommand(57670);  // no address set: nothing opens
    // Written while the frame is running and after one attempt without an address, so the command
    // has to read the setting at the time it runs.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("OnlineHelpAddress"),
                                   QStringLiteral("https://help.example/habitrack/"));
    frame->OnCommand(57670);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(QList<QUrl>{QUrl(QStringLiteral("https://help.example/habitrack/"))}, recorder.opened);
}

TEST_F(ShellFrameCommands, CaptionBarCommandShowsAndHidesIt)
{
    CCaptionBar* bar = frame->captionBar();
    // A child widget counts as visible only while its window is shown, so this relies on the
    // show() in SetUp.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->text().startsWith(QStringLiteral("Welcome to Porvantix/Habitrack 3.0!")));
    EXPECT_TRUE(frame->isCommandChecked(221));
    frame->OnCommand(221);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(frame->isCommandChecked(221));
    frame->OnCommand(221);
    EXPECT_TRUE(bar->isVisible());
    // Closed by its own button and not by the command, so the check mark has to follow the bar's
    // real state.
    bar->closeButton()->click();
    EXPECT_FALSE(frame->isCommandChecked(221));
}

TEST_F(ShellFrameCommands, WindowsDialogActivatesOneAndClosesTheChosen)
{
    openHosted(QStringLiteral("A"));
    FrameCommandsHosted* b = openHosted(QStringLiteral("B"));
    openHosted(QStringLiteral("C"));
    // Creation order keeps A, B and C at 0, 1 and 2, whichever of them is active.
    const QList<QMdiSubWindow*> windows = frame->documents()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(3, windows.size());

    {
        CWindowsDlg dialog(frame->documents(), frame.get());
        QListWidget* list = dialog.list();
        ASSERT_EQ(3, list->count());
        EXPECT_EQ(QStringLiteral("Units - A"), list->item(0)->text());
        // The active window comes selected.
        EXPECT_TRUE(list->item(2)->isSelected());
        // C came selected; without clearing it, three rows would be chosen instead of A and B.
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(1)->setSelected(true);
        // Activating needs a single target, so two chosen rows switch it off, while closing takes
        // several.
        EXPECT_FALSE(dialog.activateButton()->isEnabled());
        EXPECT_TRUE(dialog.closeButton()->isEnabled());

        // B refuses to close and stays listed.
        b->refuseClose = 1;
        dialog.closeButton()->click();
        ASSERT_EQ(2, list->count());
        EXPECT_EQ(QStringLiteral("Units - B"), list->item(0)->text());
        EXPECT_EQ(QStringLiteral("Units - C"), list->item(1)->text());

        list->clearSelection();
        list->item(0)->setSelected(true);
        dialog.activateButton()->click();
        EXPECT_EQ(CWindowsDlg::IDOK, dialog.result());
    }
    // With A gone, row 0 was B, which is windows[1] in the list taken earlier. windows[0] belongs
    // to the closed A and must not be used here.
    EXPECT_EQ(windows[1], frame->documents()->currentSubWindow());
    // A closed window is destroyed by a deferred delete, so it is counted only after that event
    // has been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(2, frame->documents()->subWindowList().size());
}

TEST_F(ShellFrameCommands, ExitAsksEveryOpenWindowAndOneThatRefusesKeepsTheProgramOpen)
{
    // Counts how often the frame asks, to show that a second exit puts the question again.
    struct Asking : FrameCommandsHosted {
        int queryClose() override
        {
            ++asked;
            return refuseClose;
        }
        int asked = 0;
    };
    auto open = [this](Asking* window, const QString& label) {
        EXPORTMENU e;
        e.call_type = 9;
        e.icon_object = window;
        e.label = label;
        frame->RunExportMenu(e);
    };
    auto* a = new Asking;
    auto* b = new Asking;
    open(a, QStringLiteral("A"));
    open(b, QStringLiteral("B"));
    // Turns null when the widget is destroyed. The raw pointer a dangles from then on, so later
    // checks go through this one.
    QPointer<Asking> first(a);
    b->refuseClose = 1;

    // A may close and goes; B keeps its unsaved edits, and with them the program.
    frame->OnCommand(57665);
    EXPECT_EQ(1, b->asked);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(1, frame->documents()->subWindowList().size());
    EXPECT_TRUE(frame->documents()->subWindowList().front()->isAncestorOf(b));

    // Allowed now, the last window closes with the program.
    b->refuseClose = 0;
    frame->OnCommand(57665);
    EXPECT_EQ(2, b->asked);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(ShellFrameCommands, ModelessWindowsPassTheirCommandsToTheFrame)
{
    CModelessDialog dialog(frame.get());
    EXPECT_TRUE(frame->captionBar()->isVisible());
    // The dialog has no use for 221 and hands it to the frame, where it switches the caption bar
    // from shown to hidden.
    ht::sendCommand(&dialog, 221);
    EXPECT_FALSE(frame->captionBar()->isVisible());
    // The dialog's own control ids stay with it.
    ht::sendCommand(&dialog, 2221);
    EXPECT_FALSE(frame->captionBar()->isVisible());
}

TEST_F(ShellFrameCommands, ExitWithAModelessDialogOpenEndsItsCallCleanly)
{
    // Created on the heap because the frame is to destroy it as its child; the guarded pointer
    // shows at the end that this happened.
    auto* dialog = new CModelessDialog(frame.get());
    QPointer<CModelessDialog> alive(dialog);
    bool wasOpen = false;
    // DoModal blocks, so the exit is queued beforehand and runs inside the dialog's own loop. The
    // inner call is queued after the exit: 99 differs from IDCANCEL, so a dialog left open fails
    // the comparison instead of hanging the test.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            wasOpen = dialog->isVisible();
            frame->OnCommand(57665);
            // Should the frame leave it open, the test ends it with a result of its own.
            QMetaObject::invokeMethod(
                qApp,
                [alive] {
                    if (alive && alive->isVisible())
                        alive->done(99);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(CModelessDialog::IDCANCEL, dialog->DoModal());
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(dialog->isVisible());
    frame.reset();
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
