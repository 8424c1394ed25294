/*
 * Shows a list of charges in a two-column grid and turns the rows back into that list on OK.
 * OnInitDialog fills the grid from `charges`, so these must be set before the dialog runs, and
 * OnOK rebuilds the vector from the cells. In between, the edits live in the grid alone, so Cancel
 * leaves `charges` as the caller gave them.
 */
#include "modules/Mirolda/leases/lease_details_dlg.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "core/text/number.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

CLeaseDetailsDlg::CLeaseDetailsDlg(QWidget* parent) : ht::Dialog(parent)
{
    setObjectName(QStringLiteral("leaseDetails"));
    setWindowTitle(tr("Advanced Lease Details"));
    grid = new CGridCtrl(this);
    grid->setObjectName(QStringLiteral("chargesGrid"));
    grid->Attach();
    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(450, 260);
}

bool CLeaseDetailsDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    grid->SetEditable(true);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->SetCompareFunction(CGridCtrl::pfnCellTextCompare);
    grid->InsertColumn(tr("Charge"), Qt::AlignCenter);
    grid->InsertColumn(tr("Amount"), Qt::AlignCenter);
    grid->SetFixedRowCount(1);
    for (const LEASECHARGE& charge : charges) {
        const int row = grid->InsertRow(charge.name);
        grid->SetItemText(row, 1, ht::moneyText(charge.amount));
        // Adds the read-only flag to the state the cell already has, so the name stays fixed and
        // the amount beside it can be edited.
        grid->SetItemState(row, 0, grid->GetItemState(row, 0) | gridkit::GVIS_READONLY);
        // The id is not shown; it travels as the name cell's item data, from where OnOK reads it
        // back.
        grid->SetItemData(row, 0, charge.id);
    }
    grid->AutoSizeColumn(0);
    grid->Refresh();
    return true;
}

void CLeaseDetailsDlg::showEvent(QShowEvent* event)
{
    ht::Dialog::showEvent(event);
    if (m_fitted)
        return;
    // Only the first show fits the columns; a later one leaves the widths as they are.
    m_fitted = true;
    grid->ExpandColumnsToFit();
    grid->Refresh();
}

void CLeaseDetailsDlg::OnOK()
{
    charges.clear();
    // Row 0 is the heading, so the charges start at row 1.
    for (int row = 1; row < grid->GetRowCount(); ++row)
        charges.push_back(LEASECHARGE{grid->GetItemText(row, 0), int(grid->GetItemData(row, 0)),
                                      CNumber::parseDouble(grid->GetItemText(row, 1))});
    ht::Dialog::OnOK();
}
