/*
 * Loads saved T4 slips and takes a chosen set of them through a run, file first and paper second.
 * run stops at the first step that fails: transmitter number, path, file, employee pages, employer
 * pages. Each employee page goes through showPage and then mark, while employer pages use showPage
 * alone. Marks made before a stop stay in the database, and m_marked keeps their employee ids for
 * the caller. The choice given to run must be the one that loaded the slips, because mark finds
 * the rows again by the same condition.
 */
#include "modules/Payroll/t4/t4_submit_run.h"

#include "controls/documents/print_start.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/pdf/fdf_writer.h"
#include "core/pdf/launch_acrobat.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "modules/Payroll/t4/paper_t4_page.h"
#include "modules/Payroll/t4/paper_t4_templates.h"
#include "modules/Payroll/t4/submit_transmitter.h"
#include "modules/Payroll/t4/t4_file_text.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"

#include <QFileInfo>
#include <QtGlobal>

#include <memory>

namespace payroll {

namespace {

// The statements' shared condition: the company, the property (or all) and the year.
ht::SqlFragment submittedSlipsOf(const T4SlipChoice& c)
{
    // propertyId is bound twice, as switch and as value: 7 keeps only building 7, while 0 or -1
    // turns the IF into 1 and lets every property through. Whether a slip was already submitted is
    // not part of the condition, so mark also finds slips listed with withSubmitted.
    return ht::sql("companyid = ? AND IF(? > 0, buildingid = ?, 1) AND year = ?", c.companyId, c.propertyId,
                   c.propertyId, c.year);
}

// The stored slip still holds the amounts that were printed.
bool submitSameAmounts(const CRow& row, const T4SLIP& s)
{
    // The order must match the columns of the SELECT in mark, as the row is read by position.
    // Rounding to whole cents makes 1234.5 and 1234.4999999 both 123450, where comparing the
    // doubles directly would find a change.
    const double printed[] = {s.income, s.tax, s.ei, s.cpp};
    for (int i = 0; i < 4; ++i)
        if (qRound64(row(i).doubleVal() * 100) != qRound64(printed[i] * 100))
            return false;
    return true;
}

QString submitSlipName(const T4SLIP& s) { return s.lastName + QStringLiteral(", ") + s.firstName; }

}  // namespace

QList<T4SLIP> loadT4Slips(DBPERM& session, const T4SlipChoice& choice)
{
    QList<T4SLIP> slips;
    ht::SqlConditions unsubmitted;
    if (!choice.withSubmitted)
        unsubmitted.add(ht::trustedSql("submitted = 0"));
    // No AND stands between the two fragments, so the second has to bring its own. The province's
    // short form comes from a subquery rather than a join, so a slip whose province is not in the
    // table is still listed.
    CResultSet result = session.MakeResultSet(
        ht::sql("SELECT first_name, initial, last_name, sin, income, tax, ei, cpp, employee_id, address1, address2, "
                "city, province, postal, cpp_exempt, ei_exempt, business_number, (SELECT shortform FROM provinces "
                "WHERE provinces.id = province) AS province_str FROM t4_slips WHERE ? ?",
                submittedSlipsOf(choice), unsubmitted.andEach()));
    while (const CRow row = result.GetNextRow()) {
        T4SLIP s;
        s.firstName = row("first_name").str();
        s.initial = row("initial").str();
        s.lastName = row("last_name").str();
        s.sin = row("sin").str();
        s.income = row("income").doubleVal();
        s.tax = row("tax").doubleVal();
        s.province = row("province").intVal();
        s.eiEarnings = s.income;
        s.ei = row("ei").doubleVal();
        s.year = choice.year;
        s.cpp = row("cpp").doubleVal();
        s.employeeId = row("employee_id").intVal();
        s.address1 = row("address1").str();
        s.address2 = row("address2").str();
        s.city = row("city").str();
        s.postal = row("postal").str();
        s.cppExempt = row("cpp_exempt").intVal() != 0;
        s.eiExempt = row("ei_exempt").intVal() != 0;
        s.provinceCode = row("province_str").str();
        slips.append(s);
    }
    return slips;
}

T4SubmitRun::T4SubmitRun(DBPERM& session, QWidget* parent) : m_db(session), m_parent(parent) {}

void T4SubmitRun::tell(const QString& text)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, m_parent);
}

bool T4SubmitRun::run(const T4SlipChoice& choice, const QList<T4SLIP>& slips, const T4SUMMARY& employer,
                      bool employerPages)
{
    // The object can run more than once; without this, marked() would still name the slips of an
    // earlier run.
    m_marked.clear();
    const T4Transmitter transmitter = loadT4Transmitter(m_db);
    // saveT4File makes the same test, but making it here first spares the user choosing a path for
    // a file that would be refused.
    if (const QString refusal = transmitterNumberRefusal(transmitter.number); !refusal.isEmpty()) {
        tell(refusal);
        return false;
    }
    const QString path = ht::FileChooser::saveFile(m_parent, QString(), QStringLiteral("payroll.xml"),
                                                   QStringLiteral("(*.xml);;All Files (*)"),
                                                   /*askBeforeReplacing=*/false, QStringLiteral("xml"));
    // Cancelling the chooser ends the run without a message; nothing has been written or marked
    // yet.
    if (path.isEmpty())
        return false;
    QString error;
    if (!saveT4File(path, transmitter, slips, employer, &error)) {
        tell(error + QStringLiteral("\nNo T4 was printed and no slip was marked as submitted."));
        return false;
    }

    // With no slips there are no pages to fill, so no templates are copied, and both page methods
    // return true before they look at the empty paths.
    const T4Templates forms = slips.isEmpty() ? T4Templates{} : copyT4Templates(m_db);
    if (!employeePages(choice, slips, employer, forms.employee))
        return false;
    ht::PromptService::show(
        QStringLiteral("T4s printed successfully. You may now upload the file you previously saved to the Canada "
                       "Revenue Agency for processing. Alternatively, you may mail in the generated T4s."),
        ht::PromptButtons::Ok, ht::PromptIcon::Information, m_parent);
    // The slips are marked by now, so a false result from the employer pages does not mean that
    // none was submitted; marked() tells which were.
    return !employerPages || employerPagesOf(slips, employer, forms.employer);
}

bool T4SubmitRun::employeePages(const T4SlipChoice& choice, const QList<T4SLIP>& slips, const T4SUMMARY& employer,
                                const T4Template& form)
{
    if (slips.isEmpty())
        return true;
    if (form.path.isEmpty()) {
        tell(form.problem
             + QStringLiteral("\nThe T4 file was saved; no T4 was printed and no slip was marked as submitted."));
        return false;
    }
    // The employee pages go one way: to the printer, with the copies chosen at the first page, or into the
    // PDF files chosen once in its place.
    const ht::PrintRun printing;
    for (const T4SLIP& slip : slips) {
        const QString prompt = QStringLiteral("Press OK to load the T4 for ") + submitSlipName(slip)
            + QStringLiteral(". After it is loaded, print at least two copies for the employee, "
                             "and close the window to advance to the next T4.");
        // Passing the slip as its own second makes showPage write the employee form.
        if (!showPage(slip, &slip, employer, form.path, prompt))
            return false;
        // Marked right after its own page: if the third of five does not print, the first two stay
        // marked and the last two are not shown.
        if (!mark(choice, slip))
            return false;
    }
    return true;
}

bool T4SubmitRun::employerPagesOf(const QList<T4SLIP>& slips, const T4SUMMARY& employer, const T4Template& form)
{
    if (slips.isEmpty())
        return true;
    if (form.path.isEmpty()) {
        tell(form.problem + QStringLiteral("\nThe employer T4s were not printed."));
        return false;
    }
    const QString prompt = QStringLiteral("Press OK to load the next two employer T4s. After it is loaded, print at "
                                          "least one copy for submission, and close the window to advance to the next "
                                          "T4.");
    const ht::PrintRun printing;
    // Two slips share a page: five slips give the pairs 0 and 1, 2 and 3, then 4 with a null
    // second.
    for (qsizetype i = 0; i < slips.size(); i += 2)
        if (!showPage(slips[i], i + 1 < slips.size() ? &slips[i + 1] : nullptr, employer, form.path, prompt))
            return false;
    return true;
}

bool T4SubmitRun::showPage(const T4SLIP& first, const T4SLIP* second, const T4SUMMARY& employer, const QString& form,
                           const QString& prompt)
{
    QString error;
    const std::unique_ptr<ht::FdfWriter> page = ht::FdfWriter::createInTempFolder(&error);
    // The form is named beside the page: both lie in the program's temporary folder.
    const QString formName = QFileInfo(form).fileName();
    // The addresses decide, not the contents: two separate slips with equal data still make an
    // employer page. A null page is caught first, before it is dereferenced.
    if (!page
        || !(second == &first ? WriteT4FdfForEmployee(*page, first, employer, formName)
                              : WriteT4Fdf(*page, first, second, employer, formName))) {
        tell(QStringLiteral("The T4 page of %1 could not be written. %2").arg(submitSlipName(first), error));
        return false;
    }
    ht::PromptService::show(prompt, ht::PromptButtons::Ok, ht::PromptIcon::Information, m_parent);
    // The PDF view fills the page and prints it through the print dialog, where
    // the copies are chosen; only a page whose print started goes on to its mark.
    const ht::PrintWatch watch;
    if (!LaunchAcrobat(page->path(), 2, 0, m_parent, form)) {
        tell(QStringLiteral("The T4 page of %1 could not be shown.").arg(submitSlipName(first)));
        return false;
    }
    // A page that was shown but closed without printing ends here, before the caller can mark its
    // slip.
    if (!watch.allStarted()) {
        tell(QStringLiteral("The T4 page of %1 was not printed: it and the pages after it were not marked as "
                            "submitted.")
                 .arg(submitSlipName(first)));
        return false;
    }
    return true;
}

bool T4SubmitRun::mark(const T4SlipChoice& choice, const T4SLIP& slip)
{
    QString refusal;
    {
        // FOR UPDATE holds the slip's row until the transaction ends, so it cannot change between
        // the comparison and the update. The inner block ends the scope before the message box
        // opens, so that lock does not wait on the user.
        ht::TransactionScope scope(m_db);
        const auto failed = [&] {
            refusal = QStringLiteral("The T4 slip of %1 could not be marked as submitted: %2")
                          .arg(submitSlipName(slip), m_db.LastErrorMessage());
        };
        // The slip as printed: one saved again since it was listed is not marked for it.
        CResultSet stored =
            scope.select(ht::sql("SELECT income, tax, ei, cpp FROM t4_slips WHERE ? AND employee_id = ? FOR UPDATE",
                                 submittedSlipsOf(choice), slip.employeeId));
        const CRow row = stored.GetNextRow();
        // Tested before the row, since a failed query gives no row either and would be reported as
        // a removed slip.
        if (!scope.ok()) {
            failed();
        } else if (!row || !submitSameAmounts(row, slip)) {
            refusal = QStringLiteral("The T4 slip of %1 was changed or removed since it was listed, so it was not "
                                     "marked as submitted.")
                          .arg(submitSlipName(slip));
            scope.fail();
        } else if (!scope.run(ht::sql("UPDATE t4_slips SET submitted = 1 WHERE ? AND employee_id = ?",
                                      submittedSlipsOf(choice), slip.employeeId))) {
            failed();
        } else if (scope.commit()) {
            // Recorded only after the commit, so marked() names no slip whose update was not
            // stored.
            m_marked.append(slip.employeeId);
            return true;
        } else {
            failed();
        }
    }
    // Told once the transaction has ended.
    tell(refusal);
    return false;
}

}  // namespace payroll
