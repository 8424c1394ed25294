#pragma once
// The user at "Open an existing item" once a page has it up: every date and
// period shown, the document `id` picked and opened; Cancel when it is not
// listed. The dialog's document kind and company are kept for the test, and
// whether the page's own picker came up at all.

#include "controls/gridkit/grid_ctrl.h"
#include "modules/accounting/items/open_item.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace accounting::test {

struct OpenItemSeen {
    bool shown = false;
    int kind = -1;
    int company = -1;
};

inline std::shared_ptr<OpenItemSeen> pickWhenOpen(int id)
{
    auto seen = std::make_shared<OpenItemSeen>();
    QTimer::singleShot(0, [seen, id] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<COpenItem*>(modal);
        if (!dialog) {
            // Another box (or the picker of another copy of the module) is
            // not the page's own: closed, so that the test fails, not waits.
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        seen->shown = true;
        seen->kind = dialog->m_documentKind;
        seen->company = dialog->m_company;
        dialog->fromUsed->setChecked(false);
        dialog->toUsed->setChecked(false);
        dialog->allPeriodsCheck->setChecked(true);
        dialog->findButton->click();
        for (int row = dialog->grid->GetFixedRowCount(); row < dialog->grid->GetRowCount(); ++row)
            if (int(dialog->grid->GetItemData(row, 0)) == id) {
                dialog->grid->SetFocusCell(row, 1);
                dialog->openButton->click();
                return;
            }
        dialog->cancelButton->click();
    });
    return seen;
}

}  // namespace accounting::test
