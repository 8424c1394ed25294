#pragma once
// "Create Invoices": bills many owners in one run. For a company and a
// period it lists every active owner of the company's properties with the
// period's figures; the run then invoices the ticked owners' management fees
// from the manager vendor, pays them and, when asked, writes each owner's
// disbursement cheque (OWNER::CreateBatchInvoices, one transaction). The run
// goes on a worker thread over a copy of the list; the dialog stays open and
// unchanged until it has ended, and tells its outcome after the commit.

#include "controls/db_cbox.h"
#include "controls/worker_thread.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/company.h"
#include "core/accounting/owner.h"
#include "core/people/vendor.h"
#include "platform/dialog.h"

class CGridCtrl;
class CWndHyperlink;
class QCheckBox;
class QLabel;
class QPushButton;
namespace ht {
class DateEdit;
}

class CBatchOwnerInvoice : public ht::Dialog {
    Q_OBJECT

public:
    enum Column { OwnerColumn, IncomeColumn, PrepaidColumn, ExpenseColumn, FeeColumn, NetColumn, LastColumn };

    CBatchOwnerInvoice(DBPERM* session, QWidget* parent = nullptr);

    void OnCompanyChanged();
    void OnCalculate();
    void OnCreate();
    enum class Selection { All, Unbilled, None };
    void select(Selection which);

    bool running() const { return m_worker.running(); }
    // The listed owners by id; their selected flags say whom the run bills.
    const OwnerBatchList& batch() const { return m_batch; }

    CDBCBox<COMPANY>* companyBox;
    CDBCBox<VENDOR>* vendorBox;
    QCheckBox* fromCheck;
    ht::DateEdit* fromEdit;
    ht::DateEdit* untilEdit;
    QPushButton* calculateButton;
    CGridCtrl* grid;
    QCheckBox* chequeCheck;
    QLabel* equityLabel;
    CDBCBox<CHARTOFACCOUNTS>* equityBox;
    QCheckBox* skipIdleCheck;
    ht::DateEdit* invoiceDateEdit;
    CDBCBox<CHARTOFACCOUNTS>* expenseBox;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectUnbilledLink;
    CWndHyperlink* selectNoneLink;
    QLabel* progressLabel;
    QPushButton* createButton;
    QPushButton* cancelButton;

signals:
    // The run has ended and its outcome has been told.
    void runFinished();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    struct Outcome {
        int firstNumber = -1;
        bool cheques = false;  // the owners' cheques were asked for
        OWNER::BatchRunReport report;
    };
    // Why a run billed nobody: no fee owed, no account marked for the fee, no cheques.
    QString nothingBilledText(int companyId, bool chequesAsked) const;
    void setRunning(bool on);
    void finishRun(const Outcome& outcome);
    void OnCheckChanged(int row);

    DBPERM* m_db;
    int m_companyId;
    // The company whose owners the grid lists; -1 before the first Calculate.
    int m_listedCompany = -1;
    OwnerBatchList m_batch;
    ht::WorkerThread m_worker{this};
};
