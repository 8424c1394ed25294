/*
 * Runs the unreconcile dialog for a date so early that there is nothing to reopen. The dialog is
 * opened by a queued command, an account and the date are set and the two balances read, and the
 * button is then clicked through the queue as well. Both prompts are announced before that click,
 * and the last step checks that they came once the dialog has closed.
 */
#include "tests/system/unreconcile_steps.h"

#include "controls/date_edit.h"
#include "modules/accounting/reconciliation/unreconcile_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace systest {

std::vector<Step> unreconcileSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("Unreconcile Bank opens from the ribbon"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             // Later rounds of this step only wait: the flag, shared between calls, keeps the
             // command from being sent twice.
             if (!*asked) {
                 *asked = true;
                 // Announced before the command is sent, since a dialog that nobody expects counts
                 // as a failure.
                 expectDialog("CUnreconcileDlg");
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 if (ht::RibbonButton* found = ribbon ? ribbonButton(ribbon, QStringLiteral("Unreconcile Bank"))
                                                      : nullptr)
                     // Queued, as a click is: the modal dialog does not hold the script.
                     QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button Unreconcile Bank"));
             }
             // A failure also ends the wait; without the ribbon button the dialog would never
             // come.
             return failed() || visibleWidget("CUnreconcileDlg") != nullptr;
         }},
        {QStringLiteral("an account's balances show, and a day without reconciled items reopens nothing"),
         [] {
             auto* dialog = visible<CUnreconcileDlg>("CUnreconcileDlg");
             if (!dialog)
                 return true;
             if (dialog->accountBox->count() == 0) {
                 fail(QStringLiteral("Unreconcile Bank lists no account of the current company"));
                 return true;
             }
             // Any entry containing "Bank" will do. findText gives -1 when there is none, and the
             // first account is taken instead.
             const int bank = dialog->accountBox->findText(QStringLiteral("Bank"), Qt::MatchContains);
             // Picked as the user picks it: the pick shows the balances.
             dialog->accountBox->setCurrentIndex(bank < 0 ? 0 : bank);
             // Qt emits activated only for a user's pick, not for setCurrentIndex, so it is sent
             // by hand.
             emit dialog->accountBox->activated(dialog->accountBox->currentIndex());
             // Long before the books began: nothing was reconciled up to it.
             dialog->statementDate->setDate(QDate(2000, 1, 31));
             // Both labels are joined so that one comparison covers them; with nothing reconciled
             // by that date each must read 0.00.
             const QString shown = dialog->startingBalance->text() + QLatin1Char('|') + dialog->clearedBalance->text();
             if (shown != QLatin1String("0.00|0.00"))
                 fail(QStringLiteral("Unreconcile Bank shows the balances \"%1\"").arg(shown));
             screenshot(dialog, QStringLiteral("unreconcile_bank"));
             expectPrompt(QStringLiteral("Are you sure you would like to unreconcile"), ht::IDYES);
             expectPrompt(QStringLiteral("0 item(s) successfully unreconciled"), ht::IDOK);
             // Queued, so this step returns before the click brings up the prompts and closes the
             // dialog.
             QMetaObject::invokeMethod(dialog->unreconcileButton, &QPushButton::click, Qt::QueuedConnection);
             return true;
         }},
        {QStringLiteral("the dialog closes after telling the count"),
         [] {
             if (visibleWidget("CUnreconcileDlg"))
                 return false;
             expectedPromptsCame(QStringLiteral("Unreconcile Bank"));
             return true;
         }},
    };
}

}  // namespace systest
