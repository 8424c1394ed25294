// The frame's tabs as a user meets them: the ribbon's categories and
// contexts, and the document tabs of the windows the commands open.

#include "core/menu/export_menu.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "platform/view_interface.h"
#include "shell/habitrack_doc.h"
#include "shell/main_frame.h"
#include "shell/my_doc_manager.h"
#include "shell/ribbon_contexts.h"
#include "shell/tests/opened_view.h"
#include "tests/support/run_until_idle.h"
#include "tests/support/temp_settings.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A view that, like the editors and the accounting pages, takes the list pane
// when it gets the session and asks for its ribbon context when it fills it.
class ContextView : public QWidget, public ht::ViewInterface {
public:
    explicit ContextView(QWidget* parent) : QWidget(parent) {}
    void OnUpdate(int hint, DBPERM*, const EXPORTMENU*) override
    {
        if (hint == SessionHint)
            ht::hostFrame()->fillListPane(this, 0);
    }
    int FillList(QTreeWidget*) override
    {
        if (context)
            ht::hostFrame()->showContextCategory(context);
        return 0;
    }
    static inline int nextContext = 0;
    int context = nextContext;
};

QWidget* contextViewCreate(QWidget* parent) { return new ContextView(parent); }
const ViewClass g_contextView{"ContextView", &contextViewCreate};

class ShellFrameTabs : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = std::make_unique<CMainFrame>();
        frame->docManager()->AddTemplate(&g_contextView);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        ContextView::nextContext = 0;
    }

    // Opens a view as a ribbon command of call form 6 does.
    CHabitrackDoc* open(const QString& label, int context = 0, int record = 0)
    {
        ContextView::nextContext = context;
        return ht::test::openView(*frame, &g_contextView, label, record);
    }
    QStringList shownTabs() const
    {
        QStringList tabs;
        const ht::RibbonBar* ribbon = frame->ribbon();
        for (int i = 0; i < ribbon->categoryCount(); ++i)
            if (ribbon->isCategoryVisible(i))
                tabs << ribbon->categoryTabText(i);
        return tabs;
    }
    bool contextShown(int context) const
    {
        return frame->ribbon()->isCategoryVisible(ht::shell::contextCategoryIndex(frame->ribbon(), context));
    }

    ht::test::TempSettings settings;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ShellFrameTabs, EveryShownRibbonTabHasItsOwnText)
{
    frame->showContextCategory(ht::shell::kAccountingContext);
    frame->showContextCategory(ht::shell::kEditorContext);
    const QStringList tabs = shownTabs();
    EXPECT_EQ(tabs.size(), QSet<QString>(tabs.begin(), tabs.end()).size()) << tabs.join(u'|').toStdString();
    EXPECT_TRUE(tabs.contains(QStringLiteral("Accounting")));
    EXPECT_TRUE(tabs.contains(QStringLiteral("Editor: Accounting")));
    EXPECT_TRUE(tabs.contains(QStringLiteral("Editor: Format")));
    // Modules still find the ordinary category and the context by their names.
    const ht::RibbonBar* ribbon = frame->ribbon();
    EXPECT_EQ(QStringLiteral("Accounting"),
              ribbon->category(ribbon->findCategory(QStringLiteral("Accounting")))->name());
    EXPECT_EQ(QStringLiteral("Accounting"),
              ribbon->category(ht::shell::contextCategoryIndex(ribbon, ht::shell::kAccountingContext))->name());
}

// The accounting pages' commands carry their full names on the context's buttons.
TEST_F(ShellFrameTabs, TheAccountingContextNamesThePagesCommands)
{
    const ht::RibbonBar* ribbon = frame->ribbon();
    const ht::RibbonCategory* context =
        ribbon->category(ht::shell::contextCategoryIndex(ribbon, ht::shell::kAccountingContext));
    ASSERT_NE(nullptr, context);
    const std::pair<int, const char*> cases[] = {
        {57600, "New Item"},           {57601, "Open Item"},           {57603, "Save Item"},
        {57607, "Print Current Item"}, {32783, "Delete Current Item"}, {32787, "Show GL Entries"}};
    for (const auto& [id, tip] : cases) {
        const ht::RibbonButton* button = context->findByCommand(id);
        ASSERT_NE(nullptr, button) << id;
        EXPECT_EQ(QString::fromLatin1(tip), button->toolTip()) << id;
    }
}

// A form view in the frame's window keeps the system's background, and its
// disabled edit the system's colours: the dialogs' colour is theirs alone.
TEST_F(ShellFrameTabs, AFormViewInItsWindowKeepsTheSystemColours)
{
    const QColor dialogColour(0xE4, 0xE4, 0xF0);
    CHabitrackDoc* doc = open(QStringLiteral("Tenants"));
    ASSERT_NE(nullptr, doc);
    QWidget* view = doc->view();
    ht::Dialog::applyLook(view, ht::Dialog::Look::FormView);
    auto* edit = new QLineEdit(view);
    edit->setEnabled(false);
    edit->show();
    ht::test::runUntilIdle();
    EXPECT_NE(dialogColour, view->palette().color(QPalette::Window));
    EXPECT_NE(dialogColour, edit->palette().color(QPalette::Disabled, QPalette::Base));
    const QImage shown = doc->grab().toImage();
    EXPECT_NE(dialogColour.rgb(), shown.pixel(shown.width() / 2, shown.height() / 2));
    EXPECT_NE(dialogColour, frame->palette().color(QPalette::Window));
}

// A control that takes Escape for itself, as an accounting page does.
class EscapeTaker : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        else
            QLineEdit::keyPressEvent(event);
    }
};

// Escape in any view of the frame's windows closes its window, as the close
// box does, unless a control of the view takes the key first; the view need
// not do anything for it.
TEST_F(ShellFrameTabs, EscapeInAViewClosesItsWindowUnlessAControlTakesIt)
{
    CHabitrackDoc* doc = open(QStringLiteral("Tenants"));
    ASSERT_NE(nullptr, doc);
    QPointer<CHabitrackDoc> alive(doc);
    auto* taker = new EscapeTaker(doc->view());
    auto* edit = new QLineEdit(doc->view());
    edit->move(0, 40);
    taker->show();
    edit->show();
    ht::test::runUntilIdle();

    QTest::keyClick(taker, Qt::Key_Escape);
    ht::test::runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(1, taker->escapes);

    QTest::keyClick(edit, Qt::Key_Escape);
    ht::test::runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(frame->documents()->subWindowList().isEmpty());
}

// A context belongs to the window that asked for it: it goes when that window
// closes or another takes the frame, and comes back with its window.
TEST_F(ShellFrameTabs, AContextLastsAsLongAsItsWindowIsTheActiveOne)
{
    CHabitrackDoc* page = open(QStringLiteral("Sales Invoice"), ht::shell::kAccountingContext);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(contextShown(ht::shell::kAccountingContext));

    CHabitrackDoc* plain = open(QStringLiteral("Vacancies"));
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(contextShown(ht::shell::kAccountingContext)) << "a window without a context";

    CHabitrackDoc* letter = open(QStringLiteral("Letter"), ht::shell::kEditorContext);
    ASSERT_NE(nullptr, letter);
    EXPECT_TRUE(contextShown(ht::shell::kEditorContext));
    EXPECT_FALSE(contextShown(ht::shell::kAccountingContext));

    frame->documents()->setActiveSubWindow(page);
    ht::test::runUntilIdle();
    EXPECT_TRUE(contextShown(ht::shell::kAccountingContext));
    EXPECT_FALSE(contextShown(ht::shell::kEditorContext));

    frame->documents()->closeAllSubWindows();
    ht::test::runUntilIdle();
    EXPECT_FALSE(contextShown(ht::shell::kAccountingContext));
    EXPECT_FALSE(contextShown(ht::shell::kEditorContext));
    EXPECT_GE(frame->ribbon()->activeCategory(), 0);
    EXPECT_TRUE(frame->ribbon()->isCategoryVisible(frame->ribbon()->activeCategory()));
}

// Every request for a view opens a window of its own, the same list asked
// for twice too; the window opened first stays as it was.
TEST_F(ShellFrameTabs, AViewAskedForAgainOpensANewWindow)
{
    CHabitrackDoc* accounts = open(QStringLiteral("Chart of Accounts"));
    ASSERT_NE(nullptr, accounts);
    CHabitrackDoc* again = open(QStringLiteral("Chart of Accounts"));
    ASSERT_NE(nullptr, again);
    EXPECT_NE(accounts, again);
    EXPECT_EQ(again, frame->documents()->activeSubWindow());
    EXPECT_EQ(QStringLiteral("Lists - Chart of Accounts"), again->windowTitle());
    EXPECT_EQ(QStringLiteral("Lists - Chart of Accounts"), accounts->windowTitle());

    CHabitrackDoc* tenant5 = open(QStringLiteral("Transactions"), 0, 5);
    EXPECT_NE(tenant5, open(QStringLiteral("Transactions"), 0, 5));
    EXPECT_EQ(4, frame->documents()->subWindowList().size());
}

// An editor opened from a window (an occupant from the tenant's) gives the
// frame back to that window when it closes, not to the first tab.
TEST_F(ShellFrameTabs, ClosingAWindowReturnsToTheOneUsedBeforeIt)
{
    CHabitrackDoc* first = open(QStringLiteral("Vacancies"));
    CHabitrackDoc* tenant = open(QStringLiteral("Tenant"));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, tenant);
    CHabitrackDoc* occupant = open(QStringLiteral("Edit Occupant"));
    ASSERT_NE(nullptr, occupant);
    ASSERT_EQ(occupant, frame->documents()->activeSubWindow());
    occupant->close();
    ht::test::runUntilIdle();
    EXPECT_EQ(tenant, frame->documents()->activeSubWindow());
    auto* tabs = frame->documents()->findChild<QTabBar*>();
    ASSERT_NE(nullptr, tabs);
    EXPECT_EQ(QStringLiteral("Lists - Tenant"), tabs->tabText(tabs->currentIndex()));
}

// Only the window in front can be closed from the tab row.
TEST_F(ShellFrameTabs, OnlyTheActiveTabShowsItsCloseButton)
{
    CHabitrackDoc* first = open(QStringLiteral("Vacancies"));
    CHabitrackDoc* second = open(QStringLiteral("Tenant"));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    auto* tabs = frame->documents()->findChild<QTabBar*>();
    ASSERT_NE(nullptr, tabs);
    const auto closeShown = [tabs] {
        std::vector<bool> shown;
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* close = tabs->tabButton(i, QTabBar::RightSide);
            if (!close)
                close = tabs->tabButton(i, QTabBar::LeftSide);
            shown.push_back(close && !close->isHidden());
        }
        return shown;
    };
    ht::test::runUntilIdle();
    EXPECT_EQ((std::vector<bool>{false, true}), closeShown());
    frame->documents()->setActiveSubWindow(first);
    ht::test::runUntilIdle();
    EXPECT_EQ((std::vector<bool>{true, false}), closeShown());
}

// Many windows, a long row of categories and a crowded category scroll; the
// frame never grows past the screen, and no command is out of reach.
TEST_F(ShellFrameTabs, ManyTabsAndButtonsScrollInsteadOfRunningOffTheFrame)
{
    for (int i = 0; i < 40; ++i)
        open(QStringLiteral("A window with a long title %1").arg(i));
    ht::RibbonBar* ribbon = frame->ribbon();
    for (int i = 0; i < 30; ++i)
        ribbon->addCategory(QStringLiteral("A category with a long name %1").arg(i));
    // A module's category with more buttons than the screen is wide.
    ht::RibbonCategory* crowded = ribbon->category(ribbon->findCategory(QStringLiteral("Receivables")));
    for (int p = 0; p < 12; ++p) {
        ht::RibbonPanel* panel = crowded->addPanel(QStringLiteral("Panel %1").arg(p));
        for (int b = 0; b < 6; ++b)
            panel->add(new ht::RibbonButton(300 + p * 6 + b, QStringLiteral("Command number %1").arg(b)));
    }
    frame->resize(1000, 700);
    ribbon->setActiveCategory(ribbon->findCategory(QStringLiteral("Receivables")));
    ht::test::runUntilIdle();

    const int screen = 1024;
    EXPECT_LE(frame->minimumSizeHint().width(), screen);
    EXPECT_LE(frame->width(), screen);
    auto* tabs = frame->documents()->findChild<QTabBar*>();
    ASSERT_NE(nullptr, tabs);
    EXPECT_TRUE(tabs->usesScrollButtons());
    EXPECT_TRUE(ribbon->tabBar()->usesScrollButtons());
    // The last button of the crowded category can be brought into the ribbon, whole.
    ht::RibbonButton* last = ribbon->findByCommand(300 + 12 * 6 - 1);
    ASSERT_NE(nullptr, last);
    ribbon->panelRow()->ensureWidgetVisible(last, 0, 0);
    ht::test::runUntilIdle();
    const QRect shown(last->mapTo(ribbon, QPoint(0, 0)), last->size());
    EXPECT_TRUE(ribbon->rect().contains(shown))
        << shown.x() << "," << shown.y() << " in " << ribbon->width() << "x" << ribbon->height();
}

}  // namespace
