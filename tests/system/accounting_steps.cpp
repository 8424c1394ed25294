/*
 * Builds the steps that take a journal entry from the set-up of its books to its stored rows. The
 * first inserts a company and two accounts by SQL, the next opens the journal page from the
 * ribbon, then the page is filled and saved, and the last reads the result back by its memo. A
 * step answers false while the session or window state it waits for is not there yet. Later steps
 * rely on what earlier ones left behind, so their order matters.
 */
#include "tests/system/accounting_steps.h"

#include "controls/entry/gen_journal_grid.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/ledger/gen_journal_dlg.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace systest {

namespace {

const QString kCompany = QStringLiteral("Maple Books");

}  // namespace

std::vector<Step> accountingSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the office keeps its books in a company"),
         [] {
             DBPERM* db = session();
             if (!db)
                 return false;
             // The company set-up screens come later; its rows are made as they would make them.
             db->PerformQuickQuery(ht::sql("INSERT INTO companies (Name) VALUES (?)", kCompany));
             // The insert does not hand back the new ID, so it is looked up by name, which should
             // therefore be unique among the companies.
             const QString company = value(ht::sql("SELECT ID FROM companies WHERE Name = ?", kCompany));
             db->PerformQuickQuery(ht::sql("INSERT INTO chartofaccounts (AccountNumber, Name, AccountType, IsActive, "
                                           "CompanyID) VALUES ('5100', 'Repairs', 7, 1, ?), ('1000', 'Bank', 3, 1, ?)",
                                           company.toInt(), company.toInt()));
             db->options[QStringLiteral("AccountingCompany")] = company;
             return true;
         }},
        {QStringLiteral("the general journal opens from the ribbon"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             // The flag sits behind a shared_ptr because the lambda's captures are const and
             // copies of the step must share it: however often the step is called, the command is
             // asked for once.
             if (!*asked) {
                 *asked = true;
                 // Queued, so the command runs from the event loop and not inside this call.
                 if (ht::RibbonButton* found = ribbon ? ribbonButton(ribbon, QStringLiteral("General Journal")) : nullptr)
                     QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button General Journal"));
             }
             auto* page = visible<CGenJournalDlg>("CGenJournalDlg", mainWindow);
             return page && page->initialised();
         }},
        {QStringLiteral("a balanced entry is entered and saved"),
         [mainWindow] {
             // Not checked for null: the step before finishes only with this page visible and
             // initialised.
             auto* page = visible<CGenJournalDlg>("CGenJournalDlg", mainWindow);
             page->m_memoEdit->setText(QStringLiteral("Roof repair paid"));
             const QString account = QStringLiteral("journal's account");
             // Only the 250 debit is typed; row 3 gets an account but no amount, and the label
             // below must still read "Balanced".
             if (!chooseInCell(page->m_grid, 1, CGenJournalGrid::kAccount, QStringLiteral("5100"), account)
                 || !typeInCell(page->m_grid, 1, CGenJournalGrid::kDebit, QStringLiteral("250"),
                                QStringLiteral("journal's amount"))
                 || !chooseInCell(page->m_grid, 3, CGenJournalGrid::kAccount, QStringLiteral("1000"), account))
                 return true;
             screenshot(mainWindow, QStringLiteral("general_journal_entry"));
             if (page->balanceLabel->text() != QLatin1String("Balanced"))
                 fail(QStringLiteral("the journal entry shows \"%1\"").arg(page->balanceLabel->text()));
             page->saveCloseButton->click();
             return true;
         }},
        {QStringLiteral("the entry and its lines are in the database"),
         [mainWindow] {
             // The database is read only once the saved page has gone.
             if (visibleWidget("CGenJournalDlg", mainWindow))
                 return false;
             const QString entry = value(QStringLiteral("SELECT CONCAT(ID, '|', Memo) FROM generalledger WHERE Memo = "
                                                        "'Roof repair paid'"));
             // An entry such as "12|Roof repair paid" gives the id 12; an empty result gives 0,
             // and the lines query then looks for record 0.
             const QString id = entry.section(QLatin1Char('|'), 0, 0);
             if (entry.isEmpty())
                 fail(QStringLiteral("the journal entry was not saved"));
             // Two lines of 250 and -250 give a count of 2, an absolute sum of 500.00 and a sum of
             // 0.00; a missing or unbalanced line changes the text.
             const QString lines = value(ht::sql("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(ABS(Amount)), 2), '|', "
                                                 "FORMAT(SUM(Amount), 2)) FROM expenseentry WHERE recordtype = 4 AND "
                                                 "recordid = ?",
                                                 id.toInt()));
             if (lines != QLatin1String("2|500.00|0.00"))
                 fail(QStringLiteral("the journal entry's lines are \"%1\"").arg(lines));
             return true;
         }},
    };
}

}  // namespace systest
