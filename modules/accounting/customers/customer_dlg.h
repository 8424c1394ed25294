#pragma once
// The customers that sales invoices bill, picked in the frame's list pane or
// the combo at the top: code, name, contact, account number, address, phones,
// e-mail, web site, type, active flag and the GL sales account new invoice
// lines of the customer default to. The view follows the frame's company.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/people/customer.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class CCountryList;
class CParsedEdit;
class CProvince;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CCustomerDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CCustomerDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void OnCustomerSelect();
    void OnCountryChange();
    void OnSave();
    void OnDelete();
    // The form's fields and buttons, enabled or not.
    void EnableForm(bool on);

    // The view's company as "companyid", as the customer list and new customers take it.
    const std::map<QString, QString>& companyRestrictions() const { return restrictions; }

    CDBCBox<CUSTOMER>* customerCombo;
    QPushButton* deleteButton;
    QLineEdit* codeEdit;
    QCheckBox* activeCheck;
    QLineEdit* nameEdit;
    QLineEdit* contactEdit;
    QLineEdit* accountNumberEdit;
    QLineEdit* addressEdit;
    QLineEdit* address2Edit;
    QLineEdit* cityEdit;
    CProvince* provinceBox;
    CParsedEdit* postalEdit;
    CCountryList* countryBox;
    QLineEdit* typeEdit;
    CParsedEdit* phone1Edit;
    CParsedEdit* phone2Edit;
    CParsedEdit* faxEdit;
    QLineEdit* emailEdit;
    QLineEdit* websiteEdit;
    CDBCBox<CHARTOFACCOUNTS>* accountBox;
    QPushButton* saveButton;

private:
    void askForListPane();

    DBPERM* m_db = nullptr;
    std::map<QString, QString> restrictions;
    int customerToSelect = 0;  // the customer the list selects when it is filled
};
