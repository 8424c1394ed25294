/*
 * Walks a list once, applying its ticked rows and sorting those not applied into moved and failed
 * labels for the messages at the end.
 */
#include "modules/Mirolda/increases/ticked_run.h"

#include "platform/prompt_service.h"

#include <QStringList>

namespace mirolda {

bool applyTickedRows(TickedRows& rows, const std::function<RowApplied(int row)>& apply, const TickedRunTexts& texts,
                     QWidget* parent, AfterFailure afterFailure)
{
    QStringList moved;
    QStringList failed;
    // The index advances only past rows that stay: removing row 2 brings the old row 3 to index 2,
    // so it is looked at next and not skipped.
    for (int row = 0; row < rows.count();) {
        if (!rows.ticked(row)) {
            ++row;
            continue;
        }
        const RowApplied applied = apply(row);
        if (applied == RowApplied::Done) {
            rows.removeRow(row);
            continue;
        }
        (applied == RowApplied::Moved ? moved : failed) << rows.label(row);
        if (applied == RowApplied::Failed && afterFailure == AfterFailure::Stop)
            break;
        ++row;
    }
    if (!failed.isEmpty())
        ht::PromptService::show(texts.failed.arg(failed.join(QStringLiteral(", "))), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, parent);
    if (!moved.isEmpty())
        ht::PromptService::show(texts.moved.arg(moved.join(QStringLiteral(", "))), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, parent);
    // Moved rows do not count as a failure here.
    return failed.isEmpty();
}

}  // namespace mirolda
