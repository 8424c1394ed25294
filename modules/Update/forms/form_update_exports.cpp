// The legal-form updater's exports and its step of the combined update run.

#include "core/update/update_check.h"
#include "core/update/update_exports.h"
#include "modules/Update/forms/form_update_step.h"
#include "modules/Update/forms/form_updater.h"
#include "modules/Update/service/service_source.h"

namespace ht::update {

bool updateLegalForms(DBPERM& session, QWidget* window)
{
    ServiceSource source;
    CFormUpdater updater(session, window, source);
    if (!updater.GetNewForms())
        return false;
    updater.WriteForms();
    return true;
}

}  // namespace ht::update

// Finds the forms on the service and marks the newer ones in `items`.
HT_MODULE_EXPORT void GetNewForms(DBPERM* session, QWidget* window, std::vector<CHECK>* items)
{
    if (!session || !items)
        return;
    ht::update::ServiceSource source;
    ht::update::CFormUpdater updater(*session, window, source);
    updater.GetNewForms();
    *items = updater.items;
}

// Writes the marked forms of `items`; those written come back unmarked, with their new date.
HT_MODULE_EXPORT void WriteForms(DBPERM* session, QWidget* window, std::vector<CHECK>* items)
{
    if (!session || !items)
        return;
    ht::update::ServiceSource source;
    ht::update::CFormUpdater updater(*session, window, source);
    updater.items = *items;
    updater.WriteForms();
    *items = updater.items;
}

HT_CHECK_EXPORT(ht::update::kGetNewForms, GetNewForms);
HT_CHECK_EXPORT(ht::update::kWriteForms, WriteForms);
