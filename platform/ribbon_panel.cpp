/*
 * Holds a panel's buttons in order and arranges them in columns above the caption. insert records
 * the button, hands it to the body widget, refreshes its look and then rebuilds the whole
 * arrangement; m_elements, not the layout, is the source of the order. Lookups by command go down
 * into sub-items.
 */
#include "platform/ribbon_panel.h"

#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ht {
namespace {

constexpr int kSmallButtonsPerColumn = 3;

// Depth first, the button before its sub-items. An id of 0 matches the first button without a
// command.
RibbonButton* findIn(RibbonButton* button, int commandId)
{
    if (button->commandId() == commandId)
        return button;
    for (RibbonButton* item : button->subItems())
        if (RibbonButton* found = findIn(item, commandId))
            return found;
    return nullptr;
}

}  // namespace

RibbonPanel::RibbonPanel(const QString& name, const QIcon& icon, RibbonCategory* category)
    : QWidget(category), m_name(name), m_icon(icon), m_category(category)
{
    m_body = new QWidget(this);
    m_caption = new QLabel(name, this);
    m_caption->setAlignment(Qt::AlignHCenter);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);
    column->addWidget(m_caption);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addLayout(column);
    outer->addWidget(line);
    relayout();
}

RibbonPanel::~RibbonPanel() = default;

RibbonButton* RibbonPanel::element(int index) const
{
    return index >= 0 && index < count() ? m_elements[size_t(index)] : nullptr;
}

void RibbonPanel::insert(RibbonButton* button, int index)
{
    if (index < 0 || index > count())
        index = count();
    // Set before updateAppearance, which finds the ribbon's image scale through the panel.
    button->m_panel = this;
    button->setParent(m_body);
    m_elements.insert(m_elements.begin() + index, button);
    button->updateAppearance();
    relayout();
    // setParent hides a widget, so it has to be shown again.
    button->show();
}

int RibbonPanel::findElement(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (m_elements[size_t(i)]->text() == text)
            return i;
    return -1;
}

RibbonButton* RibbonPanel::findByCommand(int commandId) const
{
    for (RibbonButton* button : m_elements)
        if (RibbonButton* found = findIn(button, commandId))
            return found;
    return nullptr;
}

// A widget can have only one layout, so the old one goes before a new one is built from
// m_elements. For example, small, small, large, small gives a column of two, the large button,
// then a new column of one, as a large button ends the column; four small ones give three and one.
void RibbonPanel::relayout()
{
    // Dropping the layout keeps the buttons; they are children of the body.
    delete m_body->layout();
    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QVBoxLayout* smallColumn = nullptr;
    int inColumn = 0;
    for (RibbonButton* button : m_elements) {
        if (button->isLargeLayout()) {
            row->addWidget(button);
            smallColumn = nullptr;
            continue;
        }
        if (!smallColumn || inColumn == kSmallButtonsPerColumn) {
            smallColumn = new QVBoxLayout;
            smallColumn->setSpacing(0);
            row->addLayout(smallColumn);
            inColumn = 0;
        }
        smallColumn->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
        ++inColumn;
    }
    // Short columns keep their buttons at the top.
    for (int i = 0; i < row->count(); ++i)
        if (auto* column = qobject_cast<QVBoxLayout*>(row->itemAt(i)->layout()))
            column->addStretch(1);
}

}  // namespace ht
