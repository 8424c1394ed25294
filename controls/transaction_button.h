#pragma once
// The drop-down button of the transaction codes: a click opens the menu of the
// codes the user may use (the fixed item "Paid - Auto Assign" first, codes of a
// security deposit under "Deposits", codes of a charge under "Charges"), and
// passes the click on to its owner only when a code was chosen; the owner then
// reads GetCode. The menu's codes are read once, on first use, and kept for the
// button's life.
//
//   auto* add = new CTransactionButton(session, this);
//   connect(add, &FooButton::clickPassedOn, this, [=] { newTransaction(add->GetCode()); });

#include "controls/foo_button.h"

#include <QStringList>

class DBPERM;

class CTransactionButton : public FooButton {
    Q_OBJECT

public:
    // The fixed item's command when the program runs under Wine; -1 otherwise.
    static constexpr int kAutoAssignInWine = 0x40000000;
    static QString AutoAssignText() { return QStringLiteral("Paid - Auto Assign"); }

    explicit CTransactionButton(DBPERM* session = nullptr, QWidget* parent = nullptr);

    // Keeps the session (not owned); the button is then enabled and shown.
    void SetDB(DBPERM* session);
    // The code chosen by the last click: its id, the fixed item's command, or -1 when none was chosen.
    int GetCode() const { return m_code; }

    // The menu cache, parallel to menuTexts() and menuIds(): each entry's security deposit and charge names.
    const QStringList& depositNames() const { return m_depositNames; }
    const QStringList& chargeNames() const { return m_chargeNames; }

protected:
    bool OnBnClicked() override;

private:
    // Reads the codes when the cache holds fewer than two entries (the fixed item stands in it once).
    void fillCache();
    // The chosen command; 0 when nothing was chosen or there is nothing to show.
    int showMenu();

    DBPERM* m_db = nullptr;
    int m_code = -1;
    QStringList m_depositNames;
    QStringList m_chargeNames;
};
