#pragma once
// The employees of the current accounting company (and the shared ones),
// listed in the frame's list pane under "<Add New...>", edited one at a time:
// the personal fields here, address, pay, tax and deductions on four pages.
// Save stores the employee, its bank account and its property split in one
// transaction (EmployeeSave); a failure is told and the form keeps what was
// typed. The view follows the frame's company.

#include "core/people/employee.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class CAddressInfo;
class CFedProvInfoDlg;
class COtherDeductionsDlg;
class CParsedEdit;
class CPayInfoDlg;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class CWndHyperlink;
class QTabWidget;

class CEmployeeDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CEmployeeDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void OnSave();
    void OnDelete();
    void OnViewLedger();
    // The form and pages of the current employee: disabled for none, empty for a new one.
    void LoadForm();
    void EnableControls(bool on);

    int currentEmployee() const { return m_current; }

    QLineEdit* firstNameEdit;
    QLineEdit* middleEdit;
    QLineEdit* lastNameEdit;
    QDateEdit* birthdateEdit;
    QLineEdit* emailEdit;
    CParsedEdit* phone1Edit;
    CParsedEdit* phone2Edit;
    CParsedEdit* sinEdit;
    QLineEdit* typeEdit;
    QDateEdit* hiredEdit;
    QDateEdit* raiseEdit;
    QDateEdit* firedEdit;
    QCheckBox* activeCheck;
    QPushButton* saveButton;
    QPushButton* deleteButton;
    CWndHyperlink* ledgerLink;
    QTabWidget* tabs;
    CAddressInfo* addressPage;
    CPayInfoDlg* payPage;
    CFedProvInfoDlg* fedProvPage;
    COtherDeductionsDlg* deductionsPage;

private:
    void askForListPane();
    int company() const;

    DBPERM* m_db = nullptr;
    int m_current = 0;  // 0 none, -1 a new employee, else the employee's id
    std::map<int, EMPLOYEE> m_cache;
    std::map<QString, QString> m_restrictions;
};
