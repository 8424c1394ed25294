/*
 * Turns a menu into paths and paths back into items by comparing action texts with each '&'
 * removed and separators skipped.
 */
#include "tests/support/menu_script.h"

#include <QAction>
#include <QMenu>

namespace ht::test {
namespace {

QString shownText(QString text) { return text.remove(QLatin1Char('&')); }

void outline(const QMenu& menu, const QString& prefix, QStringList& out)
{
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QString path = prefix + shownText(action->text());
        // A submenu adds no line of its own, so an empty one leaves no trace in the outline.
        if (const QMenu* sub = action->menu())
            outline(*sub, path + QLatin1Char('/'), out);
        else
            out << path;
    }
}

}  // namespace

QStringList menuOutline(const QMenu& menu)
{
    QStringList out;
    outline(menu, QString(), out);
    return out;
}

QAction* menuItemAt(const QMenu& menu, const QString& path)
{
    const QMenu* current = &menu;
    const QStringList steps = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QAction* found = nullptr;
        // The first match wins; a later item with the same text is not tried, even when the first
        // leads nowhere.
        for (QAction* action : current->actions())
            if (!action->isSeparator() && shownText(action->text()) == steps[i]) {
                found = action;
                break;
            }
        if (!found)
            return nullptr;
        // The last step must be a plain item and each earlier one a submenu: "Deposits/K" gives
        // null when K opens a submenu.
        if (i + 1 == steps.size())
            return found->menu() ? nullptr : found;
        if (!(current = found->menu()))
            return nullptr;
    }
    return nullptr;
}

int chooseMenuPath(const QMenu& menu, const QString& path)
{
    const QAction* item = menuItemAt(menu, path);
    return item ? item->data().toInt() : 0;
}

}  // namespace ht::test
