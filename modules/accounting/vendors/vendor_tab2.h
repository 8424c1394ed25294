#pragma once
// "Other Info" of the vendors view: payment terms, discount, the tax the
// vendor's invoices recover, direct deposits, the WSIB expiry, the vendor's
// recent monthly payments ("Payment Summary") and its bank account. The bank
// account is read from the database on the first "Bank Info" of a showing,
// deciphered under the user's bank password, and handed to the view's save;
// without the password nothing is read or kept.

#include "core/people/bank_info.h"
#include "modules/accounting/vendors/vendor_save.h"

#include <QWidget>

class CParsedEdit;
class DBPERM;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class VENDOR;

namespace ht {
class DateEdit;
}

namespace accounting {
class MonthlyBars;
}

class CVendorTab2 : public QWidget {
    Q_OBJECT

public:
    explicit CVendorTab2(QWidget* parent = nullptr);

    void SetDB(DBPERM* db) { m_db = db; }
    void SetData(const VENDOR& vendor);
    void GetData(VENDOR* vendor) const;
    void Enable(bool on);
    void OnBankInfo();

    // The vendor last shown, and its bank account as the save writes it
    // (id -1: not read in this showing, nothing to write).
    int vendorShown() const { return m_vendorId; }
    const BANKINFO& bank() const { return m_bank; }
    // After the vendor's write, inside its transaction: stores the bank
    // account when it was read or edited in this showing (nothing when its id
    // is -1), the holder's name as typed and the bank's numbers enciphered
    // under the user's bank password. KeyChanged when another client changed
    // the password since it was given.
    VendorSave::Outcome SaveBankInfo(VENDOR vendor);

    QRadioButton* dayOfMonthRadio;
    QRadioButton* daysRadio;
    QRadioButton* endOfMonthRadio;
    CParsedEdit* dueEdit;
    QLabel* dueLabel;
    CParsedEdit* discountDaysEdit;
    CParsedEdit* discountEdit;
    QComboBox* taxBox;
    QCheckBox* directDepositCheck;
    QCheckBox* wsibCheck;
    ht::DateEdit* wsibEdit;
    accounting::MonthlyBars* paymentChart;
    QPushButton* bankButton;

private:
    void onTerms(int type);
    void fillChart(int vendorId);
    void fillTaxes(int province, int taxId);
    // False when a stored field does not open under the password: nothing is shown.
    bool readBank(const QString& password);

    DBPERM* m_db = nullptr;
    BANKINFO m_bank;
    int m_vendorId = 0;
};
