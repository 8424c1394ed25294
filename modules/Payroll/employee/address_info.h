/*
 * Declares a page that edits the address part of an EMPLOYEE owned by the caller, and needs a
 * session from SetDB before Load can list the provinces.
 */
#pragma once
// The employee's address page.

#include <QWidget>

class CCountryList;
class CParsedEdit;
class CProvince;
class DBPERM;
class EMPLOYEE;
class QLineEdit;

class CAddressInfo : public QWidget {
    Q_OBJECT

public:
    explicit CAddressInfo(QWidget* parent = nullptr);

    void SetDB(DBPERM* db);
    void Load(const EMPLOYEE& employee);
    void Store(EMPLOYEE& employee) const;

    QLineEdit* address1Edit;
    QLineEdit* address2Edit;
    QLineEdit* cityEdit;
    CProvince* provinceBox;
    CParsedEdit* postalEdit;
    CCountryList* countryBox;

private:
    void OnCountryChanged();
    // The selected country's provinces, their short forms sorted.
    void fillProvinces();

    // Null until SetDB; fillProvinces leaves the list alone while it is.
    DBPERM* m_db = nullptr;
};
