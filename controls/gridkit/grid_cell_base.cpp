#include "controls/gridkit/grid_cell_base.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/in_place_edit.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr int kGridCellMargin = 4;

// The width of a one-line text in the first 256 characters, from each character's advance measured once per
// font: sizing every cell of a large grid's column by shaping each text costs too much. Kerning between
// different characters is left out, which only ever makes a width a little larger. -1 for other texts.
// `height` is the font's line height, read once with the advances: a column of thousands of cells asks for it per
// cell.
int gridFastTextWidth(const QFontMetrics& metrics, const QString& text, int& height)
{
    struct Advances {
        QFontMetrics metrics;
        int height = 0;
        std::array<float, 256> advance{};
    };
    static std::unique_ptr<Advances> cached;
    constexpr int kRepeat = 64;  // measured over a run of the character, for a fraction of a pixel
    if (!cached || !(cached->metrics == metrics)) {
        cached.reset(new Advances{metrics, metrics.height(), {}});
        for (int ch = 0; ch < 256; ++ch)
            cached->advance[size_t(ch)] =
                ch < 0x20 || (ch >= 0x7F && ch < 0xA0)
                    ? -1.0f
                    : float(metrics.horizontalAdvance(QString(kRepeat, QChar(char16_t(ch))))) / kRepeat;
    }
    height = cached->height;
    float width = 0;
    for (const QChar ch : text) {
        if (ch.unicode() >= 256)
            return -1;
        const float advance = cached->advance[ch.unicode()];
        if (advance < 0)
            return -1;
        width += advance;
    }
    return int(std::ceil(width));
}

}  // namespace

QWidget* CGridCellBase::Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const
{
    return new CInPlaceEdit(grid, rect, row, column, grid->GetItemText(row, column), firstChar);
}

bool CGridCellBase::OnClick(CGridCtrl*, int, int, const QRect&, QPoint) const { return false; }

bool CGridCellBase::OnSpace(CGridCtrl*, int, int) const { return false; }

void CGridCellBase::Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell,
                         bool editing) const
{
    if (editing)
        return;  // the editor covers the cell
    drawText(painter, option, cell, option.rect);
}

void CGridCellBase::drawText(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell, QRect rect,
                             int plainFormat) const
{
    const bool selected = option.state & QStyle::State_Selected;
    QColor text = cell.textColor().isValid() ? cell.textColor() : option.palette.color(QPalette::Text);
    if (selected)
        text = option.palette.color(QPalette::HighlightedText);
    painter->save();
    painter->setPen(text);
    if (cell.font())
        painter->setFont(*cell.font());
    const int format = cell.format() ? cell.format() : plainFormat;
    painter->drawText(rect.adjusted(kGridCellMargin, 0, -kGridCellMargin, 0), format, cell.text);
    painter->restore();
}

QSize CGridCellBase::GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const
{
    int height = 0;
    const int fast = gridFastTextWidth(metrics, cell.text, height);
    const QSize size = fast >= 0 ? QSize(fast, height) : metrics.size(0, cell.text);
    return {size.width() + 2 * kGridCellMargin, size.height() + 2 * kGridCellMargin};
}

void CGridCellBase::StoreText(GridCell& cell, const QString& text) const { cell.text = text; }

const CGridCell* CGridCell::Class()
{
    static const CGridCell type;
    return &type;
}
