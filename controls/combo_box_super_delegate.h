#pragma once
// Draws the rows of a CComboBoxSuper's list: highlight, image indent, the
// row's font and colour, and its columns with grey separators; and the chosen
// row in the closed box's selection field, on one line.

#include <QStyledItemDelegate>

class CComboBoxSuper;

class ComboBoxSuperDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Where a row keeps its record (Qt::UserRole holds the caller's value).
    enum Role {
        ColorRole = Qt::UserRole + 1,
        ImageRole,
        BoldRole,
        ColumnTextRole = Qt::UserRole + 100,  // + column
    };
    static constexpr int kSeparatorGrey = 192;

    explicit ComboBoxSuperDelegate(CComboBoxSuper* combo);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Row `row` in `rect`, on the highlight when `highlighted`, else on `background` when one is
    // given; on one line over the whole width when `field` (the closed box's selection field).
    void paintRow(QPainter* painter, const QRect& rect, int row, bool highlighted, bool field,
                  const QPalette& palette, const QFont& font, const QBrush* background) const;

private:
    CComboBoxSuper* m_combo;
};
