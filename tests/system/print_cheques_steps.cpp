/*
 * Compares the number of rows in the Print Cheques grid with a count taken straight from the
 * payments table, then closes the view. The query has to choose payments by the same company,
 * account and date limit as the view, or the two numbers differ for no real reason. Closing is
 * asked for in one step and waited for in the next.
 */
#include "tests/system/print_cheques_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/print_cheques_dlg.h"
#include "platform/view_interface.h"

namespace systest {

std::vector<Step> printChequesSteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Print Cheques"), "CPrintChequeDlg"),
        {QStringLiteral("Print Cheques lists the company's unprinted cheques"),
         [mainWindow] {
             auto* view = visible<CPrintChequeDlg>("CPrintChequeDlg", mainWindow);
             if (!view)
                 return false;
             // Without a chosen account the list holds every account's cheques.
             const int account = view->accountBox->GetCurData() ? view->accountBox->GetData() : 0;
             // The account is bound twice: 0 makes the first half of the OR true and lets every
             // account through, while another id leaves only payments with that ChartID. Cheques
             // dated up to 30 days ahead count as waiting, later ones do not.
             const QString waiting = value(
                 ht::sql("SELECT COUNT(*) FROM payments WHERE printed = 0 AND unique_cheque IS NOT NULL AND companyid "
                         "= ? AND (? = 0 OR ChartID = ?) AND `date` <= CURDATE() + INTERVAL 30 DAY",
                         view->companyId(), account, account));
             // Heading rows are part of GetRowCount, so they are taken off: 4 rows with 1 fixed
             // row are 3 cheques.
             const int listed = view->grid->GetRowCount() - view->grid->GetFixedRowCount();
             if (QString::number(listed) != waiting)
                 fail(QStringLiteral("Print Cheques lists %1 payments, %2 are waiting").arg(listed).arg(waiting));
             screenshot(mainWindow, QStringLiteral("print_cheques_in_program"));
             ht::closeViewWindow(view);
             return true;
         }},
        {QStringLiteral("Print Cheques closes"),
         [mainWindow] { return visibleWidget("CPrintChequeDlg", mainWindow) == nullptr; }},
    };
}

}  // namespace systest
