/*
 * A tab bar sits above a stack of category pages, and the stack lies in a scroll area that moves
 * only sideways. Tabs, pages and m_categories share one index, so a category is added to all three
 * together and is hidden, not removed. Choosing a tab switches the page through a signal. The
 * row's height is fixed by hand and is worked out again when the bar is resized or the pages'
 * layout changes.
 */
#include "platform/ribbon_bar.h"

#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace ht {

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent)
{
    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    // More categories than the window is wide scroll rather than widen the window.
    m_tabs->setUsesScrollButtons(true);
    m_pages = new QStackedWidget;
    // A category with more panels than the screen is wide would otherwise
    // widen the main window past the screen, its tabs and windows with it.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_pages);
    m_pages->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_scroll);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitPanelRow();
}

// The scroll bar takes its height from inside the area, so the row grows by that much when the
// panels can't shrink to the bar's width. With pages 90 high and a scroll bar of 15, the row is
// 105 while scrolling and 90 otherwise.
void RibbonBar::fitPanelRow()
{
    const bool scrolls = m_pages->minimumSizeHint().width() > width();
    m_scroll->setFixedHeight(m_pages->sizeHint().height()
                             + (scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
}

bool RibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pages && event->type() == QEvent::LayoutRequest)
        fitPanelRow();
    // The event is passed on, not consumed, so the stack still lays itself out.
    return QWidget::eventFilter(watched, event);
}

void RibbonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPanelRow();
}

RibbonBar::~RibbonBar() = default;

RibbonCategory* RibbonBar::category(int index) const
{
    return index >= 0 && index < categoryCount() ? m_categories[size_t(index)] : nullptr;
}

RibbonCategory* RibbonBar::addCategory(const QString& name)
{
    auto* category = new RibbonCategory(name, this);
    m_categories.push_back(category);
    // The page goes in before its tab: the first tab added becomes current at once, and the signal
    // then selects page 0.
    m_pages->addWidget(category);
    m_tabs->addTab(name);
    return category;
}

// Compares the category's own name, not its tab text, so a category with a context caption is
// still found. The first of equal names wins; -1 means none.
int RibbonBar::findCategory(const QString& name) const
{
    for (int i = 0; i < categoryCount(); ++i)
        if (m_categories[size_t(i)]->name() == name)
            return i;
    return -1;
}

void RibbonBar::setCategoryVisible(int index, bool visible)
{
    if (index >= 0 && index < categoryCount())
        m_tabs->setTabVisible(index, visible);
}

bool RibbonBar::isCategoryVisible(int index) const
{
    return index >= 0 && index < categoryCount() && m_tabs->isTabVisible(index);
}

void RibbonBar::setCategoryContext(int index, const QString& caption, const QColor& colour)
{
    if (index < 0 || index >= categoryCount())
        return;
    // Built from the stored name each time, so a repeated call replaces the caption instead of
    // stacking a second one.
    m_tabs->setTabText(index, caption + QStringLiteral(": ") + m_categories[size_t(index)]->name());
    m_tabs->setTabTextColor(index, colour);
}

QString RibbonBar::categoryTabText(int index) const { return m_tabs->tabText(index); }

int RibbonBar::activeCategory() const { return m_tabs->currentIndex(); }

void RibbonBar::setActiveCategory(int index)
{
    if (index >= 0 && index < categoryCount())
        m_tabs->setCurrentIndex(index);
}

RibbonButton* RibbonBar::findByCommand(int commandId) const
{
    for (RibbonCategory* category : m_categories)
        if (RibbonButton* button = category->findByCommand(commandId))
            return button;
    return nullptr;
}

void RibbonBar::setImageScaling(bool enabled, double scale)
{
    // Stored before the refresh below, so a call to scaledImageSide during it gets the new scale.
    m_scalingEnabled = enabled;
    m_scale = scale;
    for (RibbonCategory* category : m_categories)
        for (int p = 0; p < category->panelCount(); ++p) {
            RibbonPanel* panel = category->panel(p);
            for (int e = 0; e < panel->count(); ++e)
                panel->element(e)->updateAppearance();
            panel->relayout();
        }
}

int RibbonBar::scaledImageSide(const RibbonBar* bar, int side)
{
    if (!bar || !bar->m_scalingEnabled || bar->m_scale == 1.0)
        return side;
    // Rounds to the nearest pixel: 15 at 1.5 gives 22.5, plus 0.5, so 23.
    return int(side * bar->m_scale + 0.5);
}

void RibbonBar::triggerCommand(int commandId) { emit commandTriggered(commandId); }

void RibbonBar::updateCheckedStates(const std::function<bool(int)>& checked)
{
    // Only the active category is updated; with no tab current the index is -1 and category()
    // gives null.
    const RibbonCategory* shown = category(activeCategory());
    if (!shown || !checked)
        return;
    // The lambda receives itself as `self` to recurse into sub-items. A button with command 0 is
    // not queried, but its sub-items still are.
    const auto update = [&checked](RibbonButton* button, const auto& self) -> void {
        if (button->commandId() != 0)
            button->setCommandChecked(checked(button->commandId()));
        for (RibbonButton* item : button->subItems())
            self(item, self);
    };
    for (int p = 0; p < shown->panelCount(); ++p) {
        const RibbonPanel* panel = shown->panel(p);
        for (int e = 0; e < panel->count(); ++e)
            update(panel->element(e), update);
    }
}

}  // namespace ht
