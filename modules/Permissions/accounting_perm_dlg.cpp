#include "modules/Permissions/accounting_perm_dlg.h"

#include "modules/Permissions/rights/editor_reach.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct AccountingRight {
    int id;
    const char* label;
};

// The two blocks, each in two columns, as the boxes stand.
const AccountingRight kUpperLeft[] = {{40, "Payments"},          {41, "Employees"}, {42, "Payroll Entry"},
                                      {43, "Vendors"},           {44, "Invoices"},  {45, "Print Cheques"},
                                      {46, "Chart of Accounts"}, {47, "Deposits"},  {48, "Distribute Cheques"},
                                      {49, "Purchase Orders"}};
const AccountingRight kUpperRight[] = {{50, "General Journal"},
                                       {51, "Owner Information"},
                                       {52, "Jobs"},
                                       {53, "Bank Reconciliation"},
                                       {57, "CAM"},
                                       {59, "Customers"},
                                       {60, "Sales"},
                                       {61, "Owner Invoicing"},
                                       {64, "Unpaid Invoices"}};
const AccountingRight kLowerLeft[] = {{67, "Rename Fields"},
                                      {54, "Company Defaults"},
                                      {55, "Add entry after year closed"},
                                      {56, "Add entry after period closed"},
                                      {62, "Change Period"}};
const AccountingRight kLowerRight[] = {{58, "Create New Company"},
                                       {63, "Company Information"},
                                       {65, "Accounting Settings"},
                                       {66, "Close Year"},
                                       {68, "Edit or delete existing items"}};

}  // namespace

CAccountingPermDlg::CAccountingPermDlg(const ht::permissions::RightsFlags& rights,
                                       const ht::permissions::EditorReach& reach, QWidget* parent)
    : ht::Dialog(parent), m_rights(rights)
{
    setWindowTitle(tr("Accounting Permissions"));
    auto* grid = new QGridLayout;
    const auto place = [&](const auto& column, int firstRow, int col) {
        int row = firstRow;
        for (const AccountingRight& right : column) {
            auto* check = new QCheckBox(QString::fromLatin1(right.label), this);
            check->setChecked(m_rights[size_t(right.id)] != 0);
            check->setEnabled(reach.holds(right.id));
            grid->addWidget(check, row++, col);
            m_boxes[right.id] = check;
        }
    };
    place(kUpperLeft, 0, 0);
    place(kUpperRight, 0, 1);
    place(kLowerLeft, 11, 0);
    place(kLowerRight, 11, 1);
    grid->setRowMinimumHeight(10, 12);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

QCheckBox* CAccountingPermDlg::box(int functionId) const
{
    const auto found = m_boxes.find(functionId);
    return found == m_boxes.end() ? nullptr : found->second;
}

void CAccountingPermDlg::OnOK()
{
    for (const auto& [id, check] : m_boxes)
        m_rights[size_t(id)] = check->isChecked() ? 1 : 0;
    ht::Dialog::OnOK();
}
