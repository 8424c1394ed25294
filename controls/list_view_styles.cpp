/*
 * Gives an item view grid lines, tips for cut-off cells and one-click activation without
 * subclassing the view. The lines and tips come from an item delegate, which the view calls to
 * paint a cell and to answer help events. One-click activation joins a proxy style that answers a
 * single hint with an event filter that sets the cursor. The view is the parent of these helpers,
 * so they are destroyed with it.
 */
#include "controls/list_view_styles.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

class GridLineDelegate : public QStyledItemDelegate {
public:
    GridLineDelegate(QObject* parent, bool infoTips) : QStyledItemDelegate(parent), m_infoTips(infoTips) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is painted first so that its background cannot cover the lines. QRect's right
        // and bottom edges are inclusive: a cell 100 wide from x = 0 gets its line at x = 99,
        // inside the cell.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // The size hint is the width the whole cell wants: 140 in a column of 100 shows the tip,
        // 140 in a column of 140 falls through to the base class.
        if (m_infoTips && event->type() == QEvent::ToolTip && index.isValid() && !index.data(Qt::ToolTipRole).isValid()
            && sizeHint(option, index).width() > option.rect.width()) {
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                               option.rect);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    bool m_infoTips;
};

// The program's style, but for the one hint.
class OneClickStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ItemView_ActivateItemOnSingleClick)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The hand over the view's items.
class HandOverItems : public QObject {
public:
    explicit HandOverItems(QAbstractItemView* view) : QObject(view), m_view(view), m_viewport(view->viewport()) {}

protected:
    // The viewport's events still come while the view is being destroyed:
    // only a mouse move over the viewport kept from the start touches the view.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && watched == m_viewport) {
            if (m_view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
                m_view->viewport()->setCursor(Qt::PointingHandCursor);
            else
                m_view->viewport()->unsetCursor();
        }
        // Never consumes the event, so the view still handles the move itself.
        return false;
    }

private:
    QAbstractItemView* m_view;
    QObject* m_viewport;
};

}  // namespace

namespace ht {

void showGridLinesAndInfoTips(QAbstractItemView* view) { view->setItemDelegate(new GridLineDelegate(view, true)); }

void showGridLines(QAbstractItemView* view) { view->setItemDelegate(new GridLineDelegate(view, false)); }

void activateOnOneClick(QAbstractItemView* view)
{
    // The proxy takes ownership of its base style, so it gets a new instance of the same name
    // rather than the style the view shares with other widgets. setStyle takes no ownership, hence
    // the parent.
    auto* style = new OneClickStyle(QStyleFactory::create(view->style()->name()));
    style->setParent(view);
    view->setStyle(style);
    // Without tracking, moves arrive only while a button is held and the cursor would not follow
    // the pointer.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(new HandOverItems(view));
}

}  // namespace ht
