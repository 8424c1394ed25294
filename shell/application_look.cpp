/*
 * Turns a look id into a Qt style and a palette and sets both on the whole program. The id is read
 * from and written to one value in the profile, and the menu entries carry it as their data.
 * Building the menu connects nothing: whoever shows it must act on the picked entry.
 */
#include "shell/application_look.h"

#include "platform/settings_store.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace ht::shell {

namespace {

// The tint of a Fusion look, invalid for the style's own palette.
QColor lookTint(int look)
{
    // One colour is enough, because QPalette derives its other colours from it.
    switch (look) {
    case 215: return QColor(0xC4, 0xD7, 0xEE);
    case 216: return QColor(0x53, 0x53, 0x53);
    case 217: return QColor(0xDD, 0xE1, 0xE6);
    case 218: return QColor(0xC9, 0xE7, 0xE9);
    default: return QColor();
    }
}

}  // namespace

QString workspaceKey() { return SettingsStore::rootKey() + QStringLiteral("\\Workspace"); }

int storedLook()
{
    const auto look = SettingsStore::readDword(workspaceKey(), QStringLiteral("ApplicationLook"));
    return look ? int(*look) : kDefaultLook;
}

// The classic looks take Qt's plain style, the others Fusion.
QString styleOfLook(int look)
{
    // 205 to 207 and 210 are the classic ones; any other id, 208 and 219 among them, falls through
    // to Fusion.
    if (look >= 205 && look <= 207)
        return QStringLiteral("Windows");
    if (look == 210)
        return QStringLiteral("Windows");
    return QStringLiteral("Fusion");
}

void applyApplicationLook(int look, bool store)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When Qt cannot create the style, the old style and palette stay, but the id is still stored
    // if asked.
    if (QStyle* style = QStyleFactory::create(styleOfLook(look))) {
        QApplication::setStyle(style);
        const QColor tint = lookTint(look);
        // Set even for a look without a tint: going from 216 to 219 must replace the dark palette.
        QApplication::setPalette(tint.isValid() ? QPalette(tint) : style->standardPalette());
    }
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
    if (store)
        SettingsStore::writeDword(workspaceKey(), QStringLiteral("ApplicationLook"), quint32(look));
    QApplication::restoreOverrideCursor();
}

QMenu* makeStyleMenu(QWidget* parent, int current)
{
    auto* menu = new QMenu(QStringLiteral("Style"), parent);
    auto* group = new QActionGroup(menu);
    // At most one entry is checked, and none may be: look 205, for example, has no entry here. A
    // click on the checked entry unchecks it until checkLookEntry runs again.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The looks keep the names users know them by, whatever style draws them here.
    const std::pair<int, const char*> entries[] = {{210, "S&tandard"},
                                                   {215, "Office 2007 (&Blue Style)"},
                                                   {216, "Office 2007 (B&lack Style)"},
                                                   {217, "Office 2007 (&Silver Style)"},
                                                   {218, "Office 2007 (&Aqua Style)"},
                                                   {219, "Win&dows 7"}};
    for (const auto& [look, text] : entries) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(look);
        action->setCheckable(true);
        group->addAction(action);
    }
    checkLookEntry(menu, current);
    return menu;
}

void checkLookEntry(QMenu* menu, int look)
{
    for (QAction* action : menu->actions())
        action->setChecked(action->data().toInt() == look);
}

QList<int> lookEntries(const QMenu* menu)
{
    QList<int> looks;
    for (const QAction* action : menu->actions())
        looks << action->data().toInt();
    return looks;
}

}  // namespace ht::shell
