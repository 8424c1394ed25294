/*
 * Flattens the values shown in a page's controls into one string. shownState walks all descendants
 * of the page, and partOfAnother drops those that sit inside a grid, list or spin box, so that an
 * inner edit is not reported beside its owner. Labels and plain push buttons add nothing, and no
 * state is kept between calls.
 */
#include "modules/accounting/posting/page_state.h"

#include "controls/gridkit/grid_ctrl.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

namespace accounting {

namespace {

// A grid's editor, a list's or a date's own edit: shown through their owner.
bool partOfAnother(const QWidget& widget, const QWidget& page)
{
    // Starts at the parent, so a grid or list is not dropped for being one itself, and stops at
    // the page, so whatever the page sits in has no effect.
    for (const QWidget* up = widget.parentWidget(); up && up != &page; up = up->parentWidget())
        if (qobject_cast<const CGridCtrl*>(up) || qobject_cast<const QComboBox*>(up)
            || qobject_cast<const QAbstractSpinBox*>(up))
            return true;
    return false;
}

}  // namespace

QString shownState(const QWidget& page)
{
    QStringList parts;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        if (partOfAnother(*widget, page))
            continue;
        if (const auto* grid = qobject_cast<const CGridCtrl*>(widget)) {
            for (int row = 0; row < grid->GetRowCount(); ++row)
                for (int column = 0; column < grid->GetColumnCount(); ++column)
                    parts << grid->GetItemText(row, column) + (grid->GetCheck(row, column) ? QStringLiteral("[x]")
                                                                                          : QString());
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            parts << list->currentText();
        } else if (const auto* date = qobject_cast<const QDateTimeEdit*>(widget)) {
            // The ISO form does not depend on the display format of the edit.
            parts << date->dateTime().toString(Qt::ISODate);
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            parts << edit->text();
        } else if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
            parts << text->toPlainText();
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            parts << plain->toPlainText();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable()) {
            // An unticked box still adds "0", so the parts after it keep their places.
            parts << (button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    // The separator is a control character that is hardly ever typed, so "ab", "c" and "a", "bc"
    // give different strings.
    return parts.join(QChar(0x1f));
}

}  // namespace accounting
