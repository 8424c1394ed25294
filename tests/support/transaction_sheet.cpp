/*
 * Answers a modal transaction sheet from inside the sheet's own event loop. A 5 ms timer polls the
 * active modal window; once a visible dialog holding a transactionEditor appears, its fields are
 * recorded, the act is run on it and, if it is still open, it is rejected. OpenTransactionSheet
 * finds fields and buttons by object name, both for the recording and for the acts.
 */
#include "tests/support/transaction_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ht::test {

QString OpenTransactionSheet::text(const char* name) const
{
    const QString object = QLatin1String(name);
    if (const auto* edit = editor->findChild<QLineEdit*>(object))
        return edit->text();
    if (const auto* label = editor->findChild<QLabel*>(object))
        return label->text();
    if (const auto* list = editor->findChild<QComboBox*>(object))
        return list->currentText();
    ADD_FAILURE() << "the transaction editor has no field " << name;
    return QString();
}

void OpenTransactionSheet::setText(const char* name, const QString& text) const
{
    auto* edit = editor->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(nullptr, edit) << name;
    edit->setText(text);
}

void OpenTransactionSheet::click(const char* button) const
{
    auto* pressed = dialog->findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(nullptr, pressed) << button;
    // click() on a disabled button does nothing, so that case is made a failure here instead of
    // passing unnoticed.
    ASSERT_TRUE(pressed->isEnabled()) << button;
    pressed->click();
}

TransactionSheetAnswer::TransactionSheetAnswer(Act act) : m_act(std::move(act))
{
    // The sheet runs its own event loop: it is looked for from there.
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

TransactionSheetAnswer::~TransactionSheetAnswer() { m_timer.stop(); }

void TransactionSheetAnswer::poll()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog == m_last || !dialog->isVisible())
        return;
    QWidget* editor = dialog->findChild<QWidget*>(QStringLiteral("transactionEditor"));
    if (!editor)
        return;
    // Remembered before the act runs: an act that spins the event loop lets the timer fire again,
    // and the same sheet must not be answered twice. The QPointer becomes null when the dialog is
    // deleted, so a later dialog at the same address still counts as new.
    m_last = dialog;
    OpenTransactionSheet sheet{dialog, editor};
    m_shown << QStringList{sheet.text("propertyName"), sheet.text("unitName"), sheet.text("codeList"),
                           sheet.text("amountEdit")}
                   .join(QLatin1Char('|'));
    if (m_act)
        m_act(sheet);
    if (dialog->isVisible())
        dialog->reject();
}

TransactionSheetAnswer::Act TransactionSheetAnswer::enter(const QString& amount, const char* button)
{
    return [amount, button](OpenTransactionSheet& sheet) {
        sheet.setText("amountEdit", amount);
        sheet.click(button);
    };
}

TransactionSheetAnswer::Act TransactionSheetAnswer::cancel()
{
    return [](OpenTransactionSheet&) {};
}

}  // namespace ht::test
