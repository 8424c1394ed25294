#pragma once
// The vendor invoice's grid of purchase-order lines: the vendor's lines still
// open and those this invoice already bills, each with what is left to bill
// of that very line and its "Closed" tick, in front of the accounting grid's
// own columns. What the user types is what this invoice bills of the line;
// the ticks go back to the order lines after the invoice is written.

#include "controls/entry/accounting_grid.h"

class CPurchaseGrid : public CAccountingGrid {
    Q_OBJECT

public:
    enum OrderColumn { kOrderLine = 0, kAmountDue = 1, kClosed = 2 };
    static constexpr int kOffset = 3;

    CPurchaseGrid(DBPERM* db, int company, QWidget* parent = nullptr);

    void SetProperties() override;
    int InsertNewRow() override;
    bool OnGridEndEdit(gridkit::GridNotify& notify, qintptr* result) override;
    // The base's lines, without the order lines' closed flags.
    std::vector<EXPENSEENTRY> GetExpenseEntry() override;

    // Loads the vendor's order lines of the grid's company for invoice
    // `invoice` (0 for a new one). The third argument is not used.
    void SetOrderLines(int invoice, int vendor, int unused = 0);
    // Writes every row's "Closed" tick to its order line, in the caller's
    // transaction when one is open; false when the statement failed. No rows:
    // nothing is run.
    bool UpdateClosedLines();
    // The one property of the lines that bill something; -1 for none or mixed.
    int propertyConsensus() const;

signals:
    // After each cell edit: the property the invoice should show (propertyConsensus).
    void propertyChosen(int property);
};
