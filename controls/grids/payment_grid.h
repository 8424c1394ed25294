#pragma once
// The payments made to payees against properties and units within a date
// range, one row per payment with the sum of its ledger lines; read-only. A
// double click opens the payment in the accounting module's payment editor.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/grids/my_payment.h"

#include <vector>

class DBPERM;

class CPaymentGrid : public CGridCtrl {
    Q_OBJECT

public:
    explicit CPaymentGrid(DBPERM* session, QWidget* parent = nullptr);

    void SetDB(DBPERM* session) { m_db = session; }

    // Loads the payments from the filter's date to `to`, narrowed by the
    // filter's property (not -1 or 0), payee, unit, payment id and paying
    // account (each unless -1); shows them when the grid exists.
    void SetData(const PAYMENT& filter, const COleDateTime& to);
    void ShowData();
    // The payment of the focus row in its editor.
    void OnEdit();

    const std::vector<MYPAYMENT>& Payments() const { return m_payments; }

protected:
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;

private:
    void SetProperties();

    DBPERM* m_db;
    std::vector<MYPAYMENT> m_payments;
};
