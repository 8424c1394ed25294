#include "platform/view_interface.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A view's Close button closes the window that holds the view: inside the
// frame its document window, never the frame with every other document.
TEST(ViewCloseTest, CloseShutsTheViewsOwnWindowOnly)
{
    QMainWindow frame;
    auto* documents = new QMdiArea;
    frame.setCentralWidget(documents);
    auto* view = new QWidget;
    auto* nested = new QPushButton(QStringLiteral("Close"), view);
    new QVBoxLayout(view);
    view->layout()->addWidget(nested);
    QPointer<QMdiSubWindow> document = documents->addSubWindow(view);
    document->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> other = documents->addSubWindow(new QWidget);
    frame.show();
    document->show();
    other->show();

    // Called from a button of the view, as its Close does.
    ht::closeViewWindow(nested);
    // Queued: the button's click handler finishes first.
    EXPECT_FALSE(document.isNull());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(document.isNull());
    EXPECT_TRUE(frame.isVisible());
    ASSERT_FALSE(other.isNull());
    EXPECT_TRUE(other->isVisible());

    // A view shown on its own closes its own window.
    QWidget alone;
    alone.show();
    ht::closeViewWindow(&alone);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(alone.isVisible());
    EXPECT_TRUE(frame.isVisible());
}

}  // namespace
