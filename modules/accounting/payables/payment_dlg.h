#pragma once
// The payment page ("Payments"): one payment out of a bank or card account of
// an accounting company to a vendor, a tenant or an owner, applied to the
// vendor's open invoices (tab "Apply to Invoices") or to free expense lines
// (tab "Apply to Expenses"). The page sits in the sheet of the module
// "recurrence", which asks it whether it recurs and is told when its "Recur"
// box changes.
//
// The payee, its property and unit are the page's payee panel
// (payment_payee_panel). The stored payment, the payee's texts, the payee
// change and the ledger lines are widget-free pieces (payment_load,
// payment_payee, payee_change, payment_lines); the page reads its controls
// into them.

#include "core/accounting/company.h"
#include "core/accounting/expense_entry.h"
#include "core/property/recurrence_exports.h"
#include "modules/accounting/payables/payment_payee_panel.h"
#include "modules/accounting/payables/payee_bank_info.h"
#include "platform/ole_date_time.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>
#include <vector>

class APT;
class BUILDING;
class CAccountingGrid;
class CHARTOFACCOUNTS;
class COMPANY;
class CPayInvoice;
class ColouredPanel;
class CParsedEdit;
class DBPERM;
class OWNER;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class VENDOR;
template <class T>
class CDBCBox;
namespace ht {
class DateEdit;
}
namespace accounting {
class PaymentCommands;
}

class CPayment : public QWidget, public ht::ViewInterface, public ht::recurrence::RecurrencePage {
    Q_OBJECT

public:
    static constexpr int kInvoicesTab = 0;
    static constexpr int kExpensesTab = 1;
    static constexpr int kShowGL = 32787;
    using PayeeKind = accounting::PaymentPayeePanel::Kind;
    using enum accounting::PaymentPayeePanel::Kind;

    CPayment(DBPERM* db, QWidget* parent, int building, int unit);
    ~CPayment() override;

    // Set by the builder before the page is loaded.
    void setPaymentId(int id) { m_paymentId = id; }
    void setRecurring(bool recurring) { m_recurring = recurring; }
    void setInitialVendor(int vendor) { m_initialVendor = vendor; }
    int paymentId() const { return m_paymentId; }
    bool isRecurring() const { return m_recurring; }
    int initialVendor() const { return m_initialVendor; }
    int companyId() const;

    // The recurrence sheet's page.
    QWidget* pageWidget() override { return this; }
    bool loadPage(ht::recurrence::RecurrenceSheet* sheet) override;
    bool recurs() const override { return OnQueryRecur(); }
    void applyLater() override {}
    bool applyPage() override { return true; }
    void completePage() override {}
    bool mayClose() override;

    // The host's commands.
    bool OnCommand(int id) override;
    bool isCommandEnabled(int id) const override;
    // While the invoice grid opens an invoice, closing is refused without a question.
    int queryClose() override { return promptOnCancel && mayClose() ? 0 : 1; }
    int FillList(QTreeWidget* list) override;

    // Fills the page once; false when it closed itself (no company).
    bool OnInitDialog();
    // Shows the stored payment (or template) `id`.
    void LoadPayment(int id);
    // Checks, asks and writes the page's payment: true when it stood.
    // `interactive` false (copies) goes on past the questions whose No only a
    // user's save obeys.
    bool SavePayment(bool interactive);
    // Whether the payment may be posted or deleted at its date: the posting
    // month typed is read into m_period, then the date is held against the
    // company's current period and year, refused or asked by the user's
    // rights. A refusal puts the focus where the user can mend it.
    bool CheckPostingPeriod();
    void Reset();
    void SetCompany(int id);
    void ApplyCompany();
    void OnUnitChanged() { payeePanel->OnUnitChanged(); }
    void OnSetActive();
    bool OnQueryRecur() const;

    void OnCompanyChanged();
    void OnAccountChanged();
    // The paying account's balance in the company up to the payment's date.
    void OnBankBalance();
    void OnTaxChanged();
    void OnDateChanged();
    void OnAdvanceCheque();
    void OnVoided();
    void OnRecur();
    void OnPayeeKindChanged() { payeePanel->OnPayeeKindChanged(); }
    void OnPayeeChanged() { payeePanel->OnPayeeChanged(); }
    void OnVendorCodeChanged() { payeePanel->OnVendorCodeChanged(); }
    void OnPropertyChanged() { payeePanel->OnPropertyChanged(); }
    void OnCancelPage();
    // The paid invoices' one property (-1: none, or they differ) becomes the payment's.
    void OnInvoiceProperty(int property);
    // Shows tab 0 (invoices) or 1 (expenses) with its grid.
    void selectTab(int tab);
    void UpdateTotalAmount();
    // What a save of the page would post, from both grids.
    std::vector<EXPENSEENTRY> MakePaymentLines();
    void ShowGLEntries();

    // A "Direct" payment (typed, or the list's entry 0 chosen) needs the
    // payee's bank details: looked up, or offered to be entered. Declined, the
    // payment is no longer "Direct".
    accounting::PayeeBankInfo::Outcome SetPayeeBankInfo();
    const BANKINFO& payeeBank() const { return m_payeeBank.bank(); }

    // The chosen payee's id (a tenant by its tenant id); 0 none.
    int chosenPayee() const { return payeePanel->chosenPayee(); }

    ColouredPanel* chequePanel = nullptr;
    ColouredPanel* payeeBox = nullptr;
    ColouredPanel* accountPanel = nullptr;
    CDBCBox<COMPANY>* companyCombo = nullptr;
    accounting::PaymentPayeePanel* payeePanel = nullptr;
    // The payee panel's controls, named on the page as well.
    QComboBox* payeeKindCombo = nullptr;
    QStackedWidget* payeeLists = nullptr;
    CDBCBox<VENDOR>* vendorCombo = nullptr;
    CDBCBox<APT>* tenantUnitCombo = nullptr;
    CDBCBox<OWNER>* ownerCombo = nullptr;
    QLineEdit* vendorCodeEdit = nullptr;
    QLineEdit* nameEdit = nullptr;
    QPlainTextEdit* addressEdit = nullptr;
    QLabel* balanceLabel = nullptr;
    CDBCBox<BUILDING>* propertyCombo = nullptr;
    CDBCBox<APT>* unitCombo = nullptr;

    QComboBox* chequeCombo = nullptr;
    QCheckBox* advanceCheck = nullptr;
    ht::DateEdit* dateEdit = nullptr;
    QLabel* periodLabel = nullptr;
    CParsedEdit* periodEdit = nullptr;
    QTabBar* tabs = nullptr;
    QStackedWidget* grids = nullptr;
    CPayInvoice* invoiceGrid = nullptr;
    CAccountingGrid* expenseGrid = nullptr;
    CDBCBox<CHARTOFACCOUNTS>* accountCombo = nullptr;
    QLabel* accountNameLabel = nullptr;
    QPushButton* bankBalanceButton = nullptr;
    QLabel* bankBalanceLabel = nullptr;
    QComboBox* taxCombo = nullptr;
    QLineEdit* memoEdit = nullptr;
    QCheckBox* voidedCheck = nullptr;
    QLabel* voidedStamp = nullptr;
    ht::DateEdit* voidDateEdit = nullptr;
    QPushButton* recreateButton = nullptr;
    QLabel* printedLabel = nullptr;
    QCheckBox* recurCheck = nullptr;
    QPushButton* copyLink = nullptr;
    QLineEdit* amountEdit = nullptr;
    QPushButton* saveNewButton = nullptr;
    QPushButton* saveCloseButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class accounting::PaymentCommands;  // the save and the commands work on the page's state

    void buildControls();
    void fillTaxList();
    void takePayee(const QString& memo, const VENDOR* vendor);
    void clearPayee();
    void updateSaveButtons();
    void setSaveButtons(bool payee);
    void clearPaymentMarks();
    void endPage(ht::recurrence::RecurrenceSheet::Button button);
    void tell(const QString& text);
    COleDateTime pageDate() const;

    DBPERM* m_db;
    ht::recurrence::RecurrenceSheet* m_sheet = nullptr;
    COMPANY m_company;
    std::map<QString, QString> m_restrictions;
    int m_paymentId = 0;
    int m_initialVendor = 0;
    int m_initialProperty = 0;
    int m_initialUnit = 0;
    bool m_recurring = false;
    bool m_periodTyped = false;
    // The posting month: stored with the payment shown, or as CheckPostingPeriod
    // last read it; none on a new page. A template's save writes it.
    COleDateTime m_period = ht::nullDate();
    bool m_settingPeriod = false;
    bool m_propertyFromInvoices = false;  // the property is being set from the paid invoices
    int m_printed = 0;
    int m_reconciled = 0;
    COleDateTime m_reconcileDate = ht::nullDate();
    bool m_lockedPayee = false;  // a saved payment or one for a given vendor
    bool m_initialised = false;
    bool m_closed = false;
    bool promptOnCancel = true;  // false while the invoice grid opens an invoice
    QString m_savedState;  // what the page held when it was last loaded, saved or cleared
    accounting::PayeeBankInfo m_payeeBank{m_db};
};
