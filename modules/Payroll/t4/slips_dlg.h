#pragma once
// "Create T4s": the T4 slip of one employee for one tax year. Shows the slip
// saved for the chosen employee, year, company and property, or the year's
// amounts summed from the posted pay runs; every field may be corrected and
// the slip saved. The employees whose slip of the year exists are listed red.
// "Print T4s" opens the print-and-submit run on the saved slips.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "core/people/employee.h"
#include "core/property/building.h"
#include "modules/Payroll/t4/slips_store.h"
#include "platform/dialog.h"

#include <vector>

class CCountryList;
class CParsedEdit;
class CProvince;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class CT4SlipsDlg : public ht::Dialog {
    Q_OBJECT

public:
    CT4SlipsDlg(DBPERM* session, QWidget* parent = nullptr);

    // The steps the lists' choices and the year run.
    void OnEmployeeChanged();
    void OnCompanyChanged();
    void Load();
    // Saves the slip as shown; false, told, when nothing was written.
    bool OnSaveT4();
    // The run reads the saved slips; the slip shown here stays as it is.
    void OnPrintT4s();

    CDBCBox<EMPLOYEE>* employeeBox;
    CParsedEdit* yearEdit;
    QLabel* previouslySavedLabel;
    QLineEdit* firstNameEdit;
    QLineEdit* initialEdit;
    QLineEdit* lastNameEdit;
    CParsedEdit* sinEdit;
    QLineEdit* address1Edit;
    QLineEdit* address2Edit;
    QLineEdit* cityEdit;
    CProvince* provinceBox;
    CParsedEdit* postalEdit;
    CCountryList* countryBox;
    CDBCBox<COMPANY>* companyBox;
    CDBCBox<BUILDING>* propertyBox;
    CParsedEdit* incomeEdit;
    CParsedEdit* taxEdit;
    CParsedEdit* cppEdit;
    CParsedEdit* eiEdit;
    QCheckBox* cppExemptCheck;
    QCheckBox* eiExemptCheck;
    QPushButton* saveButton;
    QPushButton* printButton;

protected:
    bool OnInitDialog() override;

private:
    // The controls the employee choice enables, the save button last.
    std::vector<QWidget*> slipControls() const;
    payroll::T4SlipSelection choice() const;
    void showSaved(const payroll::SavedT4Slip& saved);

    DBPERM* m_db;
    bool m_opened = false;  // the year's text changes run the load from the opening on
};
