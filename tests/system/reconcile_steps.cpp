/*
 * Ticks all open items of one account in the reconciliation view, puts the work off with its
 * button, and checks that the database kept as many items as were ticked. The view must be open
 * before the first step runs. The account and the number of ticks are taken from the screen before
 * the button is clicked, as the view closes afterwards; the second step waits for that.
 */
#include "tests/system/reconcile_steps.h"

#include "controls/date_edit.h"
#include "controls/hyper_link.h"
#include "core/db/dbperm.h"
#include "modules/accounting/reconciliation/reconcile_dlg.h"
#include "modules/accounting/reconciliation/reconcile_grid.h"

#include <QDate>
#include <QPushButton>

namespace systest {

std::vector<Step> reconcileSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the bank account's open items are ticked and kept for later"),
         [=] {
             auto* view = visible<CReconcileDlg>("CReconcileDlg", mainWindow);
             // The company's bank account, or else its first account, as the user picks it.
             if (view->accountBox->GetData() <= 0) {
                 if (view->accountBox->count() == 0) {
                     fail(QStringLiteral("the company has no account to reconcile"));
                     return true;
                 }
                 // Choosing an entry from code does not count as a user's choice, so activated is
                 // sent by hand after the index is set.
                 view->accountBox->setCurrentIndex(0);
                 emit view->accountBox->activated(0);
             }
             // A statement date one year ahead puts items dated up to then before the statement's
             // end. The date is set before the items are ticked, and editingFinished is sent by
             // hand because setting a date does not send it.
             view->dateEdit->setDate(QDate::currentDate().addYears(1));
             emit view->dateEdit->editingFinished();
             view->selectAllLink->click();
             screenshot(mainWindow, QStringLiteral("reconcile_statement_in_program"));
             const int account = view->accountBox->GetData();
             // Deposits and cheques are counted together, without heading rows: 2 ticked deposits
             // and 3 ticked cheques make 5, and 5 rows are then expected in recon_save.
             int ticked = 0;
             for (CGridCtrl* list :
                  {static_cast<CGridCtrl*>(view->depositsGrid), static_cast<CGridCtrl*>(view->chequesGrid)})
                 for (int row = list->GetFixedRowCount(); row < list->GetRowCount(); ++row)
                     ticked += list->GetCheck(row, 0) ? 1 : 0;
             view->laterButton->click();
             // The adjustments are one row for the account however many items were ticked, while
             // recon_save holds one row for each ticked item.
             if (value(QStringLiteral("SELECT COUNT(*) FROM recon_adj WHERE chartid = %1").arg(account))
                 != QLatin1String("1"))
                 fail(QStringLiteral("\"Do Later\" kept no adjustments for the account"));
             if (value(QStringLiteral("SELECT COUNT(*) FROM recon_save WHERE chartid = %1").arg(account))
                 != QString::number(ticked))
                 fail(QStringLiteral("\"Do Later\" did not keep the %1 ticked items").arg(ticked));
             return true;
         }},
        {QStringLiteral("the bank reconciliation closes after \"Do Later\""),
         [=] { return visibleWidget("CReconcileDlg", mainWindow) == nullptr; }},
    };
}

}  // namespace systest
