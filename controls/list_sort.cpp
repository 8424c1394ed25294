#include "controls/list_sort.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace ht {

namespace {

// Holds each row's sort key while the model sorts: the case-folded text, then the text itself, which orders as
// ht::listedBefore does (by letters without regard to case, then by case).
constexpr int kListOrderRole = Qt::UserRole + 0x100;

}  // namespace

void sortAsListed(QComboBox* box)
{
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    if (!model)
        return;
    const int column = box->modelColumn();
    for (int row = 0; row < model->rowCount(); ++row)
        if (QStandardItem* item = model->item(row, column)) {
            const QString text = item->text();
            item->setData(QString(text.toCaseFolded() + QChar(0) + text), kListOrderRole);
        }
    // The model's sort is stable and moves the combo's current row with its item.
    const int sortRole = model->sortRole();
    model->setSortRole(kListOrderRole);
    model->sort(column);
    model->setSortRole(sortRole);
}

}  // namespace ht
