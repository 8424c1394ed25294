#pragma once
// "Canada Revenue Agency Remittance": what the current company owes the tax
// agency for its payroll over a period (for one property or all of them),
// recorded as a payable invoice to the agency's vendor. The sums follow the
// dates and the property half a second after the last change.

#include "controls/db_cbox.h"
#include "core/people/vendor.h"
#include "core/property/building.h"
#include "modules/Payroll/remittance/remittance_sums.h"
#include "platform/dialog.h"

#include <QTimer>

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ht {
class DateEdit;
}

class CRevenueCanadaDlg : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int kRecalculateDelayMs = 500;

    CRevenueCanadaDlg(DBPERM* session, QWidget* parent = nullptr);

    // Whether the dialog may open: a current company with both expense
    // accounts set; otherwise tells why. The export asks before it shows it.
    bool CheckCompany();

    void Recalculate();
    void AssignInvoiceNumber();
    // Both saves write one invoice with the totals last shown; Save and New
    // then tells and stays, Save and Close closes. False when nothing was saved.
    bool OnSaveAndNew();
    bool OnSaveAndClose();

    const payroll::RemittanceTotals& totals() const { return m_totals; }
    int calculations() const { return m_calculations; }
    // Told when the sums cannot be read, and again when Save is tried then.
    static QString unreadTotalsMessage();

    QLabel* companyLabel;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<VENDOR>* vendorBox;
    QCheckBox* fromCheck;
    ht::DateEdit* fromEdit;
    ht::DateEdit* untilEdit;
    QLineEdit* cppCollectedEdit;
    QLineEdit* eiCollectedEdit;
    QLineEdit* totalCppEdit;
    QLineEdit* totalEiEdit;
    QLineEdit* federalEdit;
    QLineEdit* provincialEdit;
    QLineEdit* totalOwedEdit;
    QLineEdit* numberEdit;
    QCheckBox* assignCheck;
    ht::DateEdit* invoiceDateEdit;
    QPushButton* saveNewButton;
    QPushButton* saveCloseButton;
    QTimer recalculateTimer;

protected:
    bool OnInitDialog() override;
    // OK, which Enter presses, is "Save and Close".
    void OnOK() override;

private:
    bool save();
    void scheduleRecalculation();

    DBPERM* m_db;
    std::map<QString, QString> m_restrictions;  // companyid: the current accounting company
    int m_companyId = -1;
    payroll::RemittanceAccounts m_accounts;
    payroll::RemittanceTotals m_totals;
    bool m_totalsRead = false;  // false: the sums could not be read, nothing is owed that Save could write
    int m_calculations = 0;
};
