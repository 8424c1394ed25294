/*
 * Builds a tab's row of panels and answers lookups by index, name or command id, searching panels
 * in the order they were added.
 */
#include "platform/ribbon_category.h"

#include "platform/ribbon_bar.h"
#include "platform/ribbon_panel.h"

#include <QHBoxLayout>

namespace ht {

RibbonCategory::RibbonCategory(const QString& name, RibbonBar* bar) : QWidget(bar), m_name(name), m_bar(bar)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    // This stretch stays the last item and takes the spare width, so panels keep to the left;
    // addPanel relies on it being there.
    m_layout->addStretch(1);
}

RibbonCategory::~RibbonCategory() = default;

RibbonPanel* RibbonCategory::panel(int index) const
{
    return index >= 0 && index < panelCount() ? m_panels[size_t(index)] : nullptr;
}

RibbonPanel* RibbonCategory::addPanel(const QString& name, const QIcon& icon)
{
    auto* panel = new RibbonPanel(name, icon, this);
    m_panels.push_back(panel);
    // Before the closing stretch.
    m_layout->insertWidget(m_layout->count() - 1, panel);
    return panel;
}

int RibbonCategory::findPanel(const QString& name) const
{
    for (int i = 0; i < panelCount(); ++i)
        if (m_panels[size_t(i)]->name() == name)
            return i;
    return -1;
}

// The first match wins, so a command placed on two panels is found on the earlier one.
RibbonButton* RibbonCategory::findByCommand(int commandId) const
{
    for (RibbonPanel* panel : m_panels)
        if (RibbonButton* button = panel->findByCommand(commandId))
            return button;
    return nullptr;
}

}  // namespace ht
