#pragma once
// "Create Direct Banking Export File": the queued direct payments of one
// company, their counterparty details opened under the bank password. The
// user ticks the items to send, corrects amounts, dates and accounts
// (stored sealed again), deletes items, checks the accounts and writes the
// file: asked for first, then written on a worker thread while every
// control is off and the dialog cannot close.

#include "controls/db_cbox.h"
#include "controls/worker_thread.h"
#include "core/accounting/company.h"
#include "core/accounting/transactions_exports.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/modules/module_call.h"
#include "modules/Zelmont/writer/bank_file_writer.h"
#include "platform/dialog.h"

#include <map>
#include <optional>

class CGridCtrl;
class CWndHyperlink;
class DBPERM;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CBankingSubmitDlg : public ht::Dialog {
    Q_OBJECT

public:
    CBankingSubmitDlg(DBPERM* session, QWidget* parent);

    // List columns.
    enum Column { kName, kRef, kType, kDate, kAmount, kAccountsSet };

    CDBCBox<COMPANY>* companyBox;
    CGridCtrl* grid;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    QLineEdit* batchEdit;
    QLineEdit* customerEdit;
    QComboBox* showBox;
    QPushButton* processButton;
    QPushButton* closeButton;
    CWndHyperlink* previewLink;
    QPushButton* deleteButton;
    QComboBox* formatBox;
    CWndHyperlink* errorsLink;
    QLabel* progressText;

    void LoadItems();
    // The check's lines for the ticked rows; ticks "Accounts Set" where all is well.
    QString CheckItems();
    void OnSelectAll();
    void OnSelectNone();
    void OnViewErrors();
    void OnProcessExport();
    void OnDeleteSelected();
    void OnPreviewReport();
    // The account editors of the row double-clicked last; nothing off the rows.
    void OnItemDoubleClick(int row);
    void OnEditOwnAccount();
    void OnEditCustomerAccount();
    void OnItemEndEdit(int row, int column);

    // The item of a list row; null for none.
    const BANKINGITEM* itemOfRow(int row) const;
    bool running() const { return m_worker.running(); }

signals:
    // A writing run ended and its message was shown.
    void runFinished();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setControlsEnabled(bool enabled);
    void finishRun(ht::zelmont::BankFileWriter::Outcome outcome, const QString& message);

    DBPERM* m_session;
    CBankFieldCipher m_cipher;
    std::map<int, BANKINGITEM> m_items;
    // Each item's amount as its queue row holds it, shown again when a correction cannot be stored.
    std::map<int, QString> m_storedAmounts;
    int m_clickedRow = -1;
    std::optional<ht::BoundExport<PayTenantTransactionFn>> m_pay;
    ht::WorkerThread m_worker{this};
};

// Shows the dialog modally when the session has the bank password.
void showBankingSubmission(DBPERM* session, QWidget* parent);
