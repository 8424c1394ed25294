#include "modules/Reports/fo/cheque_print.h"

#include "controls/documents/pdf_print.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/pdf/launch_acrobat.h"
#include "core/people/payroll_labels.h"
#include "core/records/sql_statement.h"
#include "core/util/month_arithmetic.h"
#include "modules/Reports/fo/fo_processor.h"
#include "modules/Reports/fo/report_document.h"
#include "modules/Reports/fo/report_document_builder.h"
#include "platform/prompt_service.h"

namespace {

// What the print is called, and so the PDF file offered in place of a
// missing printer: payments' cheques by their numbers ("Cheques 1001-1004"),
// so that each run's file has a name of its own; anything else by its report.
QString printTitle(DBPERM* session, const CReportParam& param)
{
    const QString report = param.value(QStringLiteral("Report Name"));
    const QString item = param.value(QStringLiteral("Item ID"));
    if (param.value(QStringLiteral("Item Type")).compare(QLatin1String("Payment"), Qt::CaseInsensitive) != 0)
        return report;
    CResultSet numbers = session->MakeResultSet(
        ht::sql("SELECT itemnumber FROM payments WHERE id IN (?) AND IFNULL(itemnumber, '') != '' ORDER BY "
                "CAST(itemnumber AS UNSIGNED), itemnumber",
                ht::reports::itemIds(&item)));
    QStringList found;
    for (CRow row = numbers.GetNextRow(); row; row = numbers.GetNextRow())
        found << row(0).str();
    if (found.isEmpty())
        return report;
    if (found.size() == 1)
        return QStringLiteral("Cheque %1").arg(found.front());
    return QStringLiteral("Cheques %1-%2").arg(found.front(), found.back());
}

}  // namespace

CChequePrint::CChequePrint(DBPERM* db) : session(db) {}

bool CChequePrint::Prepare()
{
    param.session = session;
    param.parameters.erase(QStringLiteral("Building ID"));
    param.report_id = reportId;
    param.direct = direct;
    param.fontSize = 2;
    return true;
}

void CChequePrint::Print()
{
    Prepare();
    if (!session) {
        ht::PromptService::show(QStringLiteral("Error 113: The selected report cannot be found."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
        return;
    }
    ht::reports::ReportDocumentBuilder builder(session);
    builder.tokens[QStringLiteral("[Date Format]")] = GetShortDateFormat(u'/');
    for (const auto& [name, value] : param.parameters)
        builder.tokens[u'[' + name + u']'] = value;

    const QStringList labels = ht::payrollLabels(session);
    for (int i = 0; i < labels.size(); ++i)
        session->options[QStringLiteral("payroll_label_%1").arg(i)] = labels[i];

    QString unwritten;
    const QString base = ht::reports::WriteReportDocument(builder, reportId, param.sort, param.fontSize, &unwritten);
    if (base.isEmpty()) {
        // Never the processor without a document: it would take "xml", "xsl" and "pdf" of the working
        // folder, and fop removes a "pdf" file there when it fails.
        ht::PromptService::show(unwritten.isEmpty() ? QStringLiteral("Error 113: The selected report cannot be found.")
                                                    : QStringLiteral("The report could not be made.\n\n") + unwritten,
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
        return;
    }
    const ht::reports::FoOutcome run = ht::reports::runFoProcessor(base, parent, &param.process);
    if (!run.ok) {
        ht::PromptService::show(QStringLiteral("The report could not be made.\n\n") + run.problem,
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
        return;
    }
    if (!direct) {
        LaunchAcrobat(run.pdf, 1, 0, parent, QString());
        return;
    }
    // A print that did not start has been told by the print road.
    QString problem;
    if (!ht::PdfPrint::print(run.pdf, &problem, printTitle(session, param)) && !problem.isEmpty())
        ht::PromptService::show(QStringLiteral("The report could not be printed.\n\n") + problem, ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, parent);
}

namespace ht::reports {

void printChequeDocument(const DocumentPrint& print)
{
    CChequePrint printer(print.session);
    printer.direct = print.direct;
    printer.reportId = print.param.report_id;
    printer.param = print.param;
    printer.parent = print.parent;
    printer.Print();
}

}  // namespace ht::reports
