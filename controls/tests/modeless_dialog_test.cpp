/*
 * Opens dialogs and sheets that block their caller yet leave the rest of the program usable, and
 * checks how they share keys, close, maximise, pass on commands and act as a wizard. DoModal,
 * DoModal2 and ShowIt run an event loop of their own, so a test first queues a step and then makes
 * the call. The step runs inside that loop, looks at the open window and ends it, and the value
 * given to EndDialog comes back from the call. Results the step collects in locals are mostly
 * checked after the call has returned.
 */
#include "controls/modeless_dialog.h"
#include "controls/modeless_sheet.h"
#include "platform/view_interface.h"

#include <QImage>
#include <QLineEdit>
#include <QMetaObject>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs `step` once the nested loop of the window shown next is running.
void modelessWhileOpen(std::function<void()> step)
{
    // Queued, so the step waits for the next event loop; called directly, it would run before the
    // window is open. The step has to end that window, or the blocking call doesn't return.
    QMetaObject::invokeMethod(qApp, std::move(step), Qt::QueuedConnection);
}

TEST(ModelessDialog, SameKeyBringsTheFirstForwardAndReturnsTwo)
{
    QWidget main;
    main.show();
    CModelessDialog first(&main);
    first.key = QStringLiteral("Expired Leases");
    int second = 0;
    bool mainUsable = false;
    modelessWhileOpen([&] {
        // Read while DoModal blocks its caller: the parent still takes input and no window is
        // modal.
        mainUsable = main.isEnabled() && !QApplication::activeModalWidget();
        // Minimised first, so that bringing it forward has to restore it as well.
        first.showMinimized();
        CModelessDialog again(&main);
        again.key = QStringLiteral("Expired Leases");
        // Comes back while the first dialog is still open, with IDCANCEL and without having been
        // shown.
        second = again.DoModal();
        EXPECT_FALSE(again.isVisible());
        EXPECT_FALSE(first.isMinimized());
        EXPECT_TRUE(first.isVisible());
        first.EndDialog(7);
    });
    EXPECT_EQ(7, first.DoModal());
    EXPECT_EQ(CModelessDialog::IDCANCEL, second);
    EXPECT_TRUE(mainUsable);
}

// Closing a dialog the user has left keeps the activation where the user took it:
// the parent takes it back only from the dialog itself.
TEST(ModelessDialog, ClosingLeavesTheActivationWithTheWindowTheUserWentTo)
{
    QWidget main;
    main.show();
    QWidget other;
    other.show();
    CModelessDialog dialog(&main);
    modelessWhileOpen([&] {
        other.activateWindow();
        // Activation arrives later from the window system. Ending the dialog before it has arrived
        // would test a dialog that is still active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        dialog.EndDialog(1);
    });
    dialog.DoModal();
    // Leaves time for a late activation of the parent to arrive, which the check below would then
    // catch.
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

TEST(ModelessDialog, DialogsWithoutKeyAndDefaultKeyedSheetsCoexist)
{
    // Kind 0 is a dialog with its default key, 1 a sheet with its default key, 2 a sheet given
    // "NOT_SET". None of these may count as a key two windows share.
    for (int kind = 0; kind < 3; ++kind) {
        // Dialogs keep "NOT_USED"; sheets keep an empty key or "NOT_SET".
        auto make = [kind]() -> ht::Dialog* {
            if (kind == 0)
                return new CModelessDialog;
            auto* sheet = new CModelessSheet(QStringLiteral("Tenant"));
            if (kind == 2)
                sheet->key = QStringLiteral("NOT_SET");
            return sheet;
        };
        // The two classes are run by different methods. The cast holds because make() creates
        // nothing but these two.
        auto run = [](ht::Dialog* d) {
            if (auto* sheet = qobject_cast<CModelessSheet*>(d))
                return sheet->DoModal2();
            return static_cast<CModelessDialog*>(d)->DoModal();
        };
        std::unique_ptr<ht::Dialog> a(make());
        std::unique_ptr<ht::Dialog> b(make());
        int inner = 0;
        bool bothOpen = false;
        // The outer step runs in a's loop and queues the inner one, which waits until b's loop
        // runs. So b ends first with 5, run(b) returns, and only then is a ended with 6.
        modelessWhileOpen([&] {
            modelessWhileOpen([&] {
                bothOpen = a->isVisible() && b->isVisible();
                b->EndDialog(5);
            });
            inner = run(b.get());
            a->EndDialog(6);
        });
        EXPECT_EQ(6, run(a.get())) << kind;
        EXPECT_EQ(5, inner) << kind;
        EXPECT_TRUE(bothOpen) << kind;
    }
}

TEST(ModelessDialog, SheetsWithTheSameOwnKeyAreOneWindow)
{
    CModelessSheet first(QStringLiteral("Move In"));
    first.key = QStringLiteral("Move In Tenant");
    int second = 0;
    modelessWhileOpen([&] {
        CModelessSheet again(QStringLiteral("Move In"));
        again.key = QStringLiteral("Move In Tenant");
        // The first sheet is still open under this key, so this call gives IDCANCEL instead of
        // opening a second window.
        second = again.ShowIt(nullptr);
        first.EndDialog(CModelessSheet::IDOK);
    });
    EXPECT_EQ(CModelessSheet::IDOK, first.ShowIt(nullptr));
    EXPECT_EQ(CModelessSheet::IDCANCEL, second);
}

TEST(ModelessDialog, MaximiseFillsTheParentThenReturnsToTheCreatedSizeCentred)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    CModelessDialog dialog(&main);
    dialog.resize(300, 200);
    QRect filled;
    QRect restored;
    modelessWhileOpen([&] {
        dialog.setWindowState(Qt::WindowMaximized);
        filled = dialog.geometry();
        // The same request a second time undoes the first: the dialog goes back to the size it was
        // created with.
        dialog.setWindowState(Qt::WindowMaximized);
        restored = dialog.geometry();
        dialog.EndDialog(1);
    });
    dialog.DoModal();
    // The parent's area without its frame, in screen coordinates, which is what geometry() gives
    // for a window.
    const QRect client(main.mapToGlobal(QPoint(0, 0)), main.size());
    EXPECT_EQ(client, filled);
    EXPECT_EQ(QSize(300, 200), restored.size());
    // Centred in 800 by 600, a 300 by 200 dialog lies (800-300)/2 = 250 to the right and
    // (600-200)/2 = 200 down.
    EXPECT_EQ(client.topLeft() + QPoint(250, 200), restored.topLeft());
}

TEST(ModelessDialog, ParentGoingAwayWhileOpenEndsTheCallCleanly)
{
    auto* main = new QWidget;
    main->show();
    // On the heap, because its parent deletes it; a local would be destroyed a second time at the
    // end of the test.
    auto* dialog = new CModelessDialog(main);
    QPointer<CModelessDialog> alive(dialog);
    modelessWhileOpen([&] { delete main; });
    // The dialog is destroyed while its own call is still running, so DoModal has to return
    // without using its members; -1 stands for this ending.
    EXPECT_EQ(-1, dialog->DoModal());
    EXPECT_TRUE(alive.isNull());
}

TEST(ModelessDialog, SheetInsertsPagesAtTheirPlaceAndOpensOnTheFirstPageAsked)
{
    // The last argument is the page to open on. It counts in the final order, so 1 means "Rent",
    // inserted later, and not "Notes".
    CModelessSheet sheet(QStringLiteral("Unit"), nullptr, 1);
    auto page = [](const char* title) {
        auto* w = new QWidget;
        w->setWindowTitle(QString::fromLatin1(title));
        return w;
    };
    sheet.AddPage(page("General"));
    sheet.AddPage(page("Notes"));
    sheet.InsertPage(page("Rent"), 1);
    ASSERT_EQ(3, sheet.GetPageCount());
    EXPECT_EQ(QStringLiteral("Rent"), sheet.tabs()->tabText(1));
    EXPECT_EQ(QStringLiteral("Notes"), sheet.tabs()->tabText(2));
    modelessWhileOpen([&] {
        EXPECT_EQ(1, sheet.tabs()->currentIndex());
        sheet.EndDialog(1);
    });
    EXPECT_EQ(1, sheet.DoModal2());
}

// The sheet keeps the system's colours around its pages; each page has the
// dialogs' colour over its whole area.
TEST(ModelessDialog, TheSheetKeepsTheSystemColoursItsPagesTheDialogLook)
{
    const QColor dialogColour(0xE4, 0xE4, 0xF0);
    CModelessSheet sheet(QStringLiteral("Unit"));
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("General"));
    sheet.AddPage(page);
    sheet.resize(300, 200);
    sheet.show();
    // Lets the sheet lay out and show its page before its pixels are read.
    QCoreApplication::processEvents();
    EXPECT_NE(dialogColour, sheet.palette().color(QPalette::Window));
    // The pixel at (1, 1) lies in the margin around the pages, where the sheet's own colour shows.
    EXPECT_NE(dialogColour.rgb(), sheet.grab().toImage().pixel(1, 1));
    EXPECT_EQ(dialogColour.rgb(), page->grab().toImage().pixel(page->width() / 2, page->height() / 2));
    sheet.hide();
}

// The dialog gains the minimise and maximise buttons; the sheet keeps a sheet's frame.
TEST(ModelessDialog, OnlyTheDialogGainsMinimiseAndMaximiseButtons)
{
    CModelessDialog dialog;
    CModelessSheet sheet(QStringLiteral("Unit"));
    const std::pair<QWidget*, bool> cases[] = {{&dialog, true}, {&sheet, false}};
    for (const auto& [window, buttons] : cases) {
        window->show();
        EXPECT_EQ(buttons, window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint))
            << window->metaObject()->className();
        EXPECT_EQ(buttons, window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint))
            << window->metaObject()->className();
        window->hide();
    }
}

// A parent window that records the commands it is sent.
class ModelessCommandParent : public QWidget {
public:
    // Other events keep their normal handling. A command is recorded with its whole wParam, high
    // word included, and is reported as handled.
    bool event(QEvent* event) override
    {
        if (event->type() != ht::CommandEvent::eventType())
            return QWidget::event(event);
        received.push_back(static_cast<ht::CommandEvent*>(event)->wParam());
        event->accept();
        return true;
    }
    std::vector<quint32> received;
};

struct ModelessForwardCase {
    quint32 wParam;
    // Whether the dialog passes the value to its parent; the sheet is expected to do so for each
    // case.
    bool dialogForwards;
};

// The dialog keeps 1024 to 3000 for itself, and the cases sit on both sides of each limit. The
// whole value is compared, not the low word: 2000 stays, but 2000 with a high word set is far
// above 3000 and is passed on.
TEST(ModelessDialog, CommandsGoToTheParentFirstOutsideTheDialogsOwnIds)
{
    const ModelessForwardCase cases[] = {
        {100, true},
        {1023, true},
        {1024, false},
        {2000, false},
        {3000, false},
        {3001, true},
        {5000, true},

        // A notification in the high word makes the value large: it is passed on.
        {0x80000000u | 2000u, true},
    };
    for (const ModelessForwardCase& c : cases) {
        ModelessCommandParent parent;
        CModelessDialog dialog(&parent);
        CModelessSheet sheet(QStringLiteral("Unit"), &parent);
        ht::sendCommand(&dialog, c.wParam);
        EXPECT_EQ(c.dialogForwards ? std::vector<quint32>{c.wParam} : std::vector<quint32>{}, parent.received)
            << c.wParam;
        // The sheet passes on every command.
        parent.received.clear();
        ht::sendCommand(&sheet, c.wParam);
        EXPECT_EQ(std::vector<quint32>{c.wParam}, parent.received) << c.wParam;
    }
    // Without a parent there is nobody to tell, and nothing breaks.
    CModelessDialog alone;
    EXPECT_FALSE(ht::sendCommand(&alone, 100));
}

TEST(ModelessDialog, WizardSheetSavesWithItsFinishButton)
{
    CModelessSheet plain(QStringLiteral("Unit"));
    // A sheet has no finish button until it is made a wizard.
    EXPECT_EQ(nullptr, plain.finishButton());

    CModelessSheet sheet(QStringLiteral("Move In"));
    for (const char* title : {"Tenant", "Rent"}) {
        auto* page = new QWidget;
        page->setWindowTitle(QString::fromLatin1(title));
        sheet.AddPage(page);
    }
    sheet.SetWizardMode();
    ASSERT_NE(nullptr, sheet.finishButton());
    QString finishText;
    // These flags start as the opposite of what is expected, so a step that didn't run would fail
    // the checks.
    bool tabsShown = true;
    bool backAtFirst = true;
    bool nextAtLast = true;
    modelessWhileOpen([&] {
        finishText = sheet.finishButton()->text();
        tabsShown = sheet.tabs()->tabBar()->isVisible();
        backAtFirst = sheet.backButton()->isEnabled();
        // With two pages one click reaches the last, where Next must be disabled.
        sheet.nextButton()->click();
        EXPECT_EQ(1, sheet.tabs()->currentIndex());
        nextAtLast = sheet.nextButton()->isEnabled();
        // Finish ends the sheet's loop by itself; no EndDialog is needed, and the call returns
        // ID_WIZFINISH.
        sheet.finishButton()->click();
    });
    EXPECT_EQ(CModelessSheet::ID_WIZFINISH, sheet.DoModal2());
    EXPECT_EQ(QStringLiteral("&Save"), finishText);
    EXPECT_FALSE(tabsShown);
    EXPECT_FALSE(backAtFirst);
    EXPECT_FALSE(nextAtLast);
}

// Enter with the focus in a page's box presses the wizard's default: Next
// while it is offered, else Finish, and nothing while neither is; in a sheet
// of its own window and in one inside another window alike.
TEST(ModelessDialog, WizardEnterPressesNextWhileOfferedElseFinish)
{
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside another window" : "a window of its own");
        QWidget host;
        CModelessSheet sheet(QStringLiteral("Move In"));
        std::vector<QLineEdit*> boxes;
        for (const char* title : {"Tenant", "Rent"}) {
            auto* page = new QWidget;
            page->setWindowTitle(QString::fromLatin1(title));
            boxes.push_back(new QLineEdit(page));
            sheet.AddPage(page);
        }
        sheet.SetWizardMode();
        // Cuts the sheet's own handling of Finish, so that a press is merely counted and the sheet
        // stays open for the keys that follow.
        QObject::disconnect(sheet.finishButton(), &QPushButton::clicked, &sheet, nullptr);
        int finished = 0;
        QObject::connect(sheet.finishButton(), &QPushButton::clicked, [&finished] { ++finished; });
        if (inside) {
            // Qt::Widget makes the sheet a plain child of the host, without a window of its own.
            // It is declared after the host, so it is destroyed first and not deleted by it.
            sheet.setParent(&host, Qt::Widget);
            host.show();
        }
        sheet.show();
        QTest::keyClick(boxes[0], Qt::Key_Return);
        EXPECT_EQ(1, sheet.tabs()->currentIndex());
        EXPECT_EQ(0, finished);
        QTest::keyClick(boxes[1], Qt::Key_Return);
        EXPECT_EQ(1, finished);
        // Next is already disabled on the last page, so now neither button is offered and Enter
        // must change neither the count nor the page.
        sheet.finishButton()->setEnabled(false);
        QTest::keyClick(boxes[1], Qt::Key_Return);
        EXPECT_EQ(1, finished);
        EXPECT_EQ(1, sheet.tabs()->currentIndex());
    }
}

}  // namespace
