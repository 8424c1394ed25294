#pragma once
// The sheet the real "Transactions" module opens for ViewTransaction (its
// transaction editor in the recurrence sheet), answered as the user answers
// it. While an answer lives, every sheet that opens has `act` work it; a
// sheet `act` leaves open is cancelled. The editor's fields are found by
// their object names (amountEdit, codeList, propertyName...), the sheet's
// buttons too (okButton posts, applyButton files the transaction for later).

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;

namespace ht::test {

struct OpenTransactionSheet {
    QDialog* dialog = nullptr;
    QWidget* editor = nullptr;

    // The text of the editor's edit, label or list `name`.
    QString text(const char* name) const;
    void setText(const char* name, const QString& text) const;
    void click(const char* button) const;
};

class TransactionSheetAnswer {
public:
    using Act = std::function<void(OpenTransactionSheet&)>;
    explicit TransactionSheetAnswer(Act act);
    ~TransactionSheetAnswer();
    TransactionSheetAnswer(const TransactionSheetAnswer&) = delete;
    TransactionSheetAnswer& operator=(const TransactionSheetAnswer&) = delete;

    // How many sheets opened meanwhile, and what each editor showed when it
    // opened: "property|unit|code|amount".
    int opened() const { return int(m_shown.size()); }
    const QStringList& shown() const { return m_shown; }

    // Types `amount` and presses `button`.
    static Act enter(const QString& amount, const char* button = "okButton");
    // Leaves the sheet as it opened: cancelled.
    static Act cancel();

private:
    void poll();

    Act m_act;
    QTimer m_timer;
    QPointer<QDialog> m_last;
    QStringList m_shown;
};

}  // namespace ht::test
