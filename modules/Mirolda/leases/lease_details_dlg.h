#pragma once
// "Advanced Lease Details": the other charges of one lease period, one row
// per charge type with the amount the period carries. The caller fills
// `charges`, runs the dialog and, after OK, reads them back in the same order.

#include "modules/Mirolda/leases/lease_info_grid.h"
#include "platform/dialog.h"

#include <vector>

class CGridCtrl;
class QPushButton;
class QShowEvent;

class CLeaseDetailsDlg : public ht::Dialog {
    Q_OBJECT

public:
    explicit CLeaseDetailsDlg(QWidget* parent = nullptr);

    std::vector<LEASECHARGE> charges;

    CGridCtrl* grid = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    bool OnInitDialog() override;
    // The rows into `charges`: name and charge list id as shown, the amount typed (0 for no number).
    void OnOK() override;
    // The columns take the grid's width once it has one: when first shown.
    void showEvent(QShowEvent* event) override;

private:
    bool m_fitted = false;
};
