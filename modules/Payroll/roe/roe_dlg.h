#pragma once
// "Record of Employment": writes the record of employment file of one
// terminated employee, with the insurable hours and earnings of the pay
// periods of the employee's last year. Writes nothing to the database.

#include "controls/db_cbox.h"
#include "core/people/employee.h"
#include "modules/Payroll/roe/roe_document.h"
#include "platform/dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class CROEDlg : public ht::Dialog {
    Q_OBJECT

public:
    CROEDlg(DBPERM* session, QWidget* parent = nullptr);

    // Loads the chosen employee's pay periods; an employee without a
    // termination date is told and leaves Create disabled and no pay periods.
    void OnEmployeeChanged();
    // Asks for the file and writes it; false when nothing was written.
    bool OnCreate();

    const payroll::RoePayPeriods& payPeriods() const { return m_pay; }

    CDBCBox<EMPLOYEE>* employeeBox;
    QComboBox* returnBox;
    QComboBox* reasonBox;
    QLineEdit* businessNumberEdit;
    QLineEdit* contactFirstNameEdit;
    QLineEdit* contactLastNameEdit;
    QLineEdit* areaCodeEdit;
    QLineEdit* phoneEdit;
    QLineEdit* extensionEdit;
    QLineEdit* totalHoursEdit;
    QLineEdit* totalPayEdit;
    QPushButton* createButton;

protected:
    bool OnInitDialog() override;

private:
    void showPay();

    DBPERM* m_db;
    payroll::RoePayPeriods m_pay;
};
