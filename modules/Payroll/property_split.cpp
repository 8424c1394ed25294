/*
 * Lets the user edit a pay's property split in the accounting module's dialog, working on a copy
 * so that the caller's map changes only once the result is known to be over properties.
 */
#include "modules/Payroll/property_split.h"

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_call.h"
#include "platform/prompt_service.h"

#include <QCoreApplication>

namespace payroll {

SplitChoice choosePropertySplit(DBPERM* session, QWidget* parent, int company, std::map<int, double>& split)
{
    const ht::BoundExport splitItem(QStringLiteral("Accounting"), ht::accounting::kSplitItem);
    if (!splitItem)
        return SplitChoice::Unbound;
    // The dialog's map carries its kind under key 0: a pay splits over properties.
    std::map<int, double> edited = split;
    // Key 0 is borrowed for the kind, so it is read and erased before the map goes back; left in,
    // it would look like a property with id 0.
    edited[0] = 0.0;
    splitItem(session, &edited, company);
    const double kind = edited[0];
    edited.erase(0);
    if (kind != 0.0) {
        ht::PromptService::show(
            QCoreApplication::translate("CPayrolEntryDlg",
                                        "A pay can be split across properties only. The split was not changed."),
            ht::PromptButtons::Ok, ht::PromptIcon::None, parent);
        return SplitChoice::Refused;
    }
    split = edited;
    return SplitChoice::Chosen;
}

}  // namespace payroll
