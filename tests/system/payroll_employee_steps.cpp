/*
 * Takes one employee, Rivera, from hiring through a posted pay run to a record of employment and a
 * T4 slip, comparing what the dialogs, the database and the written files hold along the way. The
 * later stages rest on the earlier ones: the pay run's figures come back in the record's total
 * pay, in the slip and in the list of slips to print. A step returns false to be called again
 * while a window opens or closes, and true when it is finished, also after a failure. The steps
 * share a temporary folder for the written files and one date, which fixes the tax year.
 */
#include "tests/system/payroll_employee_steps.h"

#include "controls/db_cbox.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Payroll/employee/address_info.h"
#include "modules/Payroll/employee/employee_dlg.h"
#include "modules/Payroll/employee/fed_prov_info_dlg.h"
#include "modules/Payroll/employee/other_deductions_dlg.h"
#include "modules/Payroll/employee/pay_info_dlg.h"
#include "modules/Payroll/payroll_posting.h"
#include "modules/Payroll/roe/roe_dlg.h"
#include "modules/Payroll/t4/slips_dlg.h"
#include "modules/Payroll/t4/submit_t4s_dlg.h"
#include "modules/Payroll/t4/submit_transmitter_dlg.h"
#include "modules/Pelmira/view/pdf_view.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"
#include "tests/system/legal_form_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

namespace systest {

namespace cam_steps {
// Clicks a ribbon button whose modal dialog must not hold the script.
Step opensModal(QWidget* mainWindow, const QString& text, const char* className);
}  // namespace cam_steps

namespace {

// The stored last name, by which employeeId and the checks find the row; the SQL texts repeat it
// as a literal.
const QString kLast = QStringLiteral("Rivera");
// The form in which the employee boxes and the list of slips to print show the employee, last name
// first.
const QString kListed = QStringLiteral("Rivera, Sam");
const QString kTransmitter = QStringLiteral("MM123456");
// What the blank paper forms read, to tell the pages apart in the PDF view.
const QString kEmployeeForm = QStringLiteral("T4 employee copy");
const QString kEmployerForm = QStringLiteral("T4 employer copy");

// The PDF views open in the frame, oldest first; found by class name, as the
// view's code lives in the legal-forms module.
QList<CPDFView*> pdfViews(QWidget* mainWindow)
{
    // The class name is compared exactly, and that comparison is what justifies the static_cast; a
    // class derived from the view under another name would not be found.
    QList<CPDFView*> views;
    for (QWidget* widget : mainWindow->findChildren<QWidget*>())
        if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), "CPDFView") == 0)
            views << static_cast<CPDFView*>(widget);
    return views;
}

// Looked up anew on each call, as the ID does not exist until the first form is saved. The text is
// empty before that, and the lookup counts on a single employee named Rivera.
QString employeeId() { return value(QStringLiteral("SELECT ID FROM employees WHERE name = 'Rivera'")); }

}  // namespace

std::vector<Step> payrollEmployeeSteps(QWidget* mainWindow)
{
    // The folder is deleted with the last copy of this pointer, so the steps that write into it
    // keep it by capture. The date is taken once, so that a run passing midnight, or the turn of
    // the year, still compares with the same day and tax year.
    auto folder = std::make_shared<QTemporaryDir>();
    const QDate today = QDate::currentDate();
    return {
        viewOpens(mainWindow, QStringLiteral("Employees"), "CEmployeeDlg"),
        {QStringLiteral("a new employee is filled in page by page and saved"),
         [mainWindow, today] {
             auto* view = visible<CEmployeeDlg>("CEmployeeDlg", mainWindow);
             if (!pickInPane(listPane(mainWindow), QStringLiteral("<Add New...>")))
                 return true;
             // Picking the entry is not enough: the fields must also have opened for typing,
             // otherwise the texts below would go into a disabled form.
             if (!view->lastNameEdit->isEnabled()) {
                 fail(QStringLiteral("\"<Add New...>\" gives no employee form to fill"));
                 return true;
             }
             view->firstNameEdit->setText(QStringLiteral("Sam"));
             view->lastNameEdit->setText(kLast);
             view->sinEdit->setText(QStringLiteral("046454286"));
             view->hiredEdit->setDate(today.addYears(-2));
             // The employment ends today: the record of employment below is for it.
             view->firedEdit->setDate(today);
             // Each page is brought to the front before its screenshot. The pages belong to one
             // view, and nothing is saved until the last one has been shown, so a single save has
             // to collect them all.
             view->tabs->setCurrentWidget(view->addressPage);
             view->addressPage->address1Edit->setText(QStringLiteral("22 Birch Ave"));
             view->addressPage->cityEdit->setText(QStringLiteral("Kingston"));
             pick(view->addressPage->provinceBox, QStringLiteral("ON"));
             view->addressPage->postalEdit->setText(QStringLiteral("K7L4V1"));
             screenshot(mainWindow, QStringLiteral("employees_address_in_program"));
             view->tabs->setCurrentWidget(view->payPage);
             // The hours and the rate make the weekly pay of 40 x 20.00 = 800.00 that the pay run
             // below uses.
             view->payPage->regHoursEdit->setText(QStringLiteral("40"));
             view->payPage->regRateEdit->setText(QStringLiteral("20.00"));
             screenshot(mainWindow, QStringLiteral("employees_pay_info_in_program"));
             view->tabs->setCurrentWidget(view->fedProvPage);
             view->fedProvPage->payPeriodEdit->setText(QStringLiteral("52"));
             screenshot(mainWindow, QStringLiteral("employees_fed_prov_info_in_program"));
             view->tabs->setCurrentWidget(view->deductionsPage);
             screenshot(mainWindow, QStringLiteral("employees_other_deductions_in_program"));
             view->saveButton->click();
             return true;
         }},
        {QStringLiteral("the employee is stored with what each page held"),
         [] {
             // CONCAT_WS leaves out NULL columns, so a field that was not stored shortens the text
             // and the comparison fails. The typed 40 comes back as 40.00, while the pay period
             // stays a plain 52.
             const QString stored = value(QStringLiteral(
                 "SELECT CONCAT_WS('|', first_name, sin, city, postal, reg_hours, reg_rate, pay_period) FROM "
                 "employees WHERE name = 'Rivera'"));
             if (stored != QLatin1String("Sam|046454286|Kingston|K7L4V1|40.00|20.00|52"))
                 fail(QStringLiteral("the new employee is stored as \"%1\"").arg(stored));
             return true;
         }},
        {QStringLiteral("the employee's last pay run is posted, and the Employees view closed"),
         [mainWindow, today] {
             DBPERM* db = session();
             if (!db || employeeId().isEmpty())
                 return true;
             // The pay run goes through the posting the payroll entry editor uses.
             CPayrollEntry entry;
             // The database and the employee's ID are set before GetItem, which works from them.
             // The company, dates and amounts are assigned after it, so that nothing it loads can
             // replace them.
             entry.SetDB(db);
             entry.PutID(employeeId().toInt());
             CDBItem::GetItem(&entry);
             entry.companyid = GetCurrentCompany(db);
             // Dated today, the pay falls within the employment, which ends today, and within the
             // year of the T4 below.
             entry.payment_date = COleDateTime::fromDate(today);
             entry.end_date = entry.payment_date;
             // These amounts return in later steps: 800 as the total pay of the record of
             // employment, and 800, 80, 13 and 40 as income, tax, EI and CPP on the T4. A change
             // here has to be made there as well.
             entry.salary = 800;
             entry.fed_taxes = 80;
             entry.ei = 13;
             entry.cpp = 40;
             entry.reg_hours = 40;
             entry.reg_rate = 0;
             CPayrollEntry snapshot;
             int number = 0;
             // The company's own bank account pays the run; text that is not a number would become
             // 0.
             const int bank =
                 value(ht::sql("SELECT BankID FROM companies WHERE ID = ?", GetCurrentCompany(db))).toInt();
             const payroll::PostingResult posted =
                 payroll::PayrollPosting(*db).WritePayrollEntry(entry, &snapshot, QStringLiteral("PR-2"), bank, number,
                                                                nullptr);
             // A refused posting is reported with its message, and the view is closed all the
             // same, so that it does not stay open under the dialogs that follow.
             if (!posted.ok())
                 fail(QStringLiteral("Rivera's pay run was not posted: ") + posted.message);
             closeWindowOf(visible<CEmployeeDlg>("CEmployeeDlg", mainWindow));
             return true;
         }},
        cam_steps::opensModal(mainWindow, QStringLiteral("Record of Employment"), "CROEDlg"),
        {QStringLiteral("the record of employment is written for the employee"),
         [folder] {
             auto* dialog = visible<CROEDlg>("CROEDlg");
             if (!dialog)
                 return true;
             if (!pick(dialog->employeeBox, kListed))
                 return true;
             // The total pay comes from the pay run posted above. If it is missing or the button
             // is still disabled, creating the file would only fail later with a less telling
             // message.
             if (!dialog->createButton->isEnabled() || dialog->totalPayEdit->text() != QLatin1String("800.00")) {
                 fail(QStringLiteral("the record of employment offers a total pay of %1")
                          .arg(dialog->totalPayEdit->text()));
                 return true;
             }
             dialog->businessNumberEdit->setText(QStringLiteral("123456789RP0001"));
             dialog->contactFirstNameEdit->setText(QStringLiteral("Jo"));
             dialog->contactLastNameEdit->setText(QStringLiteral("Bell"));
             dialog->areaCodeEdit->setText(QStringLiteral("613"));
             dialog->phoneEdit->setText(QStringLiteral("5550101"));
             screenshot(dialog, QStringLiteral("record_of_employment_in_program"));
             const QString path = folder->filePath(QStringLiteral("rivera.BLK"));
             // The handler answers in place of the file chooser, which would otherwise wait for a
             // user. It holds its own copy of the path.
             ht::FileChooser::setHandler([path](const ht::FileChooserRequest&) { return path; });
             // The prompt comes up while the click is being handled, so its answer has to be
             // registered beforehand.
             expectPrompt(QStringLiteral("ROE Successfully created"), ht::IDOK);
             dialog->createButton->click();
             // An empty handler takes the fixed answer away again, so that a later file request
             // does not get this path.
             ht::FileChooser::setHandler({});
             if (!expectedPromptsCame(QStringLiteral("the record of employment")))
                 return true;
             // The prompt alone does not prove that a file was written, so the file is read back
             // and searched for the employee's last name.
             QFile file(path);
             if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains("<LN>Rivera</LN>"))
                 fail(QStringLiteral("the record of employment file is missing or does not name Rivera"));
             if (QPushButton* close = buttonNamed(dialog, QStringLiteral("Close")))
                 close->click();
             return true;
         }},
        {QStringLiteral("the record of employment closes"), [] { return visibleWidget("CROEDlg") == nullptr; }},
        cam_steps::opensModal(mainWindow, QStringLiteral("T4 Slips"), "CT4SlipsDlg"),
        {QStringLiteral("the employee's T4 of the year shows the pay run and is saved"),
         [today] {
             auto* dialog = visible<CT4SlipsDlg>("CT4SlipsDlg");
             if (!dialog)
                 return true;
             // The year is set before the employee is picked, so that the slip is made up for the
             // year of the pay run.
             dialog->yearEdit->setText(QString::number(today.year()));
             if (!pick(dialog->employeeBox, kListed))
                 return true;
             // Name, income, tax, EI and CPP, in that order. With one pay run in the year, the
             // slip's totals are that run's amounts: 800.00, 80.00, 13.00 and 40.00.
             const QStringList shown{dialog->lastNameEdit->text(), dialog->incomeEdit->text(),
                                     dialog->taxEdit->text(), dialog->eiEdit->text(), dialog->cppEdit->text()};
             if (shown != QStringList{kLast, QStringLiteral("800.00"), QStringLiteral("80.00"),
                                      QStringLiteral("13.00"), QStringLiteral("40.00")}) {
                 fail(QStringLiteral("the T4 shows %1").arg(shown.join(QStringLiteral(", "))));
                 return true;
             }
             screenshot(dialog, QStringLiteral("t4_slips_in_program"));
             expectPrompt(QStringLiteral("T4 for Rivera saved successfully."), ht::IDOK);
             dialog->saveButton->click();
             if (!expectedPromptsCame(QStringLiteral("the T4's save")))
                 return true;
             // The slip is stored with submitted at 0; the printing step later expects the same
             // row to read 1.
             const QString saved = value(ht::sql("SELECT CONCAT_WS('|', last_name, sin, income, submitted) FROM "
                                                 "t4_slips WHERE year = ? AND employee_id = ?",
                                                 today.year(), employeeId().toInt()));
             if (saved != QLatin1String("Rivera|046454286|800.00|0"))
                 fail(QStringLiteral("the T4 is stored as \"%1\"").arg(saved));
             return true;
         }},
        {QStringLiteral("\"Print T4s\" opens \"Print and Submit T4s\" over the T4 slips"),
         [asked = std::make_shared<bool>(false)] {
             // The forms are inserted and the button clicked on the first call alone; the calls
             // after it just look for the dialog. A repeat would add the forms twice.
             if (!*asked) {
                 *asked = true;
                 auto* slips = visible<CT4SlipsDlg>("CT4SlipsDlg");
                 DBPERM* db = session();
                 if (!slips || !db)
                     return true;
                 // The paper forms the run fills, among the legal forms of every province.
                 db->PerformQuickQuery(
                     ht::sql("INSERT INTO legalforms (PDFName, Province, PDFFile) VALUES ('T4Taxes', 0, ?), "
                             "('T4TaxesEmployee', 0, ?)",
                             templatePdf(kEmployeeForm), templatePdf(kEmployerForm)));
                 expectDialog("CPrintT4s");
                 // The queued click runs after this step has returned, so the modal dialog does
                 // not block the script. The false that follows has the step called again to see
                 // the dialog appear.
                 QMetaObject::invokeMethod(slips->printButton, &QPushButton::click, Qt::QueuedConnection);
                 return false;
             }
             return visibleWidget("CPrintT4s") != nullptr;
         }},
        {QStringLiteral("the saved slip is listed to print, and \"T4 Transmitter\" opens from the run"),
         [asked = std::make_shared<bool>(false), today] {
             auto* dialog = visible<CPrintT4s>("CPrintT4s");
             if (!dialog)
                 return true;
             if (!*asked) {
                 *asked = true;
                 // Rows are counted without the fixed header rows. Columns 0 and 2, the name and
                 // the income, are read when there is exactly one slip; with none or several the
                 // list stays empty, so the comparison below fails and reports the count.
                 const int first = dialog->grid->GetFixedRowCount();
                 const int rows = dialog->grid->GetRowCount() - first;
                 const QStringList listed = rows == 1
                     ? QStringList{dialog->grid->GetItemText(first, 0), dialog->grid->GetItemText(first, 2)}
                     : QStringList{};
                 if (dialog->yearEdit->text() != QString::number(today.year())
                     || listed != QStringList{kListed, QStringLiteral("800.00")})
                     fail(QStringLiteral("\"Print and Submit T4s\" lists %1 slips for %2: %3")
                              .arg(rows)
                              .arg(dialog->yearEdit->text(), listed.join(QStringLiteral(", "))));
                 // Announced first and clicked through the queue, for the same reason as the
                 // dialog before it.
                 expectDialog("CT4TransmitterDlg");
                 QMetaObject::invokeMethod(dialog->transmitterButton, &QPushButton::click, Qt::QueuedConnection);
                 return false;
             }
             return visibleWidget("CT4TransmitterDlg") != nullptr;
         }},
        {QStringLiteral("the transmitter is saved with two letters and six digits, not before"),
         [] {
             auto* dialog = visible<CT4TransmitterDlg>("CT4TransmitterDlg");
             QPushButton* ok = buttonNamed(dialog, QStringLiteral("OK"));
             if (!ok) {
                 fail(QStringLiteral("the T4 transmitter dialog is not open or has no OK"));
                 return true;
             }
             dialog->nameEdit->setText(QStringLiteral("Lake Filing"));
             dialog->address1Edit->setText(QStringLiteral("1 Bay St"));
             dialog->cityEdit->setText(QStringLiteral("Toronto"));
             if (!pick(dialog->provinceBox, QStringLiteral("ON")))
                 return true;
             dialog->postalEdit->setText(QStringLiteral("M5J2N8"));
             dialog->contactNameEdit->setText(QStringLiteral("Ann Lee"));
             dialog->areaCodeEdit->setText(QStringLiteral("416"));
             dialog->phoneEdit->setText(QStringLiteral("555-0100"));
             // As long as a valid number, eight characters, but with one letter and seven digits,
             // so the refusal is about the pattern and not the length.
             dialog->numberEdit->setText(QStringLiteral("M1234567"));
             expectPrompt(QStringLiteral("The transmitter number M1234567 is not two letters and six digits."),
                          ht::IDOK);
             ok->click();
             if (!expectedPromptsCame(QStringLiteral("a transmitter number of one letter")))
                 return true;
             // A refused number must leave the dialog open with what was typed, since the second
             // attempt below changes the number alone.
             if (!dialog->isVisible()) {
                 fail(QStringLiteral("the T4 transmitter dialog closed on a refused number"));
                 return true;
             }
             // MM123456 fits the pattern. The click on OK ends this step, and the next one waits
             // for the dialog to go and then reads the stored option.
             dialog->numberEdit->setText(kTransmitter);
             screenshot(dialog, QStringLiteral("t4_transmitter_in_program"));
             ok->click();
             return true;
         }},
        {QStringLiteral("the T4 transmitter closes, its number kept"),
         [] {
             // The option is read after the dialog has closed, when the save behind OK is over.
             if (visibleWidget("CT4TransmitterDlg"))
                 return false;
             const QString kept =
                 value(QStringLiteral("SELECT value FROM options WHERE name = 't4_transmitter_number'"));
             if (kept != kTransmitter)
                 fail(QStringLiteral("the T4 transmitter number is kept as \"%1\"").arg(kept));
             return true;
         }},
        {QStringLiteral("the T4s are printed with the employer pages: the file written, each page printed"),
         [mainWindow, folder, today] {
             auto* dialog = visible<CPrintT4s>("CPrintT4s");
             if (!dialog)
                 return true;
             dialog->businessNumberEdit->setText(QStringLiteral("123456789RP0001"));
             dialog->contactNameEdit->setText(QStringLiteral("Jo Bell"));
             dialog->phoneEdit->setText(QStringLiteral("6135550101"));
             dialog->employerPagesCheck->setChecked(true);
             // The list starts from the slip saved above; selecting all of it puts that slip into
             // the run.
             dialog->selectAllLink->click();
             screenshot(dialog, QStringLiteral("print_and_submit_t4s_in_program"));

             // Remembered so that afterwards just the views this run opened are closed, and not
             // one that was there before.
             const QList<CPDFView*> before = pdfViews(mainWindow);
             const QString path = folder->filePath(QStringLiteral("t4.xml"));
             // No printer is installed: each run of pages goes into the PDF file chosen in its place.
             QStringList pdfs;
             // One click asks for several files. A request whose filter names *.pdf is a run of
             // pages and gets the next name, "t4 pages 1.pdf" and then "t4 pages 2.pdf"; another
             // request gets the T4 file's path. The handler refers to the local list pdfs, so it
             // must be taken away before this step returns.
             ht::FileChooser::setHandler([path, folder, &pdfs](const ht::FileChooserRequest& request) {
                 if (!request.filter.contains(QLatin1String("*.pdf")))
                     return path;
                 pdfs << folder->filePath(QStringLiteral("t4 pages %1.pdf").arg(pdfs.size() + 1));
                 return pdfs.last();
             });
             // The prompts belong to one click: loading the employee's page, loading the
             // employer's pages and the final message. They have to be registered together before
             // it.
             expectPrompt(QStringLiteral("Press OK to load the T4 for ") + kListed, ht::IDOK);
             expectPrompt(QStringLiteral("T4s printed successfully."), ht::IDOK);
             expectPrompt(QStringLiteral("Press OK to load the next two employer T4s."), ht::IDOK);
             dialog->submitButton->click();
             ht::FileChooser::setHandler({});
             // The result is not used to stop here: the files, the list and the database are still
             // checked, so one run reports as much as it can.
             expectedPromptsCame(QStringLiteral("the T4s' printing"));

             QFile file(path);
             // A file that cannot be opened gives empty content, so each part searched for below
             // is then reported as missing.
             const QByteArray written = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
             // The surname is padded on the left to 20 characters: Rivera has 6 letters, so 14
             // spaces come before it. The transmitter number has to be the one saved in the
             // earlier dialog.
             for (const QString& part :
                  {QStringLiteral("<snm>") + kLast.rightJustified(20) + QStringLiteral("</snm>"),
                   QStringLiteral("<sin>046454286</sin>"),
                   QStringLiteral("<trnmtr_nbr>") + kTransmitter + QStringLiteral("</trnmtr_nbr>")})
                 if (!written.contains(part.toUtf8()))
                     fail(QStringLiteral("the T4 file is missing or lacks %1").arg(part));

             // The employee's page, then the employer's, each printed from a PDF view of its own, which
             // has asked to close.
             if (pdfs.size() != 2)
                 fail(QStringLiteral("the T4 pages were printed into %1 PDF files").arg(pdfs.size()));
             // Loading each file shows that it is a readable PDF, and the page count that it holds
             // one page, neither empty nor with both copies in it.
             for (const QString& pdf : pdfs) {
                 QPdfDocument printed;
                 if (printed.load(pdf) != QPdfDocument::Error::None || printed.pageCount() != 1)
                     fail(QStringLiteral("the T4 page %1 was not printed").arg(pdf));
             }
             for (CPDFView* view : pdfViews(mainWindow))
                 if (!before.contains(view))
                     closeWindowOf(view);

             // A printed slip leaves the list, so only the fixed header rows may remain.
             if (dialog->grid->GetRowCount() != dialog->grid->GetFixedRowCount())
                 fail(QStringLiteral("\"Print and Submit T4s\" still lists the printed slip"));
             // The same row that read 0 after the save must now read 1, which ties the list above
             // to what is stored.
             const QString submitted =
                 value(ht::sql("SELECT submitted FROM t4_slips WHERE year = ? AND employee_id = ?", today.year(),
                               employeeId().toInt()));
             if (submitted != QLatin1String("1"))
                 fail(QStringLiteral("the printed T4 slip reads submitted = \"%1\"").arg(submitted));
             if (QPushButton* close = buttonNamed(dialog, QStringLiteral("Close")))
                 close->click();
             return true;
         }},
        {QStringLiteral("\"Print and Submit T4s\" closes, then the T4 slips"),
         [] {
             // The T4 slips dialog lies beneath this one, so its Close is clicked once the upper
             // dialog has gone.
             if (visibleWidget("CPrintT4s"))
                 return false;
             if (QPushButton* close = buttonNamed(visibleWidget("CT4SlipsDlg"), QStringLiteral("Close")))
                 close->click();
             return true;
         }},
        {QStringLiteral("the T4 slips close"), [] { return visibleWidget("CT4SlipsDlg") == nullptr; }},
    };
}

}  // namespace systest
