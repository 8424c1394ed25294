/*
 * Ties a widget's look, drop-down menu and checked state to one command id. A click or a picked
 * menu entry runs triggerCommand, which climbs from the panel through the category to the ribbon
 * and has it announce the id. The checked state travels the other way, pushed in by
 * setCommandChecked. Changed flags and sub-items pass through updateAppearance, which picks the
 * layout from the image sizes.
 */
#include "platform/ribbon_button.h"

#include "platform/ribbon_bar.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"

#include <QAction>
#include <QMenu>

namespace ht {

RibbonButton::RibbonButton(int commandId, const QString& text, const QIcon& largeImage, const QIcon& smallImage)
    : m_commandId(commandId), m_largeImage(largeImage), m_smallImage(smallImage)
{
    setText(text);
    setAutoRaise(true);
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &RibbonButton::triggerCommand);
    // No panel is known yet and virtual calls stop at this class here, so the first look is
    // unscaled and ignores overrides; RibbonPanel::insert repeats the call.
    updateAppearance();
}

RibbonButton::~RibbonButton() = default;

void RibbonButton::setAlwaysShowDescription(bool on)
{
    m_alwaysShowDescription = on;
    updateAppearance();
}

void RibbonButton::setAlwaysLargeImage(bool on)
{
    m_alwaysLargeImage = on;
    updateAppearance();
}

QSize RibbonButton::imageSize(ImageKind kind) const
{
    const QIcon& icon = kind == ImageKind::Large ? m_largeImage : m_smallImage;
    if (icon.isNull())
        return QSize(0, 0);
    const int side = RibbonBar::scaledImageSide(ribbonBar(), kind == ImageKind::Large ? 32 : 16);
    return QSize(side, side);
}

QIcon RibbonButton::image(ImageKind kind) const { return kind == ImageKind::Large ? m_largeImage : m_smallImage; }

bool RibbonButton::isLargeLayout() const { return m_alwaysLargeImage && !imageSize(ImageKind::Large).isEmpty(); }

// The item should already hold its own sub-items, because its submenu is attached only when this
// button's menu is rebuilt.
void RibbonButton::addSubItem(RibbonButton* item)
{
    item->m_parentButton = this;
    item->setParent(this);
    item->hide();
    m_subItems.push_back(item);
    rebuildMenu();
    updateAppearance();
}

RibbonPanel* RibbonButton::panel() const { return m_parentButton ? m_parentButton->panel() : m_panel; }

RibbonBar* RibbonButton::ribbonBar() const
{
    RibbonPanel* p = panel();
    RibbonCategory* c = p ? p->category() : nullptr;
    return c ? c->ribbonBar() : nullptr;
}

void RibbonButton::triggerCommand()
{
    if (m_commandId == 0)
        return;
    if (RibbonBar* bar = ribbonBar())
        bar->triggerCommand(m_commandId);
}

// setChecked emits toggled rather than clicked or triggered, so showing a state does not run the
// command.
void RibbonButton::setCommandChecked(bool on)
{
    if (isChecked() != on)
        setChecked(on);
    // Only a checked entry is checkable, so an unchecked one shows no empty
    // box; picking the entry toggles it, and the next answer sets it back.
    if (m_menuEntry && m_menuEntry->isChecked() != on) {
        m_menuEntry->setCheckable(on);
        m_menuEntry->setChecked(on);
    }
}

// clicked is still emitted after this, so the command runs although the state stays.
void RibbonButton::nextCheckState() {}

void RibbonButton::rebuildMenu()
{
    if (!m_menu)
        m_menu = new QMenu(this);
    // Deletes the old entries, so each item gets a new one below and its checked state is copied
    // over.
    m_menu->clear();
    for (RibbonButton* item : m_subItems) {
        QAction* action = m_menu->addAction(item->image(ImageKind::Small), item->text());
        action->setCheckable(item->isChecked());
        action->setChecked(item->isChecked());
        item->m_menuEntry = action;
        connect(action, &QAction::triggered, item, &RibbonButton::triggerCommand);
        if (!item->subItems().empty())
            action->setMenu(item->m_menu);
    }
    setMenu(m_menu);
}

// Without a large image the large layout is refused and the small image is tried; with neither,
// only the text shows. The panel is not laid out again here, so a switch between large and small
// needs RibbonPanel::relayout as well.
void RibbonButton::updateAppearance()
{
    const ImageKind kind = isLargeLayout() ? ImageKind::Large : ImageKind::Small;
    const QSize size = imageSize(kind);
    const QIcon icon = size.isEmpty() ? QIcon() : image(kind);
    setIcon(icon);
    if (!size.isEmpty())
        setIconSize(size);
    if (icon.isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (kind == ImageKind::Large)
        setToolButtonStyle(m_alwaysShowDescription ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    else
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A drop-down without a command of its own only opens its list.
    if (!m_subItems.empty())
        setPopupMode(m_commandId == 0 ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    setSizePolicy(QSizePolicy::Preferred, kind == ImageKind::Large ? QSizePolicy::Expanding : QSizePolicy::Fixed);
}

}  // namespace ht
