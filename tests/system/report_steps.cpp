#include "tests/system/report_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Reports/chooser/report_parent.h"

#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace systest {

namespace {

const QString kFinancialReport = QStringLiteral("Month End Balances");

QStringList paneTexts(QTreeWidget* list)
{
    QStringList texts;
    for (int row = 0; list && row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(0);
    return texts;
}

}  // namespace

std::vector<Step> reportSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the office's reports are installed"),
         [] {
             DBPERM* db = session();
             if (!db)
                 return false;
             // Report packages come through their import, which is not on this road: the rows it leaves.
             db->PerformQuickQuery(ht::sql("INSERT INTO reports (Name, IndividualRecord) VALUES (?, 3), (?, 4)",
                                           kFinancialReport, QStringLiteral("Unit List")));
             return true;
         }},
        viewOpens(mainWindow, QStringLiteral("Reports"), "CReportParent"),
        {QStringLiteral("the list pane offers the report types and Financial lists its report"),
         [mainWindow] {
             QTreeWidget* pane = listPane(mainWindow);
             const QStringList types = paneTexts(pane);
             if (types.size() < 6)
                 return false;
             const QStringList expected{"Property", "Financial", "Parking/Lockers", "Job/Inventory", "Payroll", "Custom"};
             if (types != expected)
                 fail(QStringLiteral("the list pane offers \"%1\"").arg(types.join(QStringLiteral(", "))));
             if (!pickInPane(pane, QStringLiteral("Financial")))
                 return true;
             auto* view = visible<CReportParent>("CReportParent", mainWindow);
             if (!view)
                 return true;
             QStringList listed;
             for (int row = 0; row < view->grid->GetRowCount(); ++row)
                 listed << view->grid->GetItemText(row, 0);
             if (listed != QStringList{kFinancialReport})
                 fail(QStringLiteral("Financial lists \"%1\"").arg(listed.join(QStringLiteral(", "))));
             view->grid->SetFocusCell(0, 0);
             if (!view->goButton->isEnabled())
                 fail(QStringLiteral("Go stays disabled with a report chosen"));
             screenshot(mainWindow, QStringLiteral("report_chooser"));
             return true;
         }},
    };
}

}  // namespace systest
