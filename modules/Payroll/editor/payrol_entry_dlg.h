#pragma once
// "Payroll Entry": one pay run of one employee, entered, looked at, changed,
// printed as a cheque or deleted. Choosing an employee fills in the pay
// defaults; while "Use Defaults" is checked the taxes come from the outside
// calculator 200 ms after the last change of an amount, otherwise they are
// typed and the cheque shows the net the posting will pay.

#include "controls/db_cbox.h"
#include "controls/modeless_dialog.h"
#include "controls/record_tool_bar.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/people/employee.h"
#include "modules/Payroll/payroll_default_accounts.h"
#include "modules/Payroll/payroll_entry.h"

#include <QString>
#include <QTimer>

#include <map>
#include <utility>
#include <vector>

class CParsedEdit;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
namespace ht {
class DateEdit;
}

class CPayrolEntryDlg : public CModelessDialog {
    Q_OBJECT

public:
    static constexpr int kCalculationDelayMs = 200;

    CPayrolEntryDlg(DBPERM* session, QWidget* parent = nullptr);
    ~CPayrolEntryDlg() override;

    // The payment whose pay run the window opens on (0: a new entry); set
    // before the window opens.
    int m_nEntryNumber = 0;

    // The cheque; 0 when nothing was saved (told why). A window opened on a
    // payment closes after a save.
    int SaveEntry();
    // Clears the editor for a new entry; the dates stay.
    void NewEntry();
    // The pay run of payment `paymentId`; a payment without one is told and
    // leaves a new entry.
    void LoadEntry(int paymentId);

    void OnEmployeeSelected();
    void UpdateTotals();
    // The taxes and the net from the calculator; a calculator that gives
    // none is told and changes nothing.
    void CalculateDeductions();
    void OnUseDefaults();
    void OnSplitProperties();
    void OnSave();
    void OnNewEntry();
    void OnOpenEntry();
    void OnPrintMenu();
    void OnPrintCheque();
    void OnDeleteEntry();

    // The entry as the fields show it, and the entry as loaded or last saved.
    const CPayrollEntry& entry() const { return m_entry; }
    const CPayrollEntry& snapshot() const { return m_snapshot; }
    // The payroll_entry row being edited; 0 for a new entry.
    int entryNumber() const { return m_nEntryNumber; }
    const std::map<int, double>& split() const { return m_split; }
    bool calculationPending() const { return m_calculationTimer.isActive(); }
    bool onePayment() const { return m_onePayment; }

    // New, Save, Open, Print and Delete.
    ht::RecordToolBar tools;
    QMenu* printMenu;
    QAction* printChequeAction;

    QLabel* companyLabel;
    CDBCBox<EMPLOYEE>* employeeBox;
    QPlainTextEdit* payToEdit;
    QLineEdit* chequeEdit;
    ht::DateEdit* dateEdit;
    QLineEdit* netEdit;
    CDBCBox<CHARTOFACCOUNTS>* cashAccountBox;
    QLineEdit* lastPaymentEdit;
    ht::DateEdit* periodEndEdit;

    CParsedEdit* salaryEdit;
    CParsedEdit* salary2Edit;
    CParsedEdit* salary3Edit;
    CParsedEdit* salary4Edit;
    CParsedEdit* regHoursEdit;
    CParsedEdit* overtimeHoursEdit;
    CParsedEdit* taxBenefitsEdit;
    QLineEdit* grossEdit;
    std::vector<CParsedEdit*> deductionEdits;
    CParsedEdit* fedTaxesEdit;
    CParsedEdit* provTaxesEdit;
    CParsedEdit* eiEdit;
    CParsedEdit* cppEdit;
    CParsedEdit* rrspEdit;
    CParsedEdit* mbonEdit;
    CParsedEdit* prescribedEdit;
    CParsedEdit* childcareEdit;
    CParsedEdit* addTaxEdit;
    CParsedEdit* labFedEdit;
    CParsedEdit* labProvEdit;
    CParsedEdit* fedMedicalEdit;
    CParsedEdit* alimonyEdit;
    CParsedEdit* unionDuesEdit;
    CParsedEdit* cppYtdEdit;
    CParsedEdit* eiYtdEdit;
    QCheckBox* holidayHoursCheck;
    CParsedEdit* vacationHoursEdit;
    QCheckBox* holidayPayCheck;
    CParsedEdit* vacationPayEdit;
    QLineEdit* hoursAvailableEdit;
    QLineEdit* payAvailableEdit;
    QCheckBox* statHolidayCheck;
    CParsedEdit* statHolidayEdit;
    QCheckBox* useDefaultsCheck;
    QPushButton* splitButton;
    QPushButton* saveButton;
    QPushButton* closeButton;
    // The captions a database may rename: salaries 2 to 4, deductions 1 to 5.
    std::vector<QLabel*> renamableCaptions;

protected:
    bool OnInitDialog() override;
    // Close: asks to save an entry in progress; stays open when it is kept.
    void OnCancel() override;
    // Enter: as Close.
    void OnOK() override;

private:
    enum class Prompted { Cancelled, Kept, Cleared };
    // "Would you like to save...?" for an entry in progress; Kept when the
    // user cancelled or the save failed, so nothing typed is lost.
    Prompted SavePrompt();
    bool employeeSelected() const;
    // The company the editor opened on: its employees, cash accounts and
    // defaults are listed, so its pay goes there even when the user picks
    // another company while the editor stays open.
    int company() const;
    // Fields to the entry; false when one holds no number.
    bool readFields();
    // The entry to the fields, and the totals once.
    void showEntry();
    void showPayTo();
    void applyLabels();
    void enableHolidayEdits();
    void refreshEmployees();

    DBPERM* m_pDB;
    std::map<QString, QString> m_restrictions;
    CPayrollEntry m_entry;
    CPayrollEntry m_snapshot;
    payroll::PayrollDefaultAccounts m_defaults;
    std::map<int, double> m_split;
    bool m_onePayment = false;
    bool m_showing = false;  // the fields are being filled: no totals meanwhile
    QTimer m_calculationTimer;
    // The calculator gave the deductions of the figures shown: with "Use
    // Defaults" checked a pay is saved only then.
    bool m_deductionsCalculated = false;
    // Each amount edit with the entry's field it shows.
    std::vector<std::pair<CParsedEdit*, double CPayrollEntry::*>> m_amountFields;
};
