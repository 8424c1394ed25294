#pragma once
// "T4 Transmitter": who files the office's T4 returns, kept as office
// settings. OK refuses a transmitter number that is not two letters and six
// digits, and stores the rest only with a number the agency takes.

#include "platform/dialog.h"

class CParsedEdit;
class CProvince;
class DBPERM;
class QLineEdit;

class CT4TransmitterDlg : public ht::Dialog {
    Q_OBJECT

public:
    CT4TransmitterDlg(DBPERM* session, QWidget* parent = nullptr);

    QLineEdit* numberEdit;
    QLineEdit* nameEdit;
    QLineEdit* address1Edit;
    QLineEdit* address2Edit;
    QLineEdit* cityEdit;
    CProvince* provinceBox;
    CParsedEdit* postalEdit;
    QLineEdit* contactNameEdit;
    QLineEdit* areaCodeEdit;
    QLineEdit* phoneEdit;
    QLineEdit* extensionEdit;
    QLineEdit* emailEdit;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    DBPERM* m_db;
};
