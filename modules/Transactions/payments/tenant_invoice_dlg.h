#pragma once
// "Tenant Invoicing": the current tenants of one property with charges on no
// invoice yet, the charges of the selected tenant, and one numbered invoice
// per ticked tenant, written in one transaction and printed after it. A saved
// invoice can be reopened, re-dated, edited, printed or deleted.

#include "controls/db_cbox.h"
#include "controls/hyper_link.h"
#include "core/accounting/company.h"
#include "core/property/building.h"
#include "modules/Transactions/payments/tenant_invoice_store.h"
#include "platform/dialog.h"

#include <map>

class CGridCtrl;
class DBPERM;
class QAction;
class QDateEdit;
class QLabel;
class QPushButton;
class QToolBar;

// A link of the dialog: its click goes to the dialog.
class InvoicingLink : public ht::HyperLink {
    Q_OBJECT

public:
    InvoicingLink(const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void OnClicked() override { emit clicked(); }
};

class CTenantInvoicingDlg : public ht::Dialog {
    Q_OBJECT

public:
    enum TenantColumn { kUse, kUnit, kName, kBalance, kInvoice, kPrint };
    enum LineColumn { kLineUse, kLineDate, kLineCode, kLineAmount, kLineDescription };

    CTenantInvoicingDlg(DBPERM* session, QWidget* parent = nullptr);

    QToolBar* toolBar;
    QAction* newAction;
    QAction* saveAction;
    QAction* openAction;
    QAction* printAction;
    QAction* deleteAction;
    CDBCBox<BUILDING>* propertyBox;
    QLabel* companyLabel;
    CDBCBox<COMPANY>* companyBox;
    CGridCtrl* tenantGrid;
    CGridCtrl* lineGrid;
    QDateEdit* invoiceDate;
    QDateEdit* dueDate;
    InvoicingLink* selectAllTenants;
    InvoicingLink* selectNoTenants;
    InvoicingLink* selectAllLines;
    InvoicingLink* selectNoLines;
    InvoicingLink* reprintLink;
    QPushButton* createButton;
    QPushButton* closeButton;

    // The handlers of the controls and commands.
    void OnPropertyChanged();
    void OnSelectCompany();
    // Saves the set and prints what is marked for printing; false when
    // nothing was saved (the set stays on screen).
    bool CreateInvoices();
    void OnNewSet();
    void OnOpenInvoice();
    void OnPrintInvoice();
    void OnReprintBatch();
    void OnDeleteInvoice();
    void OnInvoiceDateChange();
    void ShowTenantLines(int row);
    void OnTenantCheck(int row, int column);
    void OnLineEdited(int row);
    void SelectTenants(bool use);
    void SelectLines(bool use);

    void LoadCandidates();
    void LoadInvoice(int invoice);

    int currentInvoice() const { return m_currentInvoice; }
    const tenant_invoicing::TenantSet& tenants() const { return m_tenants; }
    const QString& batchInvoices() const { return m_batchInvoices; }

protected:
    bool OnInitDialog() override;

private:
    enum class SaveAnswer { Saved, NotSaved, Cancelled };
    // "Would you like to save the current invoices?" and a save on Yes.
    SaveAnswer askToSave();
    void FillTenantGrid();
    void UpdateInvoiceTotal(int tenant);
    void ResetSet();
    void sizeLineGrid();
    int tenantRow(int tenant) const;
    // Prints through the reports module; false when it could not be bound (the loader told why).
    bool print(const QString& ids);

    DBPERM* m_pDB;
    std::map<QString, QString> m_restrictions;
    tenant_invoicing::TenantSet m_tenants;
    int m_currentInvoice = -1;
    int m_property = 0;  // the property the set on screen belongs to
    QString m_batchInvoices;
    bool m_filling = false;
    bool m_byCompany = false;  // the company list is shown and restricts the properties
};
