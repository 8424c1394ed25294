#pragma once
// The combo box under every database list: each row drawn in columns divided
// by thin grey lines, with its own text colour, bold text and image, and a
// dropped list wide enough for all columns. Column 0 is the row's list text;
// the other columns' texts, the attributes and the caller's item value are
// kept on the row. A box without typing shows its chosen row in its selection
// field as the list does, on one line.

#include "core/records/colorref.h"

#include <QComboBox>
#include <QList>
#include <QPixmap>
#include <vector>

class ComboBoxSuperDelegate;

class CComboBoxSuper : public QComboBox {
    Q_OBJECT

public:
    static constexpr int DEFAULT_COLUMN_COUNT = 1;
    static constexpr int DEFAULT_COLUMN_WIDTH = 50;

    explicit CComboBoxSuper(QWidget* parent = nullptr);

    void SetColumnCount(int count);
    // Out-of-range columns are ignored.
    void SetColumnWidth(int column, int width);
    const std::vector<int>& ColumnWidths() const { return m_ColumnWidths; }

    // Attribute setters ignore rows that do not exist.
    void SetItemBold(int row, int bold);
    void SetItemImage(int row, int image);
    void SetItemColor(int row, COLORREF color);
    // Column 0 is always shown from the row's list text.
    void SetItemText(int row, int column, const QString& text);
    // Column 0 the list text; others the stored text; empty for a missing row.
    QString GetItemText(int row, int column) const;
    // The caller's value of a row; 0 for a missing row or one never given a value.
    void SetItemData(int row, qintptr value);
    qintptr GetItemData(int row) const;
    bool ItemBold(int row) const;
    int ItemImage(int row) const;
    COLORREF ItemColor(int row) const;

    // Not owned.
    void SetImageList(const QList<QPixmap>* images) { m_pImageList = images; }
    const QList<QPixmap>* ImageList() const { return m_pImageList; }
    void SetUseImage(bool use);
    bool UseImage() const { return m_bUseImage; }

    // The width of the dropped list for a control whose left edge lies at
    // `screenLeft` on a screen `screenWidth` wide: every column, at least 300,
    // never past the screen's edge; one column as wide as its widest row.
    int DroppedWidth(int screenLeft, int screenWidth) const;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool validRow(int row) const { return row >= 0 && row < count(); }
    void setRowValue(int row, int role, const QVariant& value, bool repaint);

    std::vector<int> m_ColumnWidths;
    ComboBoxSuperDelegate* m_delegate;
    const QList<QPixmap>* m_pImageList = nullptr;
    bool m_bUseImage = true;
};
