/*
 * Paints one row for both the dropped list and the closed box: paint() unpacks the view's option
 * and calls paintRow, which the combo box also calls directly. No row data is kept here; text,
 * attributes and widths are fetched from the combo box at each call, so the view's row numbers
 * must match the combo box's.
 */
#include "controls/combo_box_super_delegate.h"

#include "controls/combo_box_super.h"

#include <QPainter>

ComboBoxSuperDelegate::ComboBoxSuperDelegate(CComboBoxSuper* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

void ComboBoxSuperDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QBrush base = option.palette.base();
    paintRow(painter, option.rect, index.row(), option.state & QStyle::State_Selected, false, option.palette,
             option.font, &base);
}

void ComboBoxSuperDelegate::paintRow(QPainter* painter, const QRect& rect, int row, bool highlighted, bool field,
                                     const QPalette& palette, const QFont& font, const QBrush* background) const
{
    if (row < 0 || row >= m_combo->count())
        return;
    const QString text = m_combo->itemText(row);

    // Both ways out below restore the painter, which the caller goes on using; a new return after
    // this point must do so too.
    painter->save();
    if (highlighted)
        painter->fillRect(rect, palette.highlight());
    else if (background)
        painter->fillRect(rect, *background);
    QRect textRect = rect.adjusted(1, 0, -1, 0);

    // Every row is indented by the image width once images are on, so the columns line up.
    const QList<QPixmap>* images = m_combo->ImageList();
    if (images && m_combo->UseImage() && !images->isEmpty()) {
        const int image = m_combo->ItemImage(row);
        if (image >= 0 && image < images->size())
            painter->drawPixmap(textRect.topLeft(), images->at(image));
        textRect.setLeft(textRect.left() + images->front().width());
    }

    if (m_combo->ItemBold(row)) {
        QFont bold = font;
        bold.setBold(true);
        painter->setFont(bold);
    } else {
        painter->setFont(font);
    }
    const COLORREF color = m_combo->ItemColor(row);
    // Colour 0 means black as well as never set. On the highlight it gives way to the palette's
    // colour, while other colours are kept.
    painter->setPen(highlighted && color == 0 ? palette.highlightedText().color() : toQColor(color));

    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const std::vector<int>& widths = m_combo->ColumnWidths();
    // Rows such as "<Add New...>" run across the columns. The match is case-sensitive and may fall
    // anywhere in the text.
    if (field || widths.size() <= 1 || text.contains(QLatin1String("Add New"))
        || text.contains(QLatin1String("None"))) {
        painter->drawText(textRect, flags, text);
        painter->restore();
        return;
    }
    const QPen textPen = painter->pen();
    const QPen separator(QColor(kSeparatorGrey, kSeparatorGrey, kSeparatorGrey), 1);
    const int left = textRect.left();
    int before = 0;
    for (size_t k = 0; k < widths.size(); ++k) {
        const int w = widths[k];
        const bool last = k + 1 == widths.size();
        if (!last) {
            painter->setPen(separator);
            painter->drawLine(left + before + w, textRect.top(), left + before + w, textRect.bottom());
        }
        // With left at 10 and widths 50 and 80, the line falls at x = 60, the first cell spans 11
        // to 59 and the second starts at 61. The last cell ignores its width and runs to the right
        // edge.
        QRect cell(QPoint(left + before + 1, textRect.top()),
                   QPoint(last ? textRect.right() : left + before + w - 1, textRect.bottom()));
        painter->setPen(textPen);
        const QString cellText = k == 0 ? text : m_combo->GetItemText(row, int(k));
        painter->setClipRect(cell);
        painter->drawText(cell, flags, cellText);
        // The next separator lies outside this cell and would be cut off if the clip stayed on.
        painter->setClipping(false);
        before += w;
    }
    painter->restore();
}
