#pragma once
// "General Ledger Posting": the lines a posting page is about to write, shown
// before anything is posted, with the names of their properties, units,
// accounts and jobs. A page may hand the popup amounts per key before it
// opens and read back what the user typed after OK (m_amounts): the second
// row of a line carries its key in the debit cell and the entry's number in
// the credit cell, where reloading the line after an edit leaves them; the
// popup stores the typed debit (else the credit, negated) of each line whose
// key and number are both set.
// A line is given them when its recordid is a key handed in m_amounts and its
// grid_number an entry of that key's group, as the entry grids make the tax
// line of a row (recordid the row, grid_number the tax).
//
//   CGLPopupDlg popup(session, company, page);
//   popup.m_lines = page.GetGLLines();
//   if (popup.DoModal() == ht::Dialog::IDOK) ... popup.m_amounts ...

#include "core/accounting/expense_entry.h"
#include "core/accounting/expense_tax.h"
#include "platform/dialog.h"

#include <map>
#include <vector>

class CGenJournalGrid;
class DBPERM;
class QLineEdit;
class QPushButton;

class CGLPopupDlg : public ht::Dialog {
    Q_OBJECT

public:
    struct AmountGroup {
        int number = 0;
        std::map<int, EXPENSETAX> entries;
    };

    CGLPopupDlg(DBPERM* session, int company, QWidget* parent);

    // The property text of a line: "None" without a property, the property's
    // name without a unit, else "unit - property".
    static QString propertyText(const EXPENSEENTRY& line, const std::map<int, QString>& properties,
                                const std::map<int, QString>& units);

    DBPERM* m_db;  // not owned
    CGenJournalGrid* m_grid;
    std::vector<EXPENSEENTRY> m_lines;
    std::map<int, AmountGroup> m_amounts;
    QLineEdit* totalDebitEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int m_company;
};
