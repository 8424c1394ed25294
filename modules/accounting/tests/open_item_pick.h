#pragma once
// The user at "Open an existing item" once a page has it up: every date and
// period shown, the document `id` picked and opened; Cancel when it is not
// listed. The row is clicked as a user clicks it. The dialog's document kind and company are kept for the test, and
// whether the page's own picker came up at all.

#include "controls/gridkit/grid_ctrl.h"
#include "modules/accounting/items/open_item.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace accounting::test {

// A user's click on the grid's row `row` of the dialog: the left button on
// the row's second cell, where the grid shows it.
inline void clickRow(COpenItem& dialog, int row)
{
    dialog.grid->EnsureVisible(row, 1);
    QTest::mouseClick(dialog.grid->viewport(), Qt::LeftButton, {}, dialog.grid->CellRect(row, 1).center());
}

// The row clicked, then Open pressed; Cancel, with the test failed, when
// Open stays disabled (the dialog would otherwise wait for the user).
inline void clickRowAndOpen(COpenItem& dialog, int row)
{
    clickRow(dialog, row);
    if (!dialog.openButton->isEnabled()) {
        ADD_FAILURE() << "Open stays disabled after a click on row " << row;
        dialog.cancelButton->click();
        return;
    }
    dialog.openButton->click();
}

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
                clickRowAndOpen(*dialog, row);
                return;
            }
        dialog->cancelButton->click();
    });
    return seen;
}

}  // namespace accounting::test
