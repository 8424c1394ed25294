#include "modules/Mirolda/increases/ticked_run.h"

#include "platform/prompt_service.h"

#include <QStringList>

namespace mirolda {

bool applyTickedRows(TickedRows& rows, const std::function<RowApplied(int row)>& apply, const TickedRunTexts& texts,
                     QWidget* parent)
{
    QStringList moved;
    bool stopped = false;
    QString failed;
    for (int row = 0; row < rows.count();) {
        if (!rows.ticked(row)) {
            ++row;
            continue;
        }
        const RowApplied applied = apply(row);
        if (applied == RowApplied::Done) {
            rows.removeRow(row);
        } else if (applied == RowApplied::Moved) {
            moved << rows.label(row);
            ++row;
        } else {
            stopped = true;
            failed = rows.label(row);
            break;
        }
    }
    if (stopped)
        ht::PromptService::show(texts.failed.arg(failed), ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
    if (!moved.isEmpty())
        ht::PromptService::show(texts.moved.arg(moved.join(QStringLiteral(", "))), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, parent);
    return !stopped;
}

}  // namespace mirolda
