#pragma once
// "Main Info" of the vendors view: the vendor's code, names, address,
// telephone numbers and purchase account. It shows a VENDOR and copies its
// controls back into one; it writes nothing itself. While "Same" is checked
// the name on cheque follows the display name.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"

#include <QWidget>

class CCountryList;
class CParsedEdit;
class CProvince;
class DBPERM;
class QCheckBox;
class QComboBox;
class QLineEdit;
class VENDOR;

class CVendorTab1 : public QWidget {
    Q_OBJECT

public:
    explicit CVendorTab1(QWidget* parent = nullptr);

    // Fills the country list and the purchase accounts of the session's current company.
    void SetDB(DBPERM* db);
    void SetData(const VENDOR& vendor);
    void GetData(VENDOR* vendor) const;
    void Enable(bool on);

    void OnSameChanged();
    void OnCountryChanged();

    QLineEdit* vendorIdEdit;
    QLineEdit* nameEdit;
    QCheckBox* activeCheck;
    QLineEdit* chequeNameEdit;
    QCheckBox* sameCheck;
    QLineEdit* contactEdit;
    QLineEdit* accountNumberEdit;
    QLineEdit* addressEdit;
    QLineEdit* address2Edit;
    QLineEdit* cityEdit;
    CProvince* provinceBox;
    CParsedEdit* postalEdit;
    CCountryList* countryBox;
    QLineEdit* vendorTypeEdit;
    CParsedEdit* phone1Edit;
    CParsedEdit* phone2Edit;
    CParsedEdit* faxEdit;
    QLineEdit* emailEdit;
    QLineEdit* websiteEdit;
    CDBCBox<CHARTOFACCOUNTS>* accountBox;
    QComboBox* type1099Box;  // shown, never filled

private:
    // The selected item's data, -1 when none.
    static int selectedId(const CDBList* box);

    DBPERM* m_db = nullptr;
    std::map<QString, QString> m_accountRestrictions;
};
