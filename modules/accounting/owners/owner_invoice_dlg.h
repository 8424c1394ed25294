#pragma once
// "Owner Invoicing": for one owner and a date range, what each of the owner's
// properties or units earned, the owner's share and the management fee due,
// totalled into the amount due. From here the owner's invoice is printed or
// the fee booked as a management invoice. Reads the ledger; writes nothing.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "core/accounting/owner.h"
#include "platform/dialog.h"

class CGridCtrl;
class CParsedEdit;
class CWndHyperlink;
class QCheckBox;
class QLabel;
class QPushButton;
namespace ht {
class DateEdit;
}

class COwnerInvoiceDlg : public ht::Dialog {
    Q_OBJECT

public:
    COwnerInvoiceDlg(DBPERM* session, QWidget* parent = nullptr);

    void OnCalculate();
    void OnCreateInvoice();
    void OnPrintInvoice();

    CDBCBox<OWNER>* ownerBox;
    QCheckBox* fromCheck;
    ht::DateEdit* fromEdit;
    ht::DateEdit* untilEdit;
    QPushButton* calculateButton;
    CGridCtrl* grid;
    CParsedEdit* subtotalEdit;
    CParsedEdit* feeEdit;
    QLabel* totalDueLabel;
    QPushButton* createButton;
    CWndHyperlink* printLink;
    CDBCBox<COMPANY>* companyBox;

protected:
    bool OnInitDialog() override;

private:
    DBPERM* m_db;
};
