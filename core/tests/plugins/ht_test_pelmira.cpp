// Stands in for the legal-forms module: records what its PDF view is asked
// to show and the legal forms it is asked to fill. A form it is asked to
// print, or its view to print (modes 0 and 2), is printed as a page of its own.

#include "core/pdf/pelmira_exports.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/tests/plugins/stand_in_print.h"

static std::vector<RecordedCall> g_calls;

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void ShowPDF(void* pointer, const QString& pdf, const QString& stamp, const QString& fdf, int mode,
                              int recordId, QWidget* frame)
{
    if (mode == 0 || mode == 2)
        standInPrintsPage(QStringLiteral("ShowPDF"), fdf.isEmpty() ? pdf : fdf, frame, mode == 2);
    else
        standInPrints(QStringLiteral("ShowPDF"));
    RecordedCall call;
    call.function = QStringLiteral("ShowPDF");
    call.pointer = pointer;
    call.texts = QStringList{pdf, stamp, fdf};
    call.mode = mode;
    call.recordId = recordId;
    call.frame = frame;
    g_calls.push_back(call);
}

// texts: the form, the action, the copies, whether the record is a tenant; mode: the log flags.
HT_MODULE_EXPORT void LegalForm(int form, int record, DBPERM* session, QWidget* parent, int logFlags,
                                const QString& action, int copies, int recordIsTenant)
{
    const bool mayPrint = standInPrints(QStringLiteral("LegalForm"));
    RecordedCall call;
    call.function = QStringLiteral("LegalForm");
    call.session = session;
    call.texts = QStringList{QString::number(form), action, QString::number(copies), QString::number(recordIsTenant)};
    call.mode = logFlags;
    call.recordId = record;
    call.frame = parent;
    g_calls.push_back(call);
    // A form to print is printed once a copy, as the legal-forms module prints it, until a copy does not start.
    if (action == QLatin1String("print") && mayPrint)
        for (int copy = 0; copy < copies; ++copy)
            if (standInPrintPage(QStringLiteral("Legal form %1 of %2").arg(form).arg(record), parent, false)
                == ht::PrintStarted::No)
                break;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::pelmira::kShowPDF, ShowPDF);
HT_CHECK_EXPORT(ht::pelmira::kLegalForm, LegalForm);
