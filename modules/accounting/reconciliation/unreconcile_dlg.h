#pragma once
// "Bank Reconciliation" (unreconciling): the user picks a bank account of the
// current company and the date of the statement whose reconciliation is to
// be undone, sees the balance reconciled before that date and up to it, and
// "Unreconcile" reopens the account's lines reconciled on that date.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "platform/dialog.h"

class QLabel;
class QPushButton;
namespace ht {
class DateEdit;
}

class CUnreconcileDlg : public ht::Dialog {
    Q_OBJECT

public:
    CUnreconcileDlg(DBPERM* session, QWidget* parent = nullptr);

    // The two balances of the chosen account and date; nothing without an account.
    void ShowBalances();

    CDBCBox<CHARTOFACCOUNTS>* accountBox;
    ht::DateEdit* statementDate;
    QLabel* startingBalance;
    QLabel* clearedBalance;
    QPushButton* unreconcileButton;
    QPushButton* cancelButton;

protected:
    bool OnInitDialog() override;
    // "Unreconcile": asks, reopens the lines and tells how many; a failure
    // is told and the dialog stays.
    void OnOK() override;

private:
    DBPERM* m_db;
    int m_companyId;
};
