#pragma once
// The bank details of one of the company's bank accounts: the bank's name
// and address, the numbers cheques print in MICR and online banking needs,
// the current cheque number, a required reserve and a line printed under the
// company name. Edits its own copy (m_bankInfo); the opener copies its value
// in before and takes it back after OK. Nothing is checked or written here:
// the chart of accounts stores the details with the account. "Print Void"
// prints a test cheque in the office's stored cheque style.

#include "core/people/bank_info.h"
#include "platform/dialog.h"

class CCountryList;
class CParsedEdit;
class CProvince;
class DBPERM;
class QLineEdit;
class QPushButton;
class QValidator;

class CBankInfoDlg : public ht::Dialog {
    Q_OBJECT

public:
    CBankInfoDlg(DBPERM* db, QWidget* parent = nullptr);

    BANKINFO m_bankInfo;

    QLineEdit* nameEdit;
    QLineEdit* addressEdit;
    QLineEdit* cityEdit;
    CProvince* provinceList;
    CCountryList* countryList;
    CParsedEdit* postalEdit;
    QLineEdit* institutionEdit;
    QLineEdit* branchEdit;
    QLineEdit* accountEdit;
    CParsedEdit* chequeEdit;
    CParsedEdit* reserveEdit;
    QLineEdit* chequeTextEdit;
    QPushButton* printVoidButton;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnCountryChanged();
    // The stored style, not one chosen in the settings and not yet saved.
    void OnPrintVoid();
    // Canadian postal codes for Canada, else up to ten digits (also without a country).
    void setPostalType();

    DBPERM* m_db;
    QValidator* m_postalDigits = nullptr;
};
