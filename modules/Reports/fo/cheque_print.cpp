#include "modules/Reports/fo/cheque_print.h"

#include "controls/documents/pdf_print.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/pdf/launch_acrobat.h"
#include "core/records/sql_statement.h"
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

    const QStringList labels = ht::reports::payrollLabels(session);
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
    QString problem;
    if (!ht::PdfPrint::print(run.pdf, &problem))
        ht::PromptService::show(QStringLiteral("The report could not be printed.\n\n") + problem,
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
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

QStringList payrollLabels(DBPERM* session)
{
    QStringList labels{QStringLiteral("Salary 2"),    QStringLiteral("Salary 3"),    QStringLiteral("Salary 4"),
                       QStringLiteral("Deduction 1"), QStringLiteral("Deduction 2"), QStringLiteral("Deduction 3"),
                       QStringLiteral("Deduction 4"), QStringLiteral("Deduction 5")};
    CResultSet result =
        session->MakeResultSet(sql("SELECT label,recordid FROM labels where recordtype=6 and label != ''"));
    while (const CRow row = result.GetNextRow()) {
        const int index = row(1).intVal();
        if (index >= 0 && index < labels.size())
            labels[index] = row(0).str();
    }
    return labels;
}

}  // namespace ht::reports
