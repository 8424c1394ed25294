#pragma once
// "Create Invoice": books the management fees that owner invoicing computed
// as one vendor invoice from the manager vendor (ManagerInvoice). The total
// shown only drives the GST estimate beside it; the lines carry the fees.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/people/vendor.h"
#include "modules/accounting/owners/manager_invoice.h"
#include "platform/dialog.h"

#include <vector>

class CParsedEdit;
class QLineEdit;
class QPushButton;
namespace ht {
class DateEdit;
}

class CCreateManagerInvoice : public ht::Dialog {
    Q_OBJECT

public:
    explicit CCreateManagerInvoice(QWidget* parent = nullptr);

    // Set by the opener before DoModal.
    DBPERM* session = nullptr;
    int companyId = 0;
    QString total;
    std::vector<BUILDING_INVOICE> lines;

    CDBCBox<VENDOR>* vendorBox;
    CParsedEdit* totalEdit;
    QLineEdit* gstEdit;
    ht::DateEdit* dateEdit;
    CDBCBox<CHARTOFACCOUNTS>* accountBox;
    QPushButton* createButton;
    QPushButton* cancelButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void showGst();

    std::map<QString, QString> m_restrictions;
};
