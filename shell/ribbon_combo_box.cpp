/*
 * Builds a ribbon button whose only active part is a drop-down list, and turns a pick into the
 * `picked` signal followed by the button's command.
 */
#include "shell/ribbon_combo_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVariant>

namespace ht {

RibbonComboBox::RibbonComboBox(int commandId, const QString& label, int width)
    : RibbonButton(commandId, label), m_combo(new QComboBox(this))
{
    // Only a pick in the list sends the command, not a click beside it.
    disconnect(this, &QToolButton::clicked, this, &RibbonButton::triggerCommand);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setText(QString());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(new QLabel(label, this));
    m_combo->setFixedWidth(width);
    layout->addWidget(m_combo);
    // `activated` fires for the user's choices, not for SelectItem. The number goes out first, so
    // a slot connected directly has it before the command runs.
    connect(m_combo, &QComboBox::activated, this, [this] {
        emit picked(selectedData());
        triggerCommand();
    });
}

void RibbonComboBox::RemoveAllItems() { m_combo->clear(); }

void RibbonComboBox::AddItem(const QString& text, int data) { m_combo->addItem(text, data); }

void RibbonComboBox::SelectItem(int data) { m_combo->setCurrentIndex(m_combo->findData(data)); }

// An item added with data 0 gives the same result as no selection, so callers that must tell them
// apart need other numbers.
int RibbonComboBox::selectedData() const { return m_combo->currentIndex() < 0 ? 0 : m_combo->currentData().toInt(); }

QStringList RibbonComboBox::itemTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_combo->count(); ++i)
        texts << m_combo->itemText(i);
    return texts;
}

QSize RibbonComboBox::sizeHint() const { return layout()->sizeHint(); }

}  // namespace ht
