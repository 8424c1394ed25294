#pragma once
// Draws the rows of a CComboBoxSuper's list: highlight, image indent, the
// row's font and colour, and its columns with grey separators.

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

private:
    CComboBoxSuper* m_combo;
};
