/*
 * Enters a contractor's refund as a deposit, checks its lines in the database, and then switches a
 * fresh deposit page to a second company. Rows that belong to other screens, the building's
 * company and the second company with its bank account, are written straight to the database
 * before the page that needs them opens. Each page is opened by depositsOpen and has to be closed
 * again before the next check or the next opening. The refund's memo is the key by which the saved
 * deposit is found.
 */
#include "tests/system/deposit_steps.h"

#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/ledger/tenant_history.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/receivables/deposit_dlg.h"
#include "platform/prompt_service.h"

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
// This company is made by a later step with one bank account, so the page has something different
// to show after the switch.
const QString kOtherCompany = QStringLiteral("Harbour Books");

// Used twice in the list below. Each call makes its own `asked` flag, so the second opening
// presses the ribbon button again.
Step depositsOpen(QWidget* mainWindow)
{
    return {QStringLiteral("Deposits opens from the ribbon"), [mainWindow, asked = std::make_shared<bool>(false)] {
                if (!*asked) {
                    *asked = true;
                    pressRibbonButton(mainWindow, QStringLiteral("Deposits"));
                }
                // Being visible is not enough: the following steps use the page's boxes and grids
                // at once, so the step waits until the page has set itself up.
                auto* page = visible<CDepositDlg>("CDepositDlg", mainWindow);
                return page && page->initialised();
            }};
}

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
        depositsOpen(mainWindow),
        {QStringLiteral("a contractor's refund is entered as a deposit and posted"),
         [mainWindow] {
             auto* page = visible<CDepositDlg>("CDepositDlg", mainWindow);
             // A sale owing opens the page on its receipts; the refund goes
             // on the account lines' tab, as the user switches to it.
             if (page->gridPlace->currentWidget() != page->other_grid)
                 page->tabs->setCurrentIndex(CDepositDlg::kOtherTab);
             // The tab change must have brought the account grid forward by now; going on without
             // it would type into a grid that the user cannot see.
             if (page->gridPlace->currentWidget() != page->other_grid) {
                 fail(QStringLiteral("Deposits does not show its account lines"));
                 return true;
             }
             page->memoEdit->setText(kDepositMemo);
             // The account is chosen in row 1, the first row below the heading. The helpers record
             // their own failures, so this step just ends when one of them returns false.
             if (!chooseInCell(page->other_grid, 1, page->other_grid->col(CAccountingGrid::kAccount),
                               QStringLiteral("5100"), QStringLiteral("deposit's account"))
                 || !pickContaining(page->bankCombo, QStringLiteral("1000")))
                 return true;
             if (!typeInCell(page->other_grid, 1, page->other_grid->col(CAccountingGrid::kAmount), QStringLiteral("40"),
                             QStringLiteral("deposit's amount")))
                 return true;
             // The total must follow the typed cell: "40" is entered and "40.00" is shown before
             // anything is saved.
             if (page->totalLabel->text() != QLatin1String("40.00"))
                 fail(QStringLiteral("the deposit's total shows \"%1\", not 40.00").arg(page->totalLabel->text()));
             screenshot(mainWindow, QStringLiteral("deposit_page"));
             page->saveCloseButton->click();
             return true;
         }},
        {QStringLiteral("the deposit and its two lines are in the database"),
         [mainWindow] {
             // The page goes away once Save and Close has done its work, so the database is read
             // only after that.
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
             // Two lines that add up to 0.00, with 40.00 on the line whose RecordID2 is -1, mean
             // that the other line carries -40.00 and the entry balances.
             if (lines != QLatin1String("2|0.00|40.00"))
                 fail(QStringLiteral("the deposit's lines are \"%1\"").arg(lines));
             return true;
         }},
        {QStringLiteral("a second company keeps its own books and bank"),
         [] {
             DBPERM* db = session();
             if (!db)
                 return false;
             // Companies are made on screens of their own; the rows are made as they would make them.
             db->PerformQuickQuery(ht::sql("INSERT INTO companies (Name) VALUES (?)", kOtherCompany));
             // The id is read back because both following statements need it: the account belongs
             // to the company, and the company then points to the account.
             const int company = value(ht::sql("SELECT ID FROM companies WHERE Name = ?", kOtherCompany)).toInt();
             db->PerformQuickQuery(ht::sql("INSERT INTO chartofaccounts (AccountNumber, Name, AccountType, IsActive, "
                                           "CompanyID) VALUES ('1000', 'Harbour Bank', 3, 1, ?)",
                                           company));
             // The inner select must give a single row. It does because the company was just made
             // and has this one account.
             db->PerformQuickQuery(ht::sql("UPDATE companies SET bankid = (SELECT ID FROM chartofaccounts WHERE "
                                           "CompanyID = ?) WHERE ID = ?",
                                           company, company));
             return true;
         }},
        depositsOpen(mainWindow),
        {QStringLiteral("the deposit page is switched to the second company"),
         [mainWindow] {
             auto* page = visible<CDepositDlg>("CDepositDlg", mainWindow);
             if (!page->m_companyCombo) {
                 fail(QStringLiteral("Deposits has no company to choose"));
                 return true;
             }
             // The question appears while the company is being picked, so its answer has to be
             // waiting before the pick.
             expectPrompt(QStringLiteral("Are you sure you want to change companies?"), ht::IDYES);
             if (!pickContaining(page->m_companyCombo, kOtherCompany))
                 return true;
             // Had the question not come, the checks below would say little about a confirmed
             // change, so the step ends with that failure alone.
             if (!expectedPromptsCame(QStringLiteral("the company's change")))
                 return true;
             screenshot(mainWindow, QStringLiteral("deposit_page_other_company"));
             const QString company = value(ht::sql("SELECT ID FROM companies WHERE Name = ?", kOtherCompany));
             // GetCurData gives a general record, so the cast also covers a bank box with nothing
             // chosen: the pointer is null and the check fails without reading a name.
             const auto* bank = dynamic_cast<const CHARTOFACCOUNTS*>(page->bankCombo->GetCurData());
             if (QString::number(page->m_companyCombo->GetData()) != company || !bank
                 || bank->name != QLatin1String("Harbour Bank"))
                 fail(QStringLiteral("after the change the page keeps company %1 and bank \"%2\"")
                          .arg(page->m_companyCombo->GetData())
                          .arg(bank ? bank->name : QString()));
             // The grid's heading is one row, so more than one means that payments are listed.
             if (page->tenant_grid->GetRowCount() > 1)
                 fail(QStringLiteral("the second company's deposit lists the first company's payments"));
             // The new deposit is left unsaved. A message asking about it was not announced and
             // would therefore fail the run.
             page->cancelButton->click();
             return true;
         }},
        {QStringLiteral("the empty deposit page closes"),
         [mainWindow] { return !visibleWidget("CDepositDlg", mainWindow); }},
    };
}

}  // namespace systest
