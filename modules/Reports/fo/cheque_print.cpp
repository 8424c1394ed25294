#include "modules/Reports/fo/cheque_print.h"

#include "controls/documents/pdf_print.h"
#include "core/db/dbperm.h"
#include "core/pdf/launch_acrobat.h"
#include "core/people/payroll_labels.h"
#include "core/util/month_arithmetic.h"
#include "modules/Reports/fo/fo_processor.h"
#include "modules/Reports/fo/report_document.h"
#include "modules/Reports/fo/report_document_builder.h"
#include "platform/prompt_service.h"

CChequePrint::CChequePrint(DBPERM* db) : session(db) {}

bool CChequePrint::Prepare()
{
    param.session = session;
    param.parameters.erase(QStringLiteral("Building ID"));
    param.report_id = reportId;
    fontSize = 2;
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

    const QString base = ht::reports::WriteReportDocument(builder, reportId, param.sort, fontSize);
    if (base.isEmpty()) {
        ht::PromptService::show(QStringLiteral("Error 113: The selected report cannot be found."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
        return;
    }
    const ht::reports::FoOutcome run = ht::reports::runFoProcessor(base, parent);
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
    if (!ht::PdfPrint::print(run.pdf, &problem, param.value(QStringLiteral("Report Name"))) && !problem.isEmpty())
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
