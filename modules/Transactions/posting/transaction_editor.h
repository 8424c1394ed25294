#pragma once
// The page on which one tenant transaction is entered or changed: date,
// amount, code, payment type, cheque number, notes, occupant and deposit.
// It works on its own copy of the transaction, shown in the sheet of the
// module "recurrence", and is read back by ViewTransaction once confirmed.

#include "controls/db_cbox.h"
#include "core/accounting/bank_deposit.h"
#include "core/accounting/transaction.h"
#include "core/property/recurrence_exports.h"
#include "shell/outside_exports.h"

#include <QWidget>

#include <map>
#include <vector>

class CGenJournalGrid;
class CParsedEdit;
class DBPERM;
class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimer;

class CNewTransaction : public QWidget, public ht::recurrence::RecurrencePage {
public:
    // The code id of the ledger's "Paid - Auto Assign" entry.
    static constexpr int kAutoAssign = 1073741824;

    CNewTransaction(QWidget* parent, DBPERM* session, const TRANSACTION& transaction);

    QWidget* pageWidget() override { return this; }
    bool loadPage(ht::recurrence::RecurrenceSheet* sheet) override;
    bool recurs() const override;
    void applyLater() override { m_applyFlag = 0; }
    bool applyPage() override;
    void completePage() override;

    TRANSACTION transaction;
    // Filled when the sheet is confirmed; the caller puts the posted id in.
    ht::shell::ReceiptInfo receipt;
    // A deposit reference typed that is not in the list: the caller writes
    // the deposit in the posting's transaction and gives its id to the row.
    QString newDepositNumber;
    int companyId = 0;
    // The property's default accounts, as its row holds them.
    struct PropertyAccounts {
        int bank = 0;
        int lastMonthsRent = 0;
        int rentIncome = 0;
        int rentReceivable = 0;
        int otherIncome = 0;
        int otherReceivable = 0;
    } accounts;

    // The controls, for the tests and the screenshots.
    QDateEdit* dateEdit = nullptr;
    CParsedEdit* amountEdit = nullptr;
    QComboBox* codeList = nullptr;
    QCheckBox* recurBox = nullptr;
    QComboBox* paymentTypeList = nullptr;
    QCheckBox* useDefaultsBox = nullptr;
    // The deposits the payment may go into; each row stands for its own
    // deposit, "number (date)" with its amount.
    CDBCBox<DEPOSIT>* depositList = nullptr;
    QLineEdit* chequeNumberEdit = nullptr;
    QLineEdit* notesEdit = nullptr;
    QComboBox* occupantList = nullptr;
    QCheckBox* excludeOwnerFeesBox = nullptr;
    QCheckBox* chargeTaxesBox = nullptr;
    QCheckBox* createEftBox = nullptr;
    QLabel* unitLabel = nullptr;
    QLabel* propertyLabel = nullptr;
    QLabel* balanceLabel = nullptr;
    QLabel* userLabel = nullptr;
    QLabel* dateLabel = nullptr;
    QLabel* companyLabel = nullptr;
    // The transaction's own general-ledger lines, shown while "Use
    // Accounting Defaults" is clear under integrated accounting.
    CGenJournalGrid* linesGrid = nullptr;

private:
    struct CodeEntry {
        int id = 0;
        QString name;
        int plusminus = 0;
        int systemId = 0;
    };

    const CodeEntry* selectedCode() const;
    void selectCode(int id);
    void codeChanged();
    void showForCode();
    // The deposit list for a payment code, "Charge Taxes" for a new charge.
    void showDepositOrTaxes();
    void showLines();
    bool linesShown() const;
    bool checkLines();
    void amountChanged();
    // The balance after the posting: the amount typed, and its tax row with "Charge Taxes".
    void showBalance();
    void paymentTypeChanged();
    void recurClicked();
    // The property company's deposits dated within a week of `day`, or the
    // transaction's own deposit alone when it is in one; `chosen` is selected
    // again when listed.
    void loadDeposits(const QDate& day, int chosen);
    // The deposit of the selected row; 0 when none is selected.
    int selectedDeposit();
    // A typed deposit number the company already uses: told, and the page refuses.
    bool typedDepositIsNew();
    void showRecord();
    void readControls();
    void readOnly();
    bool integrated() const;

    DBPERM* m_session;
    ht::recurrence::RecurrenceSheet* m_sheet = nullptr;
    int m_applyFlag = 1;
    std::vector<CodeEntry> m_codes;
    int m_unitId = 0;
    // The tax rate "Charge Taxes" adds for each code shown, read once per code.
    std::map<int, double> m_taxPercents;
    QTimer* m_depositTimer = nullptr;
    COleDateTime m_periodStart;
    COleDateTime m_periodEnd;
    COleDateTime m_yearStart;
};
