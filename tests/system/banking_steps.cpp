/*
 * Builds the steps that send one queued payment through Submit Banking and check the file and the
 * queue afterwards. The first step prepares the bank password and the queue row directly in the
 * database and session, then opens the dialog from the ribbon. The second checks the list, picks a
 * format, answers the file chooser in advance and starts the processing. The third waits for the
 * dialog to close, then checks the size of the file and the batch number of the payment. The later
 * steps depend on the row and the folder set up earlier.
 */
#include "tests/system/banking_steps.h"

#include "controls/gridkit/grid_ctrl.h"
#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "modules/Zelmont/submission/banking_submit_dlg.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace systest {

namespace {

const QString kPassword = QStringLiteral("month bank 1");
const QString kPayee = QStringLiteral("Harbour Cleaning");

}  // namespace

std::vector<Step> bankingSteps(QWidget* mainWindow)
{
    // The temporary folder is deleted with its last owner. The second and third steps each hold a
    // share, so the bank file still exists when it is checked.
    auto folder = std::make_shared<QTemporaryDir>();
    return {
        {QStringLiteral("Submit Banking opens from the ribbon on the company's queue"),
         [mainWindow, asked = std::make_shared<bool>(false)] {
             // The setup must happen once only, although the step is repeated until the dialog
             // shows; a second pass would queue the payee twice.
             if (!*asked) {
                 *asked = true;
                 DBPERM* db = session();
                 // The office set its bank password earlier and gave it this run.
                 const QString digest = QString::fromLatin1(
                     QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
                 // The old hash is deleted first, so that exactly one remains. The stored hash and
                 // the password kept in the session's options come from the same constant and have
                 // to match.
                 db->PerformQuickQuery(ht::sql("DELETE FROM options WHERE name = 'bank_hash'"));
                 db->PerformQuickQuery(ht::sql("INSERT INTO options (name, value) VALUES ('bank_hash', ?)", digest));
                 db->options.insert(QStringLiteral("bank_password"), kPassword);
                 // The row is queued under the session's own accounting company, since the dialog
                 // is opened on that company's queue.
                 const QString company = db->options.value(QStringLiteral("AccountingCompany"));
                 db->PerformQuickQuery(ht::sql(
                     "INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
                     "cust_account, name, ref_id, institution, branch, account, sundry, company_id) VALUES (1, 1, 125.5, "
                     "CURDATE(), '004', '12345', '9876543', ?, 'Cleaning', '002', '00011', '4455667', 'Payment', ?)",
                     kPayee, company.toInt()));
                 expectDialog("CBankingSubmitDlg");
                 auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                 if (ht::RibbonButton* found = ribbon ? ribbonButton(ribbon, QStringLiteral("Submit Banking")) : nullptr)
                     QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                 else
                     fail(QStringLiteral("no ribbon button Submit Banking"));
             }
             // A failure ends the wait too: if the ribbon button is missing, no dialog will ever
             // come.
             return failed() || visibleWidget("CBankingSubmitDlg") != nullptr;
         }},
        {QStringLiteral("the payee is listed, ticked, and the file is written where the user says"),
         [folder] {
             auto* dialog = visible<CBankingSubmitDlg>("CBankingSubmitDlg");
             if (!dialog)
                 return true;
             CGridCtrl* list = dialog->grid;
             // Two rows are the heading in row 0 and the single payee in row 1. A payment left in
             // the queue by something else would make the count differ.
             if (list->GetRowCount() != 2 || list->GetItemText(1, CBankingSubmitDlg::kName) != kPayee
                 || !list->GetCheck(1, CBankingSubmitDlg::kName)) {
                 fail(QStringLiteral("Submit Banking does not list the queued payee, ticked"));
                 return true;
             }
             pick(dialog->formatBox, QStringLiteral("ScotiaBank"));
             screenshot(dialog, QStringLiteral("banking_submit_in_program"));
             const QString path = folder->filePath(QStringLiteral("month.CPA"));
             // The handler answers in place of the file chooser and has to be installed before the
             // click that asks for a path. It holds its own copy of the path.
             ht::FileChooser::setHandler([path](const ht::FileChooserRequest&) { return path; });
             // The queued click runs after this step has returned, so anything the processing
             // opens does not hold up the script.
             QMetaObject::invokeMethod(dialog->processButton, &QPushButton::click, Qt::QueuedConnection);
             return true;
         }},
        {QStringLiteral("the dialog closes once the file is written and the item is sent"),
         [folder] {
             if (visibleWidget("CBankingSubmitDlg"))
                 return false;
             // The handler is global to the program and is cleared here, so that later steps do
             // not get this path for their own files.
             ht::FileChooser::setHandler({});
             expectedPromptsCame(QStringLiteral("Submit Banking"));
             QFile file(folder->filePath(QStringLiteral("month.CPA")));
             // Three records of 1464 bytes plus 2 * 2 bytes between them make 4396 bytes; only the
             // size is checked, not the contents.
             if (!file.open(QIODevice::ReadOnly) || file.size() != 3 * 1464 + 2 * 2)
                 fail(QStringLiteral("the bank file is missing or not three records long"));
             // The row was queued without a batch number. Missing or empty text converts to 0, so
             // only a real batch of 1 or more counts as sent.
             if (value(ht::sql("SELECT batch_id FROM direct_banking WHERE name = ?", kPayee)).toInt() < 1)
                 fail(QStringLiteral("the item sent is still queued"));
             return true;
         }},
    };
}

}  // namespace systest
