#pragma once
// "GST/HST Calculation": for one company, one property (or all of them, or
// none) and a date range, the GST/HST collected and paid and the net owed;
// "Create Payment" writes the remittance as an invoice to the tax
// authority's vendor (GstRemittance), which refuses when the amounts changed
// since they were shown.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "core/people/vendor.h"
#include "core/property/building.h"
#include "modules/accounting/tax/gst_remittance.h"
#include "platform/dialog.h"

#include <map>

class CWndHyperlink;
class QCheckBox;
class QLineEdit;
class QPushButton;
namespace ht {
class DateEdit;
}

class CGSTCalcDlg : public ht::Dialog {
    Q_OBJECT

public:
    CGSTCalcDlg(DBPERM* session, QWidget* parent = nullptr);

    void OnCompanyChanged();
    void Recalculate();
    void AssignInvoiceNumber();
    void OnCreatePayment();
    void OnPreviewReport();

    // The period the dialog shows: company, property choice and dates.
    accounting::GstPeriod period() const;

    CDBCBox<COMPANY>* companyBox;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<VENDOR>* vendorBox;
    ht::DateEdit* fromEdit;
    ht::DateEdit* toEdit;
    ht::DateEdit* invoiceDateEdit;
    ht::DateEdit* dueDateEdit;
    QLineEdit* totalEdit;
    QLineEdit* numberEdit;
    QCheckBox* assignCheck;
    CWndHyperlink* previewLink;
    QPushButton* createButton;

protected:
    bool OnInitDialog() override;

private:
    DBPERM* m_db;
    std::map<QString, QString> m_restrictions;  // companyid: the session's current company
    accounting::GstRemittance m_remittance;
    qint64 m_shownNetCents = 0;
};
