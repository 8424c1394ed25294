#pragma once
// Works in the extra-fields dialog once a filling shows it, as the user
// would, then presses one of its buttons.

#include "modules/Pelmira/forms/form_fields_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace legal_form_test {

// Counts the dialogs shown in `shown`; `press` is the button's text.
inline void whenFormFieldsShown(int& shown, const QString& press, std::function<void(pelmira::CLegalFormFields&)> work)
{
    QTimer::singleShot(0, [&shown, press, work] {
        auto* dialog = qobject_cast<pelmira::CLegalFormFields*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++shown;
        work(*dialog);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == press) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << press.toStdString();
        dialog->reject();
    });
}

}  // namespace legal_form_test
