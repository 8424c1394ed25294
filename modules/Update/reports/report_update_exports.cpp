// The report updater's exports. Nothing in the program runs them: they are
// offered to whoever wants report packages brought up to date.

#include "core/update/update_check.h"
#include "core/update/update_exports.h"
#include "modules/Update/reports/report_updater.h"
#include "modules/Update/service/service_source.h"

// Finds the packages on the service and marks the newer ones in `items`.
HT_MODULE_EXPORT void GetNewReports(DBPERM* session, QWidget* window, std::vector<CHECK>* items)
{
    if (!session || !items)
        return;
    ht::update::ServiceSource source;
    ht::update::CReportUpdater updater(*session, window, source);
    updater.GetNewReports();
    *items = updater.items;
}

// Hands the marked packages of `items` to `window`; those handed over come back unmarked.
HT_MODULE_EXPORT void WriteReports(DBPERM* session, QWidget* window, std::vector<CHECK>* items)
{
    if (!session || !items)
        return;
    ht::update::ServiceSource source;
    ht::update::CReportUpdater updater(*session, window, source);
    updater.items = *items;
    updater.WriteReports();
    *items = updater.items;
}

HT_CHECK_EXPORT(ht::update::kGetNewReports, GetNewReports);
HT_CHECK_EXPORT(ht::update::kWriteReports, WriteReports);
