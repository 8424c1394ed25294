#pragma once
// "Prompt Payment Discount": for one property and one month, the tenants on
// the prompt-payment discount who did not earn it, and the reversal of the
// discount for those the user ticks (a charge posted through "Transactions"
// and the month marked on the tenancy, all in one transaction).

#include "controls/db_cbox.h"
#include "core/property/building.h"
#include "platform/dialog.h"

class CGridCtrl;
class CWndHyperlink;
class DBPERM;
class QPushButton;
namespace ht {
class DateEdit;
}

class CPromptPaymentDlg : public ht::Dialog {
    Q_OBJECT

public:
    CPromptPaymentDlg(DBPERM* session, QWidget* parent);

    // The grid for the selected property and the picker's month.
    void OnBuildingChanged();
    // Ticks (or clears) every row that can still be reversed.
    void selectRows(bool ticked);
    // Reverses the discount for the ticked rows.
    void OnReverse();

    DBPERM* session;
    CGridCtrl* grid;
    CDBCBox<BUILDING>* propertyBox;
    ht::DateEdit* monthPicker;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    QPushButton* reverseButton;

protected:
    bool OnInitDialog() override;

private:
    bool canReverse(int row) const;
};
