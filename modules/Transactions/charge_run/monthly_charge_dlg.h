#pragma once
// "Monthly Charges": the user picks properties and a charge date, and a
// worker thread posts the month's charges to them as one transaction. The
// questions come first, on the UI thread; the worker locks the properties,
// checks that no one charged them since they were shown, runs the passes
// and commits, or writes nothing. Its status texts and its end reach the
// dialog queued on the UI thread; the user is told only once it has ended.

#include "controls/modeless_dialog.h"
#include "controls/worker_thread.h"
#include "modules/Transactions/charge_run/charge_passes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class DBPERM;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// How a run ended.
struct ChargeRunOutcome {
    bool committed = false;
    int units = 0;
    // Properties whose last charge differed from what the user confirmed:
    // the run stopped there and wrote nothing.
    QStringList changed;
    // Due items the run left due because they call a module, and the item
    // whose posting failed (the run then wrote nothing): their descriptions.
    QStringList heldItems;
    QString failedItem;
    // The account a line of the run would have lacked, named (the run then wrote nothing).
    QString refusal;
};

// How a pass over the future items went; `ok` false once an item failed.
struct FutureItemsOutcome {
    bool ok = true;
    QStringList held;
    QString failed;
};

// Claims and runs the future items of `types` ("2,3") due by the run's charge
// date in each of the run's properties. With a `parent` (the UI thread) the
// items' modules may open windows under it and a failed item does not stop
// the others. Without one (the worker, inside the run's transaction) an item
// that calls a module stays due and is named in `held`, and the first item
// that fails ends the pass, named in `failed`.
FutureItemsOutcome RunFutureItems(CHARGERUNPARAM* run, const QString& types, QWidget* parent = nullptr);

// The run on the calling thread, in one transaction: locks the run's
// property rows, compares each one's last charge (ISO date, empty for none)
// with `confirmed`, then the passes, the due scheduled charge changes and
// cheques, and the closing statements in order.
ChargeRunOutcome MonthlyChargeThread(CHARGERUNPARAM* run, const std::map<int, QString>& confirmed);

// For tests only, which stop a run between its steps to kill it, cut its
// connection or fail it there: `hook` hears, on the worker and inside the
// transaction, the name of each step done ("prepaid rents", "rent", ...);
// the last, "last charge", comes just before the commit. Empty in the program.
void setChargeRunTestHook(std::function<void(const char* step)> hook);

class CMonthlyCharge : public CModelessDialog {
    Q_OBJECT

public:
    CMonthlyCharge(DBPERM* db, QWidget* parent, int selectBuildingID);

    DBPERM* m_db;
    CHARGERUNPARAM m_run;
    // The account-slot CASE text every charge pass writes its lines with.
    ht::SqlFragment m_accountCase = chargeAccountCase();
    int m_selectBuildingID;
    QTreeWidget* m_propertyList;
    QCheckBox* selectAllBox;
    QDateEdit* m_chargeDate;
    QCheckBox* m_printRentRolls;
    QLineEdit* statusText;
    QPushButton* goButton;
    QPushButton* closeButton;
    QLabel* m_previewLink;

    bool running() const { return m_worker.running(); }
    // Asks about properties charged on or after the date, then starts the worker.
    void OnGo();
    void LoadProperties();
    // Previews the rent rolls of the selected properties; writes nothing.
    void OnPreviewRentRolls();

signals:
    // A run ended and the user was told.
    void runFinished();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void UpdateGoButton();
    void OnSelectAll();
    void showStatus(const QString& text);
    // The selected rows' property ids in list order.
    QString selectedIds(const QString& separator) const;
    void finishRun(const ChargeRunOutcome& outcome);
    // "Perform Future Items?"; false for No.
    bool askFutureItems(const QDate& chargeDate);

    // Each listed property's last charge as loaded (ISO, empty for none).
    std::map<int, QString> m_shown;
    // "Print Rent Rolls" as it was when the run started.
    bool m_printRentRollsAtGo = false;
    ht::WorkerThread m_worker{this};
};
