// Stands in for the legal-forms module: records what its PDF view is asked
// to show.

#include "core/pdf/show_pdf.h"
#include "core/tests/plugins/recorded_call.h"

static std::vector<RecordedCall> g_calls;

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void ShowPDF(void* pointer, const QString& pdf, const QString& stamp, const QString& fdf, int mode,
                              int recordId, QWidget* frame)
{
    RecordedCall call;
    call.function = QStringLiteral("ShowPDF");
    call.pointer = pointer;
    call.texts = QStringList{pdf, stamp, fdf};
    call.mode = mode;
    call.recordId = recordId;
    call.frame = frame;
    g_calls.push_back(call);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::pelmira::kShowPDF, ShowPDF);
