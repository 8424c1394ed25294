/*
 * Fetches the two T4 forms from the database and writes each to a temporary PDF file. Each
 * template ends with a path or a message saying what went wrong, so one form can fail without
 * stopping the other.
 */
#include "modules/Payroll/t4/paper_t4_templates.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_file.h"

namespace payroll {

T4Templates copyT4Templates(DBPERM& session)
{
    const QString employeeName = QStringLiteral("T4Taxes");
    const QString employerName = QStringLiteral("T4TaxesEmployee");
    T4Templates copies;
    CResultSet result = session.MakeResultSet(ht::sql(
        "SELECT pdfname, PDFFile FROM LegalForms WHERE province = 0 AND pdfname IN (?, ?)", employeeName, employerName));
    while (const CRow row = result.GetNextRow()) {
        // Compared exactly: the server's comparison ignores letter case.
        const QString name = row(0).str();
        T4Template* target = name == employeeName ? &copies.employee : name == employerName ? &copies.employer : nullptr;
        // An empty PDF is passed over here without a message; the loop at the end then reports it
        // together with forms that had no row.
        if (!target || row.GetLength(1) == 0)
            continue;
        const ht::NewFile copy = ht::makeLetterNamedTempFile(QStringLiteral(".pdf"), row.GetMBS(1));
        target->path = copy.path;
        if (!copy.ok())
            target->problem = QStringLiteral("The T4 form %1 could not be copied for the viewer: %2").arg(name, copy.error);
    }
    // The pairs hold pointers, so the messages land in the returned copies. A problem already
    // noted during copying is kept, as it is more exact than this one.
    for (auto [form, name] : {std::pair{&copies.employee, employeeName}, std::pair{&copies.employer, employerName}})
        if (form->path.isEmpty() && form->problem.isEmpty())
            form->problem = QStringLiteral("The T4 form %1 is not among the legal forms, or holds no PDF.").arg(name);
    return copies;
}

}  // namespace payroll
