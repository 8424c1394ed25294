#pragma once
// "Add/Remove Inventory": how many items come into stock or leave it, on
// which day and for which company. Works on its caller's four values, which
// stay as they were on Cancel. The number takes digits only.

#include "controls/db_cbox.h"
#include "core/accounting/company.h"
#include "platform/dialog.h"
#include "platform/ole_date_time.h"

class QDateEdit;
class QLineEdit;
class QRadioButton;

class CInventoryAdd : public ht::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 3011;

    CInventoryAdd(DBPERM* session, QWidget* parent, int* number, COleDateTime* date, int* removal, int* company);

    QDateEdit* dateEdit;
    QLineEdit* numberEdit;
    QRadioButton* addRadio;
    QRadioButton* removeRadio;
    CDBCBox<COMPANY> companyCombo;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    DBPERM* m_db;  // not owned
    int* m_number;
    COleDateTime* m_date;
    int* m_removal;
    int* m_company;
};
