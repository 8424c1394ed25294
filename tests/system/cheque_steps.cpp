/*
 * Enters a housing agency's cheque on Distribute Cheque and checks what is stored for it. The
 * first step adds the agency as a customer before it opens the page, so that the customer list can
 * offer it. The second fills the page and saves, and the third waits for the page to close and
 * then reads the sale and its entry lines. The agency's name and the cheque number tie the steps
 * together.
 */
#include "tests/system/cheque_steps.h"

#include "controls/db_cbox.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/receivables/distribute_cheque_dlg.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace systest {

namespace {

// The name is used for the insert, the choice on the page and the final comparison, so all three
// have to use this one constant.
const QString kAgency = QStringLiteral("Harbour Housing");
const QString kChequeNumber = QStringLiteral("5501");

}  // namespace

std::vector<Step> chequeSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("Distribute Cheque opens from the ribbon"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             if (!*asked) {
                 *asked = true;
                 DBPERM* db = session();
                 if (!db)
                     return false;
                 // The customers' own screen is not on this road; the agency is made as it would make it.
                 db->PerformQuickQuery(ht::sql("INSERT INTO customers (Name, CompanyID, IsActive) VALUES (?, ?, 1)",
                                               kAgency, db->options.value(QStringLiteral("AccountingCompany")).toInt()));
                 pressRibbonButton(mainWindow, QStringLiteral("Distribute Cheque"));
             }
             // The page may be visible before it is filled, so the step also waits for
             // initialised(); the next step uses its boxes at once.
             auto* page = visible<CDistributeCheque>("CDistributeCheque", mainWindow);
             return page && page->initialised();
         }},
        {QStringLiteral("the agency's cheque is entered and saved"),
         [mainWindow] {
             auto* page = visible<CDistributeCheque>("CDistributeCheque", mainWindow);
             if (!pick(page->customerCombo, kAgency) || !pick(page->bankCombo, QStringLiteral("1000")))
                 return true;
             page->m_entryNumberEdit->setText(kChequeNumber);
             page->totalEdit->setText(QStringLiteral("125.00"));
             // Nothing has been distributed yet, so the whole 125.00 must still be shown as
             // remaining.
             if (page->remainingEdit->text() != QLatin1String("125.00"))
                 fail(QStringLiteral("the cheque shows \"%1\" remaining").arg(page->remainingEdit->text()));
             screenshot(mainWindow, QStringLiteral("distribute_cheque"));
             page->saveCloseButton->click();
             return true;
         }},
        {QStringLiteral("the cheque and its lines are in the database"),
         [mainWindow] {
             // The page closes on Save and Close; reading the database before that could find the
             // cheque not yet stored.
             if (visibleWidget("CDistributeCheque", mainWindow))
                 return false;
             const QString cheque =
                 value(ht::sql("SELECT CONCAT(s.ID, '|', s.sales_type, '|', c.Name) FROM sales s, customers c WHERE "
                               "c.ID = s.customerid AND s.ItemNumber = ?",
                               kChequeNumber));
             // A stored value such as "12|1|Harbour Housing" is compared from its second field on,
             // because the id is not known beforehand. The id is then used to find the lines.
             if (cheque.section(QLatin1Char('|'), 1) != QStringLiteral("1|") + kAgency) {
                 fail(QStringLiteral("the cheque was stored as \"%1\"").arg(cheque));
                 return true;
             }
             const QString lines = value(ht::sql("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(ABS(Amount)), 2), '|', "
                                                 "FORMAT(SUM(Amount), 2)) FROM expenseentry WHERE recordtype = 7 AND "
                                                 "recordid = ? AND recordid2 = -1",
                                                 cheque.section(QLatin1Char('|'), 0, 0).toInt()));
             // Two lines of 125.00 with opposite signs give 250.00 when their signs are dropped
             // and 0.00 when they are kept, so the entry balances.
             if (lines != QLatin1String("2|250.00|0.00"))
                 fail(QStringLiteral("the cheque's lines are \"%1\"").arg(lines));
             return true;
         }},
    };
}

}  // namespace systest
