// Enter and Escape in every view of the program's modules, opened as a
// ribbon command opens it: Enter presses the button the view shows as its
// default (a view is no dialog, so Qt alone would not), and Escape closes the
// view's window.

#include "platform/default_button.h"
#include "platform/view_interface.h"
#include "shell/habitrack_doc.h"
#include "shell/tests/opened_view.h"
#include "shell/tests/program_frame_test.h"
#include "shell/tests/shown_windows.h"
#include "tests/support/run_until_idle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class ShellViewKeys : public ht::test::ProgramFrameTest {
protected:
    // The accounting views open on a company of the books.
    void prepareSession() override
    {
        db().execAll({QStringLiteral("INSERT INTO companies (ID, Name) VALUES (61, 'West Books')"),
                      QStringLiteral("REPLACE INTO options (name, value) VALUES ('AccountingCompany', '61')")});
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("61");
    }
    static void press(QWidget* widget, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
};

// The button the view shows as its default: at most one.
QPushButton* shownDefault(QWidget* view)
{
    QPushButton* found = nullptr;
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisibleTo(view)) {
            EXPECT_EQ(nullptr, found) << "two default buttons";
            found = button;
        }
    return found;
}

TEST_F(ShellViewKeys, EnterPressesTheShownDefaultAndEscapeClosesTheWindowInEveryView)
{
    // A dialog a view opens on its own closes again at once.
    ht::test::ShownWindows dialogs(frame.get());
    const std::vector<const ViewClass*>& views = frame->docManager()->templates();
    ASSERT_GT(views.size(), 20u);
    int defaults = 0;
    int opened = 0;
    for (const ViewClass* viewClass : views) {
        SCOPED_TRACE(viewClass->className);
        QPointer<CHabitrackDoc> doc = ht::test::openView(*frame, viewClass, QString::fromLatin1(viewClass->className));
        if (!doc)
            continue;  // a view that needs what the test office lacks closes itself at once
        ++opened;
        QWidget* view = doc->view();
        // A focused push button would take Enter for itself.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        if (QPushButton* button = shownDefault(view)) {
            ++defaults;
            EXPECT_EQ(button, ht::defaultButton(view));
            // The button's own work is its view's; here only that Enter reaches it.
            QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
            int clicks = 0;
            QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
            const bool enabled = button->isEnabled();
            button->setEnabled(true);
            press(view, Qt::Key_Return);
            EXPECT_EQ(1, clicks);
            button->setEnabled(enabled);
        }
        press(view, Qt::Key_Escape);
        ht::test::runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(doc.isNull()) << "the window stayed open";
        delete doc;
    }
    EXPECT_GT(opened, 20);
    // The reconciliation, jobs, unpaid invoices, cheque printing, charge types, find, tenant payments and letters
    // views at least.
    EXPECT_GE(defaults, 8);
}

}  // namespace
