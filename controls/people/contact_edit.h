#pragma once
// "Contact Information": one contact's fields, its phones by type and its
// "Notes" tab (table id 21). The owner sets the contact and the read-only
// mode before exec and reads the contact back after OK.

#include "controls/people/contact_list.h"
#include "platform/dialog.h"

class CComboBoxSuper;
class CCountryList;
class CProvince;
class CNoteTabCtrl;
class CParsedEdit;
class QComboBox;
class QLineEdit;

class CContactEdit : public ht::Dialog {
    Q_OBJECT
public:
    CContactEdit(DBPERM* db, int isNew, QWidget* parent = nullptr);

    CContactInfo contact;
    int readOnly = 0;


    QLineEdit* lastNameEdit() const { return m_lastName; }
    QLineEdit* firstNameEdit() const { return m_firstName; }
    QLineEdit* emailEdit() const { return m_email; }
    QComboBox* phoneTypeCombo() const { return m_phoneType; }
    CParsedEdit* phoneEdit() const { return m_phone; }
    QComboBox* categoryCombo() const { return m_category; }
    CNoteTabCtrl* notesTabs() const { return m_notes; }
    CProvince* provinceCombo() const { return m_province; }
    CCountryList* countryCombo() const { return m_country; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QString* phoneField(int index);
    void phoneTypeChanged(int index);
    void countryChanged();

    DBPERM* m_db;
    int m_phoneIndex = 0;
    QLineEdit* m_lastName;
    QLineEdit* m_firstName;
    QLineEdit* m_email;
    QLineEdit* m_secretary;
    QLineEdit* m_description;
    QComboBox* m_category;
    QLineEdit* m_title;
    QLineEdit* m_company;
    QComboBox* m_phoneType;
    CParsedEdit* m_phone;
    QLineEdit* m_address;
    QLineEdit* m_city;
    CParsedEdit* m_postal;
    CProvince* m_province;
    CCountryList* m_country;
    CNoteTabCtrl* m_notes;
};
