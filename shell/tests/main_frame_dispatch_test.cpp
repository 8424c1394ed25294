/*
 * Checks how the main frame turns an EXPORTMENU entry into a call of a module's export or into a
 * document window, and what follows: hints, titles, list pane, view lock, flags and unloading.
 * Recording modules log the calls they get and test views store their hints, so tests compare
 * received values. Ids go through the command map with RunExportMenuById, ready entries through
 * RunExportMenu, and requests with just a module and view name through runExportMenu. The fixture
 * keeps the recording modules loaded so their logs stay readable, and destroys the frame before
 * the session it points to.
 */
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "core/property/recurrence_exports.h"
#include "platform/host_frame.h"
#include "platform/ribbon_bar.h"
#include "platform/view_interface.h"
#include "shell/habitrack_doc.h"
#include "shell/habitrack_view.h"
#include "shell/list_wnd.h"
#include "shell/main_frame.h"
#include "shell/my_doc_manager.h"
#include "shell/ribbon_edit_search.h"
#include "shell/windows_dlg.h"
#include "shell/tests/dispatch_plugins/dispatch_log.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/session_test.h"
#include "tests/support/test_modules.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a view got with one hint, copied out during the call. The session pointer serves for
// comparing addresses and is not followed; title is the parent's title at that moment, not a later
// one.
struct DispatchHint {
    int hint;
    const DBPERM* session;
    int building;
    int company;
    int unit;
    int iconId;
    QString title;
};

// A module view that records the hints it gets and answers the lock of the
// command it was opened with.
class DispatchTestView : public QWidget, public ht::ViewInterface {
public:
    explicit DispatchTestView(QWidget* parent) : QWidget(parent) {}

    // Copies the numbers out of the entry rather than keeping its pointer, so the records can be
    // read after the call has returned.
    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override
    {
        const QString title = parentWidget() ? parentWidget()->windowTitle() : QString();
        // -1 stands for a hint that came without an entry and so differs from a real 0. The
        // company is read from parent_icon_id and the unit from context_record_id; the values must
        // stay in the order of the struct's fields.
        hints.push_back({hint, session, entry ? entry->context_building_id : -1, entry ? entry->parent_icon_id : -1,
                         entry ? entry->context_record_id : -1, entry ? entry->icon_id : -1, title});
        // The opened hint must come with an entry, since view_lock is read without a null test.
        // Later hints leave the lock as it was set here.
        if (hint == OpenedHint)
            m_lock = entry->view_lock ? 1 : 0;
    }
    int viewLock() const override { return m_lock; }

    std::vector<DispatchHint> hints;

private:
    int m_lock = 0;
};

QWidget* dispatchTestViewCreate(QWidget* parent) { return new DispatchTestView(parent); }
// Two classes share one creator: they differ in name and address, which is enough to register two
// templates.
const ViewClass g_dispatchLedgerView{"LedgerView", &dispatchTestViewCreate};
const ViewClass g_dispatchTenantView{"TenantView", &dispatchTestViewCreate};

// Null for a window that is no document or that shows another kind of view. Several callers use
// the result directly, so they have to pass windows opened by form 6 or 7 with a test view. The
// view is reached by dynamic_cast because its class carries no Q_OBJECT.
DispatchTestView* dispatchViewOf(QMdiSubWindow* window)
{
    auto* doc = qobject_cast<CHabitrackDoc*>(window);
    return doc ? dynamic_cast<DispatchTestView*>(doc->view()) : nullptr;
}

class ShellDispatch : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A module that failed to load stops the set-up here, before its log is reached;
        // googletest then skips the test body.
        ASSERT_TRUE(m_dispatch);
        ASSERT_TRUE(m_recurrence);
        // The logs belong to the modules and not to this fixture, so entries from an earlier test
        // could still be in them.
        dispatchLog()->calls.clear();
        recurrenceLog()->calls.clear();
        frame = std::make_unique<CMainFrame>();
        // The order counts: a view class without a template of its own opens on the last one, here
        // the tenant's.
        frame->docManager()->AddTemplate(&g_dispatchLedgerView);
        frame->docManager()->AddTemplate(&g_dispatchTenantView);
        // The frame is given the address of the session, and tests later compare that same address
        // in logs and hints.
        frame->setConnection(&session, 0);
    }
    void TearDown() override
    {
        // Destroyed before the base class ends the session, as the frame was given a pointer to
        // it.
        frame.reset();
        SessionTest::TearDown();
    }

    // Asks the module for its log on each use. Both modules offer it under the same export name,
    // so the handle decides whose log is returned.
    DispatchLog* dispatchLog() const { return m_dispatch.get(kLog)(); }
    DispatchLog* recurrenceLog() const { return m_recurrence.get(kLog)(); }

    // Builds an entry that opens a window titled "Panel - " plus the label. Forms 8 and 9 pass a
    // null view class, since the frame supplies the view and the entry may carry a widget for it.
    EXPORTMENU viewEntry(int form, const ViewClass* view, bool locks, const QString& label)
    {
        EXPORTMENU e;
        e.module = QStringLiteral("Dispatch");
        e.call_type = form;
        e.view_class = view;
        e.view_lock = locks;
        e.panel = QStringLiteral("Panel");
        e.label = label;
        return e;
    }

    static constexpr ht::ModuleExport<DispatchLogFn> kLog{"ht_dispatch_log"};
    // Kept loaded for the test, so that the log outlives the dispatcher's own loads.
    const ht::test::RecordingStandIn m_dispatch{QStringLiteral("Dispatch"), QStringLiteral("ht_test_dispatch")};
    const ht::test::RecordingStandIn m_recurrence{QStringLiteral("recurrence"), QStringLiteral("ht_test_recurrence")};
    // Declared after the modules, so even without TearDown it would be destroyed before they are
    // released.
    std::unique_ptr<CMainFrame> frame;
};

// One command and what its export should report. The fields from function to text fill the entry;
// those from what onwards are compared with the log.
struct CallFormCase {
    int id;
    int form;
    const char* function;
    int building;
    int record;
    int intArg;
    const char* text;
    // What the export records: its name, the numbers in argument order, and
    // whether it got the session and the frame.
    const char* what;
    int a, b, c;
    bool withSession;
};

TEST_F(ShellDispatch, EveryCallFormReachesItsExportWithItsArguments)
{
    // Picked before the calls, so that a pair filled in by the frame shows up as 7 and cannot be
    // mistaken for an untouched 0.
    frame->OnPropertyPicked(7);
    // 300 and 500 are the two ends of the range that runs. In row 306 the pair is 0/0, so property
    // 7 goes in first and 3 stays the third number; row 500 has 2/1 and arrives as 2, 1, 8. Form 1
    // takes no numbers, so the 4 and 9 of row 303 do not arrive.
    const CallFormCase cases[] = {
        {300, 0, "Form0", 0, 0, 0, "", "Form0", 7, 0, 0, true},  // a 0/0 pair takes property and unit
        {301, 0, "Form0", 0, 5, 0, "", "Form0", 0, 5, 0, true},  // any other pair stays
        {302, 3, "Form0", 4, 9, 0, "", "Form0", 4, 9, 0, true},
        {303, 1, "Form1", 4, 9, 0, "", "Form1", 0, 0, 0, true},
        {304, 2, "Form2", 4, 9, 0, "", "Form2", 9, 4, 0, false},  // record first, no session, no frame
        {305, 4, "Form4", 0, 0, 0, "Smith", "Form4", 0, 0, 0, true},
        {306, 5, "Form5", 0, 0, 3, "", "Form5", 7, 0, 3, true},
        {500, 5, "Form5", 2, 1, 8, "", "Form5", 2, 1, 8, true},
    };
    for (const CallFormCase& c : cases) {
        EXPORTMENU e;
        e.module = QStringLiteral("Dispatch");
        e.function = QString::fromLatin1(c.function);
        e.call_type = c.form;
        e.building_id = c.building;
        e.record_id = c.record;
        e.int_arg = c.intArg;
        e.string_arg = QString::fromLatin1(c.text);
        (*frame->commands())[c.id] = e;
    }
    for (const CallFormCase& c : cases) {
        // Cleared for each row, so a count of one proves a single call for this id.
        dispatchLog()->calls.clear();
        frame->RunExportMenuById(c.id);
        ASSERT_EQ(1u, dispatchLog()->calls.size()) << c.id;
        const DispatchCall& call = dispatchLog()->calls[0];
        EXPECT_EQ(QString::fromLatin1(c.what), call.what) << c.id;
        EXPECT_EQ(c.a, call.a) << c.id;
        EXPECT_EQ(c.b, call.b) << c.id;
        EXPECT_EQ(c.c, call.c) << c.id;
        EXPECT_EQ(QString::fromLatin1(c.text), call.text) << c.id;
        EXPECT_EQ(c.withSession ? static_cast<const void*>(&session) : nullptr, call.session) << c.id;
        // Turned into a QWidget pointer before becoming void, because the frame has several bases
        // and its widget part may lie at another address than the frame object. The export was
        // given the widget.
        const QWidget* frameWindow = frame.get();
        EXPECT_EQ(c.withSession ? static_cast<const void*>(frameWindow) : nullptr, call.frame) << c.id;
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ShellDispatch, IdsOutsideTheModuleRangeAndUnknownIdsDoNothing)
{
    // The entry itself could run, so it is the id that stops it: 501 and 299 lie just outside the
    // range, while 400 lies inside but has no entry.
    EXPORTMENU e;
    e.module = QStringLiteral("Dispatch");
    e.function = QStringLiteral("Form1");
    e.call_type = 1;
    (*frame->commands())[501] = e;
    (*frame->commands())[299] = e;
    frame->RunExportMenuById(501);
    frame->RunExportMenuById(299);
    frame->RunExportMenuById(400);
    EXPECT_TRUE(dispatchLog()->calls.empty());
}

TEST_F(ShellDispatch, MissingExportIsToldOnceAndNotCalled)
{
    EXPORTMENU e;
    e.module = QStringLiteral("Dispatch");
    e.function = QStringLiteral("NoSuchExport");
    e.call_type = 1;
    // The module is found but lacks the export, which ends in one message to the user and no call.
    frame->RunExportMenu(e);
    EXPECT_TRUE(dispatchLog()->calls.empty());
    EXPECT_EQ(1, prompts.texts().size());
}

TEST_F(ShellDispatch, RequestNamingModuleAndViewIsCompletedFromTheCommandMap)
{
    frame->OnPropertyPicked(7);
    // The request further down names just the module and the view. Call form, view class, panel
    // and label have to come from this entry, which the title "Accounts - Ledger" shows.
    EXPORTMENU registered = viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Ledger"));
    registered.view_name = QStringLiteral("ledger");
    registered.panel = QStringLiteral("Accounts");
    (*frame->commands())[320] = registered;

    EXPORTMENU request;
    request.module = QStringLiteral("Dispatch");
    request.view_name = QStringLiteral("ledger");
    frame->runExportMenu(request);

    ASSERT_EQ(1, frame->documents()->subWindowList().size());
    QMdiSubWindow* window = frame->documents()->subWindowList().front();
    EXPECT_EQ(QStringLiteral("Accounts - Ledger"), window->windowTitle());
    DispatchTestView* view = dispatchViewOf(window);
    ASSERT_NE(nullptr, view);
    // Opening sends two hints in a fixed order: 2, whose entry carries property 7 and the company,
    // and then 1, which is checked for the session.
    ASSERT_EQ(2u, view->hints.size());
    EXPECT_EQ(2, view->hints[0].hint);
    EXPECT_EQ(7, view->hints[0].building);
    EXPECT_EQ(frame->currentCompany(), view->hints[0].company);
    EXPECT_EQ(1, view->hints[1].hint);
    EXPECT_EQ(&session, view->hints[1].session);
}

// The rights a user holds and whether the view opens with them; what names the case in a failure
// message.
struct ViewRightCase {
    const char* what;
    std::vector<ht::Right> held;
    bool opens;
};

TEST_F(ShellDispatch, RequestByNameRunsOnlyWithTheRightsOfTheRegisteredEntryAndIsRefusedSilently)
{
    // A view offered to those who see the ledger that changes rents: as the
    // links, the ribbon search and find reach it, by name only.
    EXPORTMENU registered = viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Decrease"));
    registered.view_name = QStringLiteral("decrease");
    // A null entry ends the list. Both rights before it are needed together, so holding one of
    // them is not enough.
    registered.rights = {ht::Right::ViewLedger, ht::Right::ApplyIncreases, nullptr};
    (*frame->commands())[321] = registered;
    const ViewRightCase cases[] = {
        {"no right", {}, false},
        {"only the right to change", {ht::Right::ApplyIncreases}, false},
        {"only the right to see", {ht::Right::ViewLedger}, false},
        {"both", {ht::Right::ViewLedger, ht::Right::ApplyIncreases}, true},
    };
    for (const ViewRightCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is indexed by the right's number and starts from zeros for each case, so
        // nothing held in an earlier case carries over. 600 entries must cover the highest right
        // used, as at() throws beyond the end.
        session.rights.assign(600, 0);
        for (ht::Right right : c.held)
            session.rights.at(size_t(right)) = 1;
        prompts.clear();
        EXPORTMENU request;
        request.module = QStringLiteral("Dispatch");
        request.view_name = QStringLiteral("decrease");
        frame->runExportMenu(request);
        // A refusal shows as no window at all, not as one that opens and closes again, and the
        // next line makes sure that nothing was told either.
        EXPECT_EQ(c.opens ? 1 : 0, frame->documents()->subWindowList().size());
        EXPECT_EQ(QStringList(), prompts.texts());
        // Deleted outright, without asking the view, so the next case starts from zero windows.
        // The loop runs over a returned copy of the list, which deleting a window does not
        // disturb.
        for (QMdiSubWindow* window : frame->documents()->subWindowList())
            delete window;
    }
}

TEST_F(ShellDispatch, FormSixTitlesBeforeItsHintsAndFormSevenAfter)
{
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Six")));
    frame->RunExportMenu(viewEntry(7, &g_dispatchTenantView, false, QStringLiteral("Seven")));
    const QList<QMdiSubWindow*> windows = frame->documents()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(2, windows.size());
    // The view stored its parent's title when the first hint came. Form 6 had set it by then; form
    // 7 had not, so the stored title is empty though the window has one in the end.
    EXPECT_EQ(QStringLiteral("Panel - Six"), dispatchViewOf(windows[0])->hints[0].title);
    EXPECT_EQ(QString(), dispatchViewOf(windows[1])->hints[0].title);
    EXPECT_EQ(QStringLiteral("Panel - Seven"), windows[1]->windowTitle());
    // An unknown view class opens on the last template.
    static const ViewClass unknown{"Unknown", &dispatchTestViewCreate};
    frame->RunExportMenu(viewEntry(6, &unknown, false, QStringLiteral("Other")));
    EXPECT_EQ(3, frame->documents()->subWindowList().size());
}

// The frame's caption puts the shown document's name first, follows its
// renames and the switch to another document, and is the program's alone
// once no document is left.
TEST_F(ShellDispatch, TheCaptionNamesTheShownDocumentFirst)
{
    frame->show();
    // Taken while no document is open, so it is the bare program caption that the later ones have
    // to end in.
    const QString program = frame->windowTitle();
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("One")));
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Two")));
    EXPECT_EQ(QStringLiteral("Panel - Two - ") + program, frame->windowTitle());
    const QList<QMdiSubWindow*> windows = frame->documents()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(2, windows.size());
    frame->documents()->setActiveSubWindow(windows[0]);
    EXPECT_EQ(QStringLiteral("Panel - One - ") + program, frame->windowTitle());
    // Renamed at the window itself and not through the frame, so the frame has to notice the
    // change of title by itself.
    windows[0]->setWindowTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(QStringLiteral("Renamed - ") + program, frame->windowTitle());
    for (QMdiSubWindow* window : windows)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program, frame->windowTitle());
}

// The list pane goes to the view of every window shown, one the frame is
// opening too, whether or not the view asks for it.
TEST_F(ShellDispatch, TheListPaneGoesToTheViewShown)
{
    frame->show();
    // Null when no window is active or the active one is no document.
    const auto shownView = [this] {
        auto* doc = qobject_cast<CHabitrackDoc*>(frame->documents()->activeSubWindow());
        return doc ? doc->view() : nullptr;
    };
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("First")));
    QWidget* first = shownView();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, frame->listPane()->owner());
    frame->RunExportMenu(viewEntry(7, &g_dispatchTenantView, false, QStringLiteral("Second")));
    // If the first view were still shown, the next comparison could pass without the pane ever
    // having moved.
    ASSERT_NE(first, shownView());
    EXPECT_EQ(shownView(), frame->listPane()->owner());
    // Here nothing is opened; activating an existing window has to be enough to move the pane
    // back.
    frame->documents()->setActiveSubWindow(frame->documents()->subWindowList(QMdiArea::CreationOrder).first());
    EXPECT_EQ(first, frame->listPane()->owner());
}

TEST_F(ShellDispatch, LockingViewDropsOtherViewsAndTabSwitches)
{
    frame->show();
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Free")));
    // view_lock reaches the view with the opened hint, the view answers it from viewLock(), and
    // the frame reports it as its own while this view is active.
    frame->RunExportMenu(viewEntry(6, &g_dispatchTenantView, true, QStringLiteral("Locked")));
    EXPECT_EQ(1, frame->viewLock());
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Dropped")));
    // Still two: the entry without a lock was dropped and not kept for later.
    EXPECT_EQ(2, frame->documents()->subWindowList().size());
    // A locking entry passes the lock.
    frame->RunExportMenu(viewEntry(7, &g_dispatchTenantView, true, QStringLiteral("Also locked")));
    ASSERT_EQ(3, frame->documents()->subWindowList().size());

    // The tab bar belongs to the document area and the frame does not hand it out, so it is looked
    // up among the area's children.
    auto* tabs = frame->documents()->findChild<QTabBar*>();
    ASSERT_NE(nullptr, tabs);
    QMdiSubWindow* active = frame->documents()->activeSubWindow();
    // Tab 0 is the free window, opened first, so a switch would be seen at once; the lock has to
    // swallow the click.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(active, frame->documents()->activeSubWindow());
    // A middle click on a tab still closes its window.
    QTest::mouseClick(tabs, Qt::MiddleButton, Qt::NoModifier, tabs->tabRect(0).center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The free window is the one closed, which leaves the two locking views for the next steps.
    EXPECT_EQ(2, frame->documents()->subWindowList().size());

    // Closing the active window activates the other locking view: its lock holds.
    frame->documents()->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(1, frame->viewLock());
    frame->documents()->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(0, frame->viewLock());

    // Without a lock, tabs switch.
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Free 1")));
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Free 2")));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(QStringLiteral("Panel - Free 1"), frame->documents()->activeSubWindow()->windowTitle());
}

// Every road to another window (the Windows dialog, the keyboard, a call of
// a module) honours the lock as the tabs do; without the lock each one leads there.
TEST_F(ShellDispatch, NoRoadLeavesALockingView)
{
    frame->show();
    QMdiArea* documents = frame->documents();
    // Each road gets the window it should try to reach and is walked twice: once under the lock,
    // where it must lead nowhere, and once without, which proves that the road works at all.
    const struct {
        const char* road;
        std::function<void(QMdiSubWindow*)> go;
    } roads[] = {
        {"Windows dialog",
         [&](QMdiSubWindow* target) {
             CWindowsDlg dialog(documents, frame.get());
             // The dialog lists the windows in creation order, so the target's index in that order
             // is also its row.
             const int row = int(documents->subWindowList(QMdiArea::CreationOrder).indexOf(target));
             dialog.list()->clearSelection();
             dialog.list()->item(row)->setSelected(true);
             dialog.activateButton()->click();
         }},
        {"Ctrl+Tab",
         [&](QMdiSubWindow*) {
             // The target is not needed here: with two windows open, Ctrl+Tab can lead only to the
             // other one. Ctrl stays down around the Tab and is released last, as in the real
             // gesture.
             QWidget* at = documents->activeSubWindow();
             QTest::keyPress(at, Qt::Key_Control, Qt::ControlModifier);
             QTest::keyClick(at, Qt::Key_Tab, Qt::ControlModifier);
             QTest::keyRelease(at, Qt::Key_Control, Qt::NoModifier);
         }},
        {"a module's call", [&](QMdiSubWindow* target) { documents->setActiveSubWindow(target); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // Removes what the previous road left open, so that the indices 0 and 1 hold again for
        // this one.
        for (QMdiSubWindow* window : documents->subWindowList())
            delete window;
        frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("Free")));
        frame->RunExportMenu(viewEntry(6, &g_dispatchTenantView, true, QStringLiteral("Locked")));
        const QList<QMdiSubWindow*> windows = documents->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(2, windows.size());
        ASSERT_EQ(windows[1], documents->activeSubWindow());
        ASSERT_EQ(1, frame->viewLock());

        road.go(windows[0]);
        EXPECT_EQ(windows[1], documents->activeSubWindow());
        EXPECT_EQ(1, frame->viewLock());

        // Once the locking window is closed, the same road leads on.
        windows[1]->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(0, frame->viewLock());
        // With the locking window gone a second one is needed to leave from. It opens active, and
        // the road then has to lead back to the free window that was opened first. windows[1] has
        // been destroyed by now and must not be used.
        frame->RunExportMenu(viewEntry(6, &g_dispatchTenantView, false, QStringLiteral("Free too")));
        ASSERT_EQ(2, documents->subWindowList().size());
        road.go(documents->subWindowList(QMdiArea::CreationOrder)[0]);
        EXPECT_EQ(windows[0], documents->activeSubWindow());
    }
}

TEST_F(ShellDispatch, HintsThreeAndFiveCarryPropertyCompanyAndTheActiveDocument)
{
    frame->RunExportMenu(viewEntry(6, &g_dispatchLedgerView, false, QStringLiteral("One")));
    frame->RunExportMenu(viewEntry(6, &g_dispatchTenantView, false, QStringLiteral("Two")));
    const QList<QMdiSubWindow*> windows = frame->documents()->subWindowList(QMdiArea::CreationOrder);
    // Made active explicitly, because the hints below differ for the active document and the other
    // one.
    frame->documents()->setActiveSubWindow(windows[1]);
    // Drops the hints from opening, so just those of the next two calls are counted.
    for (QMdiSubWindow* w : windows)
        dispatchViewOf(w)->hints.clear();

    // Picking a property sends hint 3 and setting the connection sends hint 5. Both documents get
    // both hints, whether active or not.
    frame->OnPropertyPicked(11);
    frame->setConnection(&session, 23);
    for (int i = 0; i < 2; ++i) {
        const auto& hints = dispatchViewOf(windows[i])->hints;
        ASSERT_EQ(2u, hints.size());
        EXPECT_EQ(3, hints[0].hint);
        EXPECT_EQ(11, hints[0].building);
        EXPECT_EQ(5, hints[1].hint);
        EXPECT_EQ(23, hints[1].building);
        EXPECT_EQ(frame->currentCompany(), hints[1].company);
        // The entry's icon id marks the active document: 1 for windows[1] and 0 for windows[0].
        EXPECT_EQ(i == 1 ? 1 : 0, hints[0].iconId);
        EXPECT_EQ(i == 1 ? 1 : 0, hints[1].iconId);
    }
    // The property given with the session travels only in the hint.
    EXPECT_EQ(11, frame->currentProperty());
}

TEST_F(ShellDispatch, FormEightCallsRecurrenceWithTheNewView)
{
    // No view class is given: for form 8 the frame makes a CHabitrackView itself.
    EXPORTMENU e = viewEntry(8, nullptr, false, QStringLiteral("Recurring"));
    e.string_arg = QStringLiteral("schedule");
    e.record_id = 44;
    // Property 9 must not turn up in the call: the export sees 0 as the first number, while record
    // 44 arrives as the second.
    frame->OnPropertyPicked(9);
    frame->RunExportMenu(e);
    ASSERT_EQ(1u, recurrenceLog()->calls.size());
    const DispatchCall& call = recurrenceLog()->calls[0];
    EXPECT_EQ(QStringLiteral("Recurring"), call.what);
    EXPECT_EQ(QStringLiteral("schedule"), call.text);
    auto* doc = qobject_cast<CHabitrackDoc*>(frame->documents()->subWindowList().front());
    ASSERT_NE(nullptr, doc);
    // The log's frame field holds the widget the export was given, which for form 8 is the new
    // view and not the main window.
    EXPECT_EQ(doc->view(), call.frame);
    EXPECT_NE(nullptr, qobject_cast<CHabitrackView*>(doc->view()));
    // The context is filled only after the call.
    EXPECT_EQ(0, call.a);
    EXPECT_EQ(44, call.b);
    EXPECT_EQ(0, call.c);
    EXPECT_EQ(QStringLiteral("Panel - Recurring"), doc->windowTitle());
}

TEST_F(ShellDispatch, FormEightHostsThePageItCarries)
{
    auto* page = new QWidget;
    EXPORTMENU e = viewEntry(8, nullptr, false, QStringLiteral("General Journal"));
    e.icon_object = page;
    frame->RunExportMenu(e);
    auto* doc = qobject_cast<CHabitrackDoc*>(frame->documents()->subWindowList().front());
    ASSERT_NE(nullptr, doc);
    auto* view = qobject_cast<CHabitrackView*>(doc->view());
    ASSERT_NE(nullptr, view);
    // The page is hosted as it is and becomes a child of the view, which owns it from then on.
    EXPECT_EQ(page, view->hosted());
    EXPECT_EQ(view, page->parentWidget());
    ASSERT_EQ(1u, recurrenceLog()->calls.size());
    EXPECT_EQ(view, recurrenceLog()->calls[0].frame);

    // Without the rule's editor the next page is shown all the same, and nothing is told.
    ht::test::setModuleStandIn(QStringLiteral("recurrence"), QStringLiteral("ht_test_dispatch"));
    // The entry is used again with a new page, since the first one already belongs to its own
    // view.
    auto* second = new QWidget;
    e.icon_object = second;
    frame->RunExportMenu(e);
    auto* secondDoc = qobject_cast<CHabitrackDoc*>(frame->documents()->subWindowList().back());
    ASSERT_NE(nullptr, secondDoc);
    EXPECT_EQ(second, qobject_cast<CHabitrackView*>(secondDoc->view())->hosted());
    // The fixture still holds the first recurrence module, so its log stays readable though the
    // name now leads elsewhere. A count of one means that the second opening made no call there.
    EXPECT_EQ(1u, recurrenceLog()->calls.size());
    EXPECT_EQ(QStringList(), prompts.texts());
}

// A page of the recurrence module's protocol that keeps the sheet it is given.
class RecurringTestPage : public QWidget, public ht::recurrence::RecurrencePage {
public:
    QWidget* pageWidget() override { return this; }
    // Keeps the sheet so the test can press its OK later, and accepts so that the page is shown.
    bool loadPage(ht::recurrence::RecurrenceSheet* given) override
    {
        sheet = given;
        return true;
    }
    bool recurs() const override { return false; }
    void applyLater() override {}
    bool applyPage() override { return true; }
    void completePage() override {}

    // Borrowed, not owned: the page sits inside the sheet and goes with it.
    ht::recurrence::RecurrenceSheet* sheet = nullptr;
};

TEST_F(ShellDispatch, FormEightShowsThePageInTheRecurrenceModulesSheet)
{
    ht::test::setModuleStandIn(QStringLiteral("recurrence"), QString());
    auto* page = new RecurringTestPage;
    EXPORTMENU e = viewEntry(8, nullptr, false, QStringLiteral("Payments"));
    e.icon_object = page;
    frame->RunExportMenu(e);
    // A guarded pointer, because OK closes the window and destroys the document; the wait at the
    // end watches for it to turn null.
    QPointer<CHabitrackDoc> doc = qobject_cast<CHabitrackDoc*>(frame->documents()->subWindowList().front());
    ASSERT_NE(nullptr, doc);
    auto* view = qobject_cast<CHabitrackView*>(doc->view());
    ASSERT_NE(nullptr, view);
    // The view shows the sheet, the page and its rule inside it.
    QWidget* sheet = view->hosted();
    ASSERT_NE(nullptr, sheet);
    EXPECT_NE(page, sheet);
    EXPECT_EQ(sheet, page->parentWidget());
    // Searched among direct children only, so the box has to belong to the sheet itself and not to
    // the page inside it.
    EXPECT_NE(nullptr, sheet->findChild<QWidget*>(QStringLiteral("repeatBox"), Qt::FindDirectChildrenOnly));
    ASSERT_NE(nullptr, page->sheet);
    EXPECT_EQ(QStringLiteral("Panel - Payments"), doc->windowTitle());

    // The frame freed the module after the call; the sheet's code still runs, and its OK closes the window.
    page->sheet->pressButton(ht::recurrence::RecurrenceSheet::Ok);
    // Runs the event loop for up to two seconds, as the window goes through later events and not
    // within the button press. After this the page, the view and the sheet must not be used.
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc.isNull(); }, 2000));
    EXPECT_EQ(QStringList(), prompts.texts());
}

TEST_F(ShellDispatch, FormNineHostsTheSheetItCarries)
{
    auto* sheet = new QWidget;
    // Form 9 brings a finished sheet and no view class. Its lock has to show both at the view that
    // hosts the sheet and at the frame.
    EXPORTMENU e = viewEntry(9, nullptr, true, QStringLiteral("Tenant"));
    e.icon_object = sheet;
    frame->RunExportMenu(e);
    auto* doc = qobject_cast<CHabitrackDoc*>(frame->documents()->subWindowList().front());
    ASSERT_NE(nullptr, doc);
    auto* view = qobject_cast<CHabitrackView*>(doc->view());
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(sheet, view->hosted());
    EXPECT_EQ(view, sheet->parentWidget());
    EXPECT_EQ(1, frame->viewLock());
    EXPECT_EQ(1, view->viewLock());
    EXPECT_EQ(QStringLiteral("Panel - Tenant"), doc->windowTitle());
}

// One call of moduleFlag and the value it should return. Mode 0 reads, 1 sets and 2 clears.
struct FlagStep {
    int mode;
    int index;
    int result;
};

TEST_F(ShellDispatch, ModuleFlagsReadSetClearAndShrink)
{
    // One running sequence on the same frame, so the order counts. Flag 3 is set and reads 1;
    // clearing flag 2 then cuts the table to three entries and takes flag 3 with it. Setting
    // returns 0, not the new value, and index 0 still reads 0 after modes 1 and 7.
    const FlagStep steps[] = {
        {1, 3, 0},
        {0, 3, 1},
        {0, 2, 0},
        {2, 2, 0},
        {1, 1, 0},
        {0, 1, 1},
        // The table is cut to index + 1 entries: flag 3 was dropped above.
        {0, 3, 0},
        {1, 0, 0},
        {7, 0, 0},
        {0, 0, 0},
    };
    for (const FlagStep& s : steps)
        EXPECT_EQ(s.result, frame->moduleFlag(s.mode, s.index)) << s.mode << " " << s.index;
}

TEST_F(ShellDispatch, ModuleIsUnloadedOnlyAfterTheCallThatAskedForItReturned)
{
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("ht_test_dispatch_exit"));
    ASSERT_NE(nullptr, module);
    Dl_info info{};
    // Finds the library file from the address of one of its functions, because the dlopen probes
    // below need the path the loader itself used.
    ASSERT_NE(0, dladdr(LoadFunction(module, QStringLiteral("AskExit"), false), &info));
    const QByteArray path = QFile::encodeName(QString::fromLocal8Bit(info.dli_fname));

    EXPORTMENU e;
    e.module_handle = module;  // registered: the dispatcher does not free it itself
    e.function = QStringLiteral("AskExit");
    e.call_type = 1;
    frame->RunExportMenu(e);
    // The call ran to its end, the module is still there, ExitNow has not run.
    EXPECT_EQ(1, frame->moduleFlag(0, 5));
    EXPECT_EQ(0, frame->moduleFlag(0, 7));
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in memory. That
    // handle counts as a reference, so it has to be closed or the library would stay loaded later
    // on.
    void* still = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(nullptr, still);
    if (still)
        dlclose(still);

    // The unload waits as a call queued to the frame; delivering the frame's queued calls carries
    // it out. The module handle is not to be used after this.
    QCoreApplication::sendPostedEvents(frame.get(), QEvent::MetaCall);
    EXPECT_EQ(1, frame->moduleFlag(0, 7));
#ifndef HT_SANITIZE
    // Under the sanitizers the loader never unmaps a module (their reports
    // need its symbols), so only here can the unmapping itself be seen.
    EXPECT_EQ(nullptr, dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD));
#endif
}

TEST_F(ShellDispatch, EnterInTheSearchBoxRunsTheFindCommandWithItsText)
{
    // The find command's module is replaced by the recording one, so its FindFcn writes to the
    // dispatch log.
    ht::test::setModuleStandIn(QStringLiteral("Castova"), QStringLiteral("ht_test_dispatch"));
    auto* box = qobject_cast<CMFCRibbonEditSearch*>(frame->ribbon()->findByCommand(CMFCRibbonEditSearch::kCommandId));
    ASSERT_NE(nullptr, box);
    // An empty box runs the command as well, with empty text, rather than being ignored.
    for (const QString& text : {QStringLiteral("Smith"), QString()}) {
        dispatchLog()->calls.clear();
        box->edit()->setText(text);
        QTest::keyClick(box->edit(), Qt::Key_Return);
        ASSERT_EQ(1u, dispatchLog()->calls.size()) << text.toStdString();
        EXPECT_EQ(QStringLiteral("FindFcn"), dispatchLog()->calls[0].what);
        EXPECT_EQ(text, dispatchLog()->calls[0].text);
        EXPECT_EQ(&session, dispatchLog()->calls[0].session);
        // The text stays in the box after the search.
        EXPECT_EQ(text, box->edit()->text());
    }
    dispatchLog()->calls.clear();
    // The ribbon element is disabled, not its edit field, yet Enter in the field must stop working
    // too.
    box->setEnabled(false);
    QTest::keyClick(box->edit(), Qt::Key_Return);
    EXPECT_TRUE(dispatchLog()->calls.empty());
    // The replacement was set by a free function and not by a member of the fixture, so it is
    // taken back by hand.
    ht::test::setModuleStandIn(QStringLiteral("Castova"), QString());
}

TEST_F(ShellDispatch, ModulesReachTheFrameThroughTheAccessor)
{
    const ht::test::LoadedModule module(QStringLiteral("ht_test_dispatch_exit"));
    ASSERT_TRUE(module);
    {
        // While it lives, this fake stands in as the host and records the calls; the real frame is
        // still there and has to stay untouched. The inner scope ends the fake before the last
        // check.
        ht::test::RecordingHostFrame fake;
        const auto askExit =
            ht::loadFunctionAs<void (*)(DBPERM*, QWidget*)>(module.handle(), QStringLiteral("AskExit"));
        ASSERT_NE(nullptr, askExit);
        // With null for both arguments, the accessor is the one way left for the module to find a
        // frame.
        askExit(nullptr, nullptr);
        EXPECT_EQ(QStringList({"moduleExit", "moduleFlag 1 5"}), fake.calls);
        ASSERT_EQ(1u, fake.exited.size());
        // The module asks for its own unload by passing its own handle.
        EXPECT_EQ(module.handle(), fake.exited[0]);
    }
    // Once the fake is gone the accessor gives the earlier frame again, so replacing the host has
    // to nest.
    EXPECT_EQ(frame.get(), ht::hostFrame());
}

}  // namespace
