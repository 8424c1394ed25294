/*
 * Reads the entry widgets below a window, however deeply nested, into a single text that can be
 * compared with an earlier reading, taking from each widget the text, HTML or tick that its type
 * offers.
 */
#include "controls/entered_values.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ht {

QString enteredValues(const QWidget* window)
{
    QStringList values;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // The edit inside a box or a spin box is read through its owner.
        if (qobject_cast<const QComboBox*>(widget->parentWidget())
            || qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()))
            continue;
        // The first type that matches decides what is read. Labels, plain push buttons and bare
        // containers add nothing, while a tick adds 0 or 1, so an unticked box still holds its
        // place between the separators.
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            values << edit->text();
        else if (const auto* box = qobject_cast<const QComboBox*>(widget))
            values << box->currentText();
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            values << spin->text();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
            values << plain->toPlainText();
        else if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
            values << rich->toHtml();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable())
            values << QString::number(int(button->isChecked()));
    }
    // The unit separator keeps "ab" + "c" apart from "a" + "bc".
    return values.join(QChar(0x1F));
}

}  // namespace ht
