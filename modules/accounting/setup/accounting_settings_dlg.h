#pragma once
// "Set Accounting Settings": the office-wide switches of the accounting
// (integration and its start, posting dates, the property field of posting
// pages, the properties accounting screens list, cheque printing and the
// default payment kind of tenant payments). Read from the session's settings
// when it opens; OK writes all twelve at once, or nothing (told, the dialog
// stays). "Print Void" prints a test cheque in the style chosen, stored or not.

#include "platform/dialog.h"

#include <QString>
#include <map>

class DBPERM;
class QCheckBox;
class QComboBox;
class QPushButton;
namespace ht {
class DateEdit;
}

class CAccountingSettingsDlg : public ht::Dialog {
    Q_OBJECT

public:
    CAccountingSettingsDlg(DBPERM* db, QWidget* parent = nullptr);

    // The twelve options as the controls show them, by name.
    std::map<QString, QString> shownSettings() const;

    QCheckBox* integratedCheck;
    ht::DateEdit* startDate;
    QCheckBox* postingPeriodCheck;
    QCheckBox* resetBuildingCheck;
    QCheckBox* warnOnNoneCheck;
    QComboBox* chequeStyleList;
    QComboBox* signatureList;
    QComboBox* payTypeList;
    QPushButton* printVoidButton;
    QComboBox* buildingsList;
    QCheckBox* chequeAddressCheck;
    QCheckBox* asoCheck;
    QCheckBox* grayBoxCheck;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QString setting(const char* name) const;
    void loadChequeStyles();
    void OnIntegrated();
    void OnPrintVoid();

    DBPERM* m_db;
};
