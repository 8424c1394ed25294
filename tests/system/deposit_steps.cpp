#include "tests/system/deposit_steps.h"

#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/receivables/deposit_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace deposit_steps {

const QString kDepositedProperty = QStringLiteral("Maple Court");
const QString kDepositMemo = QStringLiteral("Roofer's refund");

}  // namespace deposit_steps

using namespace deposit_steps;

std::vector<Step> depositSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the property's books are kept by the company"),
         [] {
             DBPERM* db = session();
             if (!db)
                 return false;
             // The property editor's company choice comes later; the row is set as it would set it.
             db->PerformQuickQuery(ht::sql("UPDATE buildings SET companyid = ? WHERE Name = ?",
                                           db->options.value(QStringLiteral("AccountingCompany")).toInt(),
                                           kDepositedProperty));
             return true;
         }},
        {QStringLiteral("Deposits opens from the ribbon"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             if (!*asked) {
                 *asked = true;
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 if (ht::RibbonButton* found = ribbon ? ribbonButton(ribbon, QStringLiteral("Deposits")) : nullptr)
                     QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button Deposits"));
             }
             auto* page = visible<CDepositDlg>("CDepositDlg", mainWindow);
             return page && page->initialised();
         }},
        {QStringLiteral("a contractor's refund is entered as a deposit and posted"),
         [mainWindow] {
             auto* page = visible<CDepositDlg>("CDepositDlg", mainWindow);
             // A sale owing opens the page on its receipts; the refund goes
             // on the account lines' tab, as the user switches to it.
             if (page->gridPlace->currentWidget() != page->otherGrid)
                 page->tabs->setCurrentIndex(CDepositDlg::kOtherTab);
             if (page->gridPlace->currentWidget() != page->otherGrid) {
                 fail(QStringLiteral("Deposits does not show its account lines"));
                 return true;
             }
             page->memoEdit->setText(kDepositMemo);
             if (!chooseInCell(page->otherGrid, 1, page->otherGrid->col(CAccountingGrid::kAccount),
                               QStringLiteral("5100"), QStringLiteral("deposit's account"))
                 || !pickContaining(page->bankCombo, QStringLiteral("1000")))
                 return true;
             if (!typeInCell(page->otherGrid, 1, page->otherGrid->col(CAccountingGrid::kAmount), QStringLiteral("40"),
                             QStringLiteral("deposit's amount")))
                 return true;
             if (page->totalLabel->text() != QLatin1String("40.00"))
                 fail(QStringLiteral("the deposit's total shows \"%1\", not 40.00").arg(page->totalLabel->text()));
             screenshot(mainWindow, QStringLiteral("deposit_page"));
             page->saveCloseButton->click();
             return true;
         }},
        {QStringLiteral("the deposit and its two lines are in the database"),
         [mainWindow] {
             if (visibleWidget("CDepositDlg", mainWindow))
                 return false;
             const QString id = value(ht::sql("SELECT ID FROM deposits WHERE memo = ?", kDepositMemo));
             if (id.isEmpty()) {
                 fail(QStringLiteral("the deposit was not saved"));
                 return true;
             }
             const QString lines =
                 value(ht::sql("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(Amount), 2), '|', "
                               "FORMAT(SUM(IF(RecordID2 = -1, Amount, 0)), 2)) FROM expenseentry WHERE "
                               "RecordType = 6 AND RecordID = ?",
                               id.toInt()));
             if (lines != QLatin1String("2|0.00|40.00"))
                 fail(QStringLiteral("the deposit's lines are \"%1\"").arg(lines));
             return true;
         }},
    };
}

}  // namespace systest
