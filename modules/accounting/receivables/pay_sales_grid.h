#pragma once
// The deposit page's receipt grid: the company's sales still owing and those
// the deposit being edited already holds, one row each, where the user types
// what was received or ticks "Paid". It gives the page the total received,
// the receipts (PAYSALES, which the deposit takes to mark its sales paid) and
// the deposit's ledger lines, each receipt laid over what is open of its sale
// per property and unit.
//
//   CPaySales grid(session, companyId);
//   grid.Attach();
//   grid.SetData(depositId);  // -1 or 0: a new deposit
//   connect(&grid, &CPaySales::propertyChosen, page, &Page::showProperty);

#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/expense_entry.h"
#include "core/accounting/paysales.h"
#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <functional>
#include <map>
#include <vector>

class DBPERM;

class CPaySales : public CGridCtrl {
    Q_OBJECT

public:
    // Columns; each keeps a number besides its text (in brackets).
    enum Column {
        kInvoice = 0,      // item number (the sale's ID)
        kDate = 1,         // (receivables account)
        kCustomer = 2,     // (unit)
        kAmountDue = 3,    // (property)
        kDescription = 4,  // (sales type)
        kAmount = 5,       // received (the tenant payments' part, in cents)
        kPaid = 6,
    };

    // Opens a sale on double click: a distributed cheque in its page, else the sales invoice page.
    using SaleOpener = std::function<void(DBPERM* session, QWidget* parent, int saleId, bool cheque)>;

    CPaySales(DBPERM* db, int company, QWidget* parent = nullptr);
    explicit CPaySales(QWidget* parent = nullptr);

    void SetCompany(int company) { companyId = company; }
    int company() const { return companyId; }
    // Lists the sales for deposit `deposit` (0 or less: a new deposit).
    void SetData(int deposit);
    // Empties the rows; the sales read stay until the next SetData.
    void Reset();
    // The deposit's lines for the receipts, amounts positive (received).
    virtual std::vector<EXPENSEENTRY> GetExpenseEntry();
    // The receipts: a row with an amount due and an amount, and a row of a
    // sale the deposit held whose amount the user took back to 0.
    virtual std::vector<PAYSALES> GetPaySales();
    // No row, or every amount 0.
    virtual bool IsEmpty();
    // Clears the paid mark of the sales whose rows are not ticked; not used by
    // the deposit page, whose deposit does it in its own save. The deposit id
    // and the two dates are not used.
    bool WriteData(int deposit, const COleDateTime& date, const COleDateTime& period);
    // The sum of the amounts.
    double total() const;
    // The one property of the rows with an amount; -1 when they differ or none names one.
    int propertyConsensus() const;
    int dataRows() const { return GetRowCount() - 1; }
    const std::map<int, PAYSALES>& records() const { return rowRecords; }
    void setSaleOpener(SaleOpener opener) { m_opener = std::move(opener); }
    // The sale opened by double click (0: none); the rows are read again when the focus comes back.
    int saleToReopen() const { return reopenPending; }

    void UnsubclassWindow() override;

signals:
    // After every cell edit.
    void propertyChosen(int property);
    // Around a sale opened by double click: false before, true after.
    void openingSale(bool done);

protected:
    void PreSubclassWindow() override;
    bool OnNotify(gridkit::GridNotify& notify, qintptr* result) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void SetProperties();
    void OnGridEndEdit(int row, int column);
    void OnPaidChanged(int row);
    void OnGridDblClick(int row, int column);
    void readSplits(bool cashBasis, const ht::SqlFragment& ids);

    DBPERM* m_db = nullptr;
    int companyId = 0;
    int depositId = -1;                  // the deposit SetData listed
    int reopenPending = 0;               // see saleToReopen()
    std::map<int, PAYSALES> rowRecords;  // by sale ID
    bool m_filling = false;              // a tick the grid sets itself
    SaleOpener m_opener;
};
