#pragma once
// The accounting defaults of one property: the general-ledger accounts of the
// property's accounting company for rents, other income and receivables,
// parking, commercial rent, last month's rent, rent credit, bank and eleven
// custom accounts (the fifth the CAM charges). The caller hands in the ids
// and takes them back on OK; the dialog writes nothing.

#include "controls/db_cbox.h"
#include "core/accounting/chart_of_accounts.h"
#include "platform/dialog.h"

#include <QString>

#include <vector>

class CWndHyperlink;
class QLabel;

class CBuildAccountingDefaults : public ht::Dialog {
    Q_OBJECT

public:
    CBuildAccountingDefaults(DBPERM* db, QWidget* parent);

    DBPERM* m_pDB;
    int companyId = 0;
    // Held ids, named after the property's columns.
    int rentrecid = 0;
    int otherrecid = 0;
    int vacancylossid = 0;
    int lmracctid = 0;
    int rentincomeid = 0;
    int otherincomeid = 0;
    int bankid = 0;
    int rentcreditid = 0;
    int lmrcreditid = 0;
    int parkingincomeid = 0;
    int commercial_rent_income = 0;
    int prepaidrentid = 0;
    int nsfid = 0;
    int prop_custom[11] = {};  // prop_custom1 to prop_custom11
    int use_building_defaults = 0;

    // One account box with the id it edits, and its caption.
    struct AccountBox {
        CDBCBox<CHARTOFACCOUNTS>* box;
        int* held;
        QLabel* caption;
    };
    std::vector<AccountBox> boxes;
    CWndHyperlink* editCustomFields;

    // Reads the custom captions into their labels.
    void LoadCustomLabels();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnEditCustomFields();
    std::map<int, QLabel*> m_customCaptions;  // by custom account
};
