#pragma once
// The split of one tenant payment over the tenant's outstanding charges: the
// automatic split, or the amounts the user sets line by line, which must add
// up to the payment.

#include "core/accounting/transactions_exports.h"
#include "platform/dialog.h"
#include "platform/ole_date_time.h"

#include <list>

class CGridCtrl;
class DBPERM;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CSplitPaymentDlg : public ht::Dialog {
    Q_OBJECT

public:
    CSplitPaymentDlg(DBPERM* db, QWidget* parent);

    // Set by the caller before the dialog runs: the lines so far (may be
    // empty), the tenant, the payment's date and its total. On OK `lines`
    // holds the lines to post, or nothing when the split is left automatic.
    std::list<SPLITLINE> lines;
    int tenantId = 0;
    COleDateTime date;
    double paymentTotal = 0.0;

    QLineEdit* totalEdit;
    QCheckBox* splitAutomatically;
    CGridCtrl* grid;  // one row per line: "Charge", "Owing", "Paid"
    QLineEdit* remainingEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void OnSplitAutomatically();
    void OnGridEndEdit();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillGrid();

    DBPERM* m_db;
};
