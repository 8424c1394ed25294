// Stands in for the legal-forms module: records what its PDF view is asked
// to show and the legal forms it is asked to fill.

#include "core/pdf/pelmira_exports.h"
#include "core/tests/plugins/recorded_call.h"

static std::vector<RecordedCall> g_calls;

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void ShowPDF(void* pointer, const QString& pdf, const QString& stamp, const QString& fdf, int mode,
                              int recordId, QWidget* frame)
{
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
    standInPrints(QStringLiteral("LegalForm"));
    RecordedCall call;
    call.function = QStringLiteral("LegalForm");
    call.session = session;
    call.texts = QStringList{QString::number(form), action, QString::number(copies), QString::number(recordIsTenant)};
    call.mode = logFlags;
    call.recordId = record;
    call.frame = parent;
    g_calls.push_back(call);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::pelmira::kShowPDF, ShowPDF);
HT_CHECK_EXPORT(ht::pelmira::kLegalForm, LegalForm);
