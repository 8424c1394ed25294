/*
 * Sends a message from the login user to the same user and then reads it in the inbox, comparing
 * the screen with the messages table at both ends. The compose dialog is opened through a queued
 * ribbon command, filled and sent, and must be gone before the inbox is opened. A single subject
 * and text link the two halves: the stored row, the inbox row and the reading pane are all checked
 * against them. The first step keeps a flag because it is run again while the dialog is still on
 * its way.
 */
#include "tests/system/message_steps.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/view_interface.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace message_steps {

const QString kSubject = QStringLiteral("Keys for 101");
// The line break and the accented letter are there to be kept: the text is compared whole in the
// database and again in the reading pane.
const QString kText = QStringLiteral("The keys are at the desk.\nThanks, Zoë");

// A click on the list's row, as the user clicks it.
void clickRow(QTreeWidget* list, QTreeWidgetItem* row)
{
    // The item's rectangle is given in the viewport's coordinates, so the events go to the
    // viewport and not to the tree itself.
    const QPointF inside = QRectF(list->visualItemRect(row)).center();
    QWidget* viewport = list->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, inside, viewport->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // A release names the button that went up but no longer lists it among those held down, unlike
    // the press above.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, viewport->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

}  // namespace message_steps

using namespace message_steps;

std::vector<Step> messageSteps(QWidget* mainWindow)
{
    auto asked = std::make_shared<bool>(false);
    return {
        {QStringLiteral("New Message opens the compose dialog"),
         [=] {
             // The user row is prepared and the command triggered once. Further runs go straight
             // to looking for the dialog.
             if (!*asked) {
                 *asked = true;
                 // The office's users list names the login user, as the user accounts screen keeps it.
                 DBPERM* db = session();
                 if (!db) {
                     fail(QStringLiteral("no session to send a message in"));
                     return true;
                 }
                 // The row is added only when the name is missing, so the user is not listed
                 // twice.
                 if (value(ht::sql("SELECT COUNT(*) FROM users WHERE UserName = ?", db->GetUser()))
                     == QLatin1String("0"))
                     db->PerformQuery(ht::sql("INSERT INTO users (UserName) VALUES (?)", db->GetUser()), nullptr, 1);
                 expectDialog("CSendMessageDlg");
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 // The command is queued so that the step returns before the dialog opens and the
                 // script can go on to fill it in.
                 if (ht::RibbonButton* button = ribbon ? ribbonButton(ribbon, QStringLiteral("New Message")) : nullptr)
                     QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else {
                     fail(QStringLiteral("no ribbon button New Message"));
                     return true;
                 }
             }
             return visibleWidget("CSendMessageDlg") != nullptr;
         }},
        {QStringLiteral("a message to the login user is sent"),
         [] {
             QWidget* dialog = visibleWidget("CSendMessageDlg");
             auto* to = dialog ? dialog->findChild<QComboBox*>() : nullptr;
             // Only a line edit directly under the dialog is accepted. An editable combo box has
             // one of its own inside, and a deeper search could return that one as the subject.
             auto* subject = dialog ? dialog->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
             auto* text = dialog ? dialog->findChild<QPlainTextEdit*>() : nullptr;
             QPushButton* send = buttonNamed(dialog, QStringLiteral("Send Now"));
             if (!to || !subject || !text || !send || !session()) {
                 fail(QStringLiteral("the compose dialog lacks its recipient, subject, text or Send Now"));
                 return true;
             }
             const QString me = session()->GetUser();
             to->setCurrentText(me);
             subject->setText(kSubject);
             text->setPlainText(kText);
             screenshot(dialog, QStringLiteral("message_compose"));
             // The confirmation is announced first because it comes up during the click, and
             // whether it came is checked right after it.
             expectPrompt(QStringLiteral("Message to ") + me + QStringLiteral(" sent successfully."), ht::IDOK);
             send->click();
             if (!expectedPromptsCame(QStringLiteral("sending the message")))
                 return true;
             // Exactly one row must match both subject and text, so a message stored twice fails
             // as well as one stored altered.
             if (value(ht::sql("SELECT COUNT(*) FROM messages WHERE subject = ? AND messagetext = ?", kSubject, kText))
                 != QLatin1String("1"))
                 fail(QStringLiteral("the message is not stored as written"));
             return true;
         }},
        {QStringLiteral("the compose dialog is closed"), [] { return visibleWidget("CSendMessageDlg") == nullptr; },
         5},
        viewOpens(mainWindow, QStringLiteral("Inbox"), "CMailReaderDlg"),
        {QStringLiteral("the inbox shows the message unread, and read once clicked"),
         [=] {
             QWidget* inbox = visibleWidget("CMailReaderDlg", mainWindow);
             auto* list = inbox ? inbox->findChild<QTreeWidget*>() : nullptr;
             if (!list) {
                 fail(QStringLiteral("the inbox has no list"));
                 return true;
             }
             QTreeWidgetItem* top = list->topLevelItem(0);
             // The new message is expected on top, reading "(Unread) Keys for 101". The marker is
             // part of the row's text.
             if (!top || top->text(1) != QStringLiteral("(Unread) ") + kSubject) {
                 fail(QStringLiteral("the inbox's top row is not the unread message (%1)")
                          .arg(top ? top->text(1) : QStringLiteral("no row")));
                 return true;
             }
             clickRow(list, top);
             // The same row is read again after the click: the marker must have gone from the list
             // itself, without the inbox being reopened.
             if (top->text(1) != kSubject)
                 fail(QStringLiteral("the clicked message still reads ") + top->text(1));
             // The stored flag is checked too, since a list could drop the marker without the
             // message being marked as read.
             if (value(ht::sql("SELECT unread FROM messages WHERE subject = ?", kSubject)) != QLatin1String("0"))
                 fail(QStringLiteral("the clicked message is not marked read"));
             bool shown = false;
             // The inbox may hold several text fields, and it is enough that one of them shows
             // exactly the text sent.
             for (QPlainTextEdit* edit : inbox->findChildren<QPlainTextEdit*>())
                 shown = shown || edit->toPlainText() == kText;
             if (!shown)
                 fail(QStringLiteral("the reading pane does not show the message's text"));
             screenshot(mainWindow, QStringLiteral("message_inbox"));
             ht::closeViewWindow(inbox);
             return true;
         }},
        {QStringLiteral("the inbox is closed"), [=] { return visibleWidget("CMailReaderDlg", mainWindow) == nullptr; },
         5},
    };
}

}  // namespace systest
