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

int chooseMenuPath(const QMenu& menu, const QString& path)
{
    const QMenu* current = &menu;
    const QStringList steps = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QAction* found = nullptr;
        for (const QAction* action : current->actions())
            if (!action->isSeparator() && shownText(action->text()) == steps[i]) {
                found = action;
                break;
            }
        if (!found)
            return 0;
        if (i + 1 == steps.size())
            return found->menu() ? 0 : found->data().toInt();
        if (!(current = found->menu()))
            return 0;
    }
    return 0;
}

}  // namespace ht::test
