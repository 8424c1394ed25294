/*
 * Builds a page as a child widget with one vertical layout; addText appends labels to it in call
 * order, and a page with answers to give overrides SaveChoices.
 */
#include "modules/Onvarda/wizard/wizard_page.h"

#include <QLabel>
#include <QVBoxLayout>

CWizardPage::CWizardPage(int dialogId, QWidget* parent)
    : ht::Dialog(parent), m_dialogId(dialogId), m_layout(new QVBoxLayout(this))
{
    // A child of the frame, not a window of its own.
    setWindowFlags(Qt::Widget);
    m_layout->setContentsMargins(12, 12, 12, 12);
}

void CWizardPage::SaveChoices(UPGRADE_CHOICES& /*choices*/) {}

QLabel* CWizardPage::addText(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    if (text.startsWith(QLatin1String("Note:"))) {
        // The palette is copied, changed and set back, so the colour applies to this label alone.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, noteColor());
        label->setPalette(palette);
    }
    m_layout->addWidget(label);
    return label;
}
