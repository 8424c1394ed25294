/*
 * Stores what each row shows as item data under separate roles and leaves the drawing of rows to
 * one delegate. The setters pass through setRowValue, and the delegate reads the values back
 * through the getters whenever it paints. Column widths belong to the box, not to its rows; they
 * place the columns and also decide how wide the list drops.
 */
#include "controls/combo_box_super.h"

#include "controls/combo_box_super_delegate.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QStyle>
#include <QStylePainter>

using Role = ComboBoxSuperDelegate::Role;

CComboBoxSuper::CComboBoxSuper(QWidget* parent)
    : QComboBox(parent), m_ColumnWidths(DEFAULT_COLUMN_COUNT, DEFAULT_COLUMN_WIDTH),
      m_delegate(new ComboBoxSuperDelegate(this))
{
    setItemDelegate(m_delegate);
}

void CComboBoxSuper::paintEvent(QPaintEvent* event)
{
    // A box that takes typing shows its text in its edit part.
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setClipRect(field);
    // With nothing selected the index is -1 and paintRow draws nothing, so the field stays empty.
    // The null background leaves the style's own field showing.
    m_delegate->paintRow(&painter, field, currentIndex(), false, true, palette(), font(), nullptr);
}

void CComboBoxSuper::SetColumnCount(int count)
{
    // Widths already set survive: {120} resized to 3 becomes {120, 50, 50}. A negative count
    // counts as 0.
    m_ColumnWidths.resize(size_t(std::max(count, 0)), DEFAULT_COLUMN_WIDTH);
    update();
}

void CComboBoxSuper::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= int(m_ColumnWidths.size()))
        return;
    m_ColumnWidths[size_t(column)] = width;
    update();
}

void CComboBoxSuper::setRowValue(int row, int role, const QVariant& value, bool repaint)
{
    if (!validRow(row))
        return;
    setItemData(row, value, role);
    if (repaint)
        update();
}

void CComboBoxSuper::SetItemBold(int row, int bold) { setRowValue(row, Role::BoldRole, bold != 0, true); }
void CComboBoxSuper::SetItemImage(int row, int image) { setRowValue(row, Role::ImageRole, image, true); }
void CComboBoxSuper::SetItemColor(int row, COLORREF color) { setRowValue(row, Role::ColorRole, uint(color), true); }

void CComboBoxSuper::SetItemText(int row, int column, const QString& text)
{
    // Column 2 is kept under Qt::UserRole + 102. GetItemText never reads the value stored for
    // column 0.
    setRowValue(row, Role::ColumnTextRole + column, text, false);
}

QString CComboBoxSuper::GetItemText(int row, int column) const
{
    if (!validRow(row))
        return QString();
    return column == 0 ? itemText(row) : itemData(row, Role::ColumnTextRole + column).toString();
}

void CComboBoxSuper::SetItemData(int row, qintptr value) { setRowValue(row, Qt::UserRole, qlonglong(value), false); }

qintptr CComboBoxSuper::GetItemData(int row) const
{
    return validRow(row) ? qintptr(itemData(row, Qt::UserRole).toLongLong()) : 0;
}

bool CComboBoxSuper::ItemBold(int row) const { return validRow(row) && itemData(row, Role::BoldRole).toBool(); }

int CComboBoxSuper::ItemImage(int row) const
{
    const QVariant v = validRow(row) ? itemData(row, Role::ImageRole) : QVariant();
    // A row without an image must differ from one with image 0, hence -1.
    return v.isValid() ? v.toInt() : -1;
}

COLORREF CComboBoxSuper::ItemColor(int row) const
{
    return validRow(row) ? COLORREF(itemData(row, Role::ColorRole).toUInt()) : 0;
}

void CComboBoxSuper::SetUseImage(bool use)
{
    m_bUseImage = use;
    update();
}

int CComboBoxSuper::DroppedWidth(int screenLeft, int screenWidth) const
{
    int total = 0;
    for (int w : m_ColumnWidths)
        total += w;
    const int width = std::max(total, 300);
    // Columns of 200 and 150 need 350; from x = 1700 on a 1920 screen only 220 remain, so 220 is
    // returned. This test comes before the single-column measuring below.
    if (screenLeft + width > screenWidth)
        return screenWidth - screenLeft;
    if (m_ColumnWidths.size() > 1)
        return width;
    const QFontMetrics metrics = fontMetrics();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(row)) + scrollBar);
    return widest + metrics.horizontalAdvance(QLatin1Char('0'));
}

void CComboBoxSuper::showPopup()
{
    // The base call creates and places the popup, so the resize must come after it or be
    // overwritten.
    QComboBox::showPopup();
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect();
    // This is a desktop position. On a second screen starting at 1920, a box at 2000 lies 80 from
    // that screen's edge, which is what DroppedWidth expects.
    const int left = mapToGlobal(QPoint(0, 0)).x();
    QWidget* popup = view()->window();
    // The dropped width is a least width: the list is never narrower than the box.
    popup->resize(std::max(DroppedWidth(left - screen.left(), screen.width()), width()), popup->height());
}
