#pragma once
// The bank reconciliation: one bank statement matched against the ledger of
// one bank account. The account's open items stand in two tick lists,
// deposits and credits above, cheques and debits below; the user ticks what
// the statement shows, enters its date, its ending balance and up to three
// adjustments (service charges, interest, a bank error) and watches the
// cleared balance and the difference. "&Reconcile" finishes the statement;
// "&Do Later" keeps the ticks and adjustments for that date.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "modules/accounting/reconciliation/reconcile_tick.h"
#include "platform/ole_date_time.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>
#include <vector>

struct ViewClass;
class CParsedEdit;
class CReconcileGrid;
class QCheckBox;
class QLabel;
class QPushButton;
namespace ht {
class DateEdit;
class HyperLink;
}  // namespace ht

class CReconcileDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CReconcileDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    // Reads both lists again for the account and date (every item with "Show
    // all items"), with the work kept for that date; `keepTicks` puts the
    // user's ticks back afterwards.
    void RefreshItems(bool keepTicks);
    // The ticked rows of both lists, deposits first; `write` also keeps them
    // with the adjustments for the picker's date. False when the keeping failed.
    bool SaveProgress(bool write, std::vector<accounting::ReconcileTick>* ticked = nullptr);
    void SetAllTicks(bool ticked);
    void ViewPreviousReconciliation();
    // The focused list reads the row of its current cell again: what a
    // document opened from it changed shows when the view is back.
    void OnSetParentList();
    // "&Reconcile": finishes the statement (ReconcileFinish); a refusal
    // moves the focus to the box it names; the view closes once it stood.
    void OnOK();
    // "&Do Later", and Escape: keeps the work and closes.
    void OnCancel();

    // What the view shows, read back as numbers.
    int companyId() const;
    int bankAccountId();
    COleDateTime statementDate() const;
    accounting::ReconcileAdjustments adjustments();
    double difference() const;

    QLabel* companyLine;
    QLabel* lastReconciliationLine;
    ht::HyperLink* previousLink;
    CDBCBox<CHARTOFACCOUNTS>* accountBox;
    ht::DateEdit* dateEdit;
    QCheckBox* showAllCheck;
    CParsedEdit* serviceEdit;
    CDBCBox<CHARTOFACCOUNTS>* serviceAccountBox;
    CParsedEdit* interestEdit;
    CDBCBox<CHARTOFACCOUNTS>* interestAccountBox;
    CParsedEdit* errorEdit;
    CDBCBox<CHARTOFACCOUNTS>* errorAccountBox;
    CReconcileGrid* depositsGrid;
    CReconcileGrid* chequesGrid;
    ht::HyperLink* selectAllLink;
    ht::HyperLink* selectNoneLink;
    CParsedEdit* endingEdit;
    QLabel* startingValue;
    QLabel* depositCount;
    QLabel* depositTotal;
    QLabel* chequeCount;
    QLabel* chequeTotal;
    QLabel* interestValue;
    QLabel* chargesValue;
    QLabel* clearedValue;
    QLabel* differenceValue;
    QPushButton* reconcileButton;
    QPushButton* laterButton;
    QPushButton* refreshButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showTotals(CReconcileGrid* grid);
    void showSummary();
    void showAccountState(const COleDateTime& date);
    void showAdjustments(const accounting::ReconcileAdjustments& kept);

    DBPERM* m_db = nullptr;
    std::map<QString, QString> restrictions;
};
