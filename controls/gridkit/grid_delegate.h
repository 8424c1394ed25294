#pragma once
// The one delegate of a grid: paints each cell through its cell type.

#include <QStyledItemDelegate>

class CGridCtrl;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit GridDelegate(CGridCtrl* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // In-place editors are the cell types' own; the view's editing is not used.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

private:
    CGridCtrl* m_grid;
};
