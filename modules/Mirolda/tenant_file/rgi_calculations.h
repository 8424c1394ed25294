#pragma once
// "RGI Calculations": for the tenants of a property whose rent increase falls
// in a chosen month, the current rent, the household income on file, the
// property's market rent and the rent geared to that income. The user may
// correct incomes and confirm the ticked tenants: their incomes are stored and
// the new rents become their rents, all in one transaction.

#include "controls/db_cbox.h"
#include "core/property/building.h"
#include "platform/dialog.h"

class CGridCtrl;
class DBPERM;
class QComboBox;
class QPushButton;

class CRGICalculations : public ht::Dialog {
    Q_OBJECT

public:
    CRGICalculations(DBPERM* session, QWidget* parent);

    // The rent geared to `income`; with no income, the market rent `ceiling`.
    static double NewRent(double income, double ceiling);

    // The grid for the chosen property and month (empty until both are chosen).
    void LoadTenants();
    // An edit of `row`'s income recomputes its new rent at once.
    void OnIncomeEdited(int row, int column);
    // Stores the ticked tenants' incomes and makes their new rents their rents.
    void OnRentConfirmed();

    DBPERM* session;
    CDBCBox<BUILDING>* propertyBox;
    QComboBox* monthBox;
    CGridCtrl* grid;
    QPushButton* verificationButton;
    QPushButton* confirmButton;
    QPushButton* closeButton;

protected:
    bool OnInitDialog() override;
};
