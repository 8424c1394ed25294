#pragma once
// "Print and Submit T4s": the saved slips of a company, property and tax year
// in a grid to check, the employer's details as the return names them, and
// the run that writes the file and prints the forms of the checked slips.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "core/property/building.h"
#include "modules/Payroll/t4/t4_records.h"
#include "platform/dialog.h"

#include <QHash>

class CCountryList;
class CGridCtrl;
class CParsedEdit;
class CProvince;
class CWndHyperlink;
class DBPERM;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CPrintT4s : public ht::Dialog {
    Q_OBJECT

public:
    CPrintT4s(DBPERM* session, QWidget* parent = nullptr);

    // Set before the dialog is shown.
    void setChoice(int year, int propertyId, int companyId);

    // The grid anew for the year, company and property; check marks are lost.
    void refresh();
    // The chosen company's name and address, then the grid.
    void OnCompanyChanged();
    void selectRows(bool checked);
    // The file and the forms of the checked slips; false when the run did not go through.
    bool OnSubmit();
    void OnTransmitter();

    // Whether a run went through since the dialog opened.
    bool wentThrough() const { return m_wentThrough; }

    CParsedEdit* yearEdit;
    CDBCBox<COMPANY>* companyBox;
    CDBCBox<BUILDING>* propertyBox;
    QLineEdit* name1Edit;
    QLineEdit* name2Edit;
    QLineEdit* name3Edit;
    QLineEdit* businessNumberEdit;
    QLineEdit* address1Edit;
    QLineEdit* address2Edit;
    QLineEdit* cityEdit;
    CProvince* provinceBox;
    CParsedEdit* postalEdit;
    CCountryList* countryBox;
    QLineEdit* contactNameEdit;
    CParsedEdit* phoneEdit;
    CGridCtrl* grid;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    QCheckBox* submittedCheck;
    QCheckBox* employerPagesCheck;
    QPushButton* transmitterButton;
    QPushButton* submitButton;

protected:
    bool OnInitDialog() override;

private:
    payroll::T4SUMMARY employer() const;

    DBPERM* m_db;
    int m_year = 0;
    int m_propertyId = -1;
    int m_companyId = -1;
    QHash<int, payroll::T4SLIP> m_slips;  // by employee id
    bool m_wentThrough = false;
};
