#pragma once
// "Create Multiple Transactions": one transaction of a chosen code and date
// for every occupied unit of a property, with one fixed amount or a
// percentage of each tenancy's monthly charges, each posted through the
// module's own posting entry as an addition. The set is one transaction:
// every posting stands, or none does and the user is told.

#include "controls/db_cbox.h"
#include "core/accounting/code.h"
#include "core/property/building.h"
#include "platform/dialog.h"

class CParsedEdit;
class DBPERM;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class CBatchTransactionDlg : public ht::Dialog {
    Q_OBJECT

public:
    CBatchTransactionDlg(DBPERM* db, QWidget* parent);

    DBPERM* m_db;
    CDBCBox<BUILDING>* m_property;
    CDBCBox<CODE>* m_code;
    CParsedEdit* m_amount;
    QDateEdit* m_date;
    CParsedEdit* m_percent;
    QCheckBox* m_percentOfRent;
    QLineEdit* descriptionEdit;
    QPushButton* performButton;
    QPushButton* closeButton;

    // The amount edit or the percentage edit, as "% of Rent" says.
    void OnPercentOfRent();
    // "&Perform" only with both a property and a transaction type.
    void OnSelChange();
    // Posts the set ("&Perform").
    void OnOK() override;

protected:
    bool OnInitDialog() override;
};
