#pragma once
// "Delete Multiple Transactions": every ledger row of one code dated on one
// day, in one property or in all, deleted through the posting engine's own
// delete on a worker thread. The whole set is one transaction: it is removed
// together or not at all, and locked rows are kept and counted. The worker's
// progress and its closing message reach the dialog queued on the UI thread,
// the message only once the transaction has ended.

#include "controls/db_cbox.h"
#include "core/accounting/code.h"
#include "core/property/building.h"
#include "controls/worker_thread.h"
#include "platform/dialog.h"

class DBPERM;
class QDateEdit;
class QLabel;
class QPushButton;

class CDeleteMulDlg : public ht::Dialog {
    Q_OBJECT

public:
    CDeleteMulDlg(DBPERM* db, QWidget* parent);

    // How a run ended: committed or not, rows removed and locked rows kept.
    struct Outcome {
        bool committed = false;
        int removed = 0;
        int locked = 0;
    };

    DBPERM* m_db;
    CDBCBox<BUILDING>* m_property;
    CDBCBox<CODE>* m_code;
    QDateEdit* m_date;
    QPushButton* performButton;
    QPushButton* closeButton;
    QLabel* progressText;

    // The worker is deleting; the dialog refuses to close meanwhile.
    bool running() const { return m_worker.running(); }

    // Confirms and starts the worker ("&Perform").
    void OnOK() override;

signals:
    // A run ended and its message was shown.
    void runFinished();

protected:
    bool OnInitDialog() override;
    // "&Close", Escape and the close box.
    void OnCancel() override;

private:
    void showProgress(int done, int count);
    void finishRun(const Outcome& outcome);

    ht::WorkerThread m_worker{this};
};
