// The export other modules fill a legal form through.

#include "core/pdf/pelmira_exports.h"
#include "modules/Pelmira/forms/legal_form_filling.h"

// Packs the arguments into a request for fillLegalForm. Any recordIsTenant other than 0 marks the
// record as a tenancy. Nothing is returned, so a caller cannot tell from here whether the form was
// made.
HT_MODULE_EXPORT void LegalForm(int form, int record, DBPERM* session, QWidget* parent, int logFlags,
                                const QString& action, int copies, int recordIsTenant)
{
    pelmira::LegalFormRequest request;
    request.form = form;
    request.record = record;
    request.session = session;
    request.parent = parent;
    request.logFlags = logFlags;
    request.action = action;
    request.copies = copies;
    request.recordIsTenancy = recordIsTenant != 0;
    pelmira::fillLegalForm(request);
}

HT_CHECK_EXPORT(ht::pelmira::kLegalForm, LegalForm);
