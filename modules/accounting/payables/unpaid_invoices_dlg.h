#pragma once
// Outstanding Invoices: the unpaid vendor invoices of the user's company,
// oldest first by the date that matters for payment (the discount date while
// the discount is open, else the due date), filtered by a due-date range and
// a text. A double click opens the invoice, "Pay" the payment page for its
// vendor; the row is read again when the view has the focus back. The ticked
// invoices are paid in one run ("&Pay Selected"): the view closes once the
// run stood, and keeps its ticks when it was refused or failed.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "modules/accounting/payables/batch_payment.h"
#include "modules/accounting/payables/unpaid_invoices_list.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class CGridCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace accounting {
class PageLink;
}
namespace ht {
class DateEdit;
}

class CUnpaidInvoicesDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    enum Column { kDueDate, kDiscountDate, kDiscountAmount, kReference, kAmount, kVendor, kPay };

    explicit CUnpaidInvoicesDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    // -1 loads the whole list again; an invoice's id reads that invoice's row again.
    void LoadInvoices(int invoice);
    // "&Pay Selected".
    void PaySelected();
    void SetAllTicks(bool ticked);
    // Back from an invoice or payment page opened from the list.
    void OnSetFocus();

    // The row of the invoice; -1 when it is not listed.
    int rowOf(int invoice) const;
    // The ticked rows as the run takes them, top to bottom.
    std::vector<accounting::BatchInvoice> tickedInvoices() const;

    QCheckBox* fromCheck;
    ht::DateEdit* fromEdit;
    QCheckBox* toCheck;
    ht::DateEdit* toEdit;
    QLineEdit* textEdit;
    QPushButton* findButton;
    QPushButton* clearButton;
    CGridCtrl* grid;
    accounting::PageLink* selectAllLink;
    accounting::PageLink* selectNoneLink;
    ht::DateEdit* chequeDateEdit;
    QCheckBox* invoiceDatesCheck;
    QCheckBox* eftCheck;
    CDBCBox<CHARTOFACCOUNTS>* accountBox;
    QComboBox* groupingBox;
    QPushButton* payButton;
    QPushButton* cancelButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRow(int row, const accounting::UnpaidInvoice& invoice);
    accounting::UnpaidFilter filter() const;
    void openInvoice(int row);
    void openPayment(int invoice);
    void askForListPane();

    DBPERM* m_db = nullptr;
    bool m_cash = false;
    int m_lastOpened = -1;
};
