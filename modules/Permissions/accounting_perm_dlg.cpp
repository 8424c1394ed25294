/*
 * Shows one check box per accounting right and works on its own copy of the flags. The constructor
 * fills the boxes from that copy and keeps them by function id; OnOK writes them back into it. The
 * caller reads the outcome through rights(), which after Cancel still holds the flags passed in.
 */
#include "modules/Permissions/accounting_perm_dlg.h"

#include "core/db/function_rights.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The two blocks, each in two columns, as the boxes stand: FunctionIDs.
const int kUpperLeft[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
// The four arrays together name each id from 40 to 68 once. An id listed twice would leave its
// first box out of m_boxes, and OnOK would ignore it.
const int kUpperRight[] = {50, 51, 52, 53, 57, 59, 60, 61, 64};
const int kLowerLeft[] = {67, 54, 55, 56, 62};
const int kLowerRight[] = {58, 63, 65, 66, 68};

}  // namespace

CAccountingPermDlg::CAccountingPermDlg(const ht::permissions::RightsFlags& rights, QWidget* parent)
    : ht::Dialog(parent), m_rights(rights)
{
    setWindowTitle(tr("Accounting Permissions"));
    auto* grid = new QGridLayout;
    const auto place = [&](const auto& column, int firstRow, int col) {
        int row = firstRow;
        for (const int id : column) {
            auto* check = new QCheckBox(ht::functionRightName(id), this);
            // The function id is itself the index into the flags.
            check->setChecked(m_rights[size_t(id)] != 0);
            grid->addWidget(check, row++, col);
            m_boxes[id] = check;
        }
    };
    place(kUpperLeft, 0, 0);
    place(kUpperRight, 0, 1);
    place(kLowerLeft, 11, 0);
    place(kLowerRight, 11, 1);
    // The upper block fills rows 0 to 9 and the lower starts at 11, so the empty row 10 forms the
    // gap. An eleventh box in an upper column would land in it.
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
    // Null for an id that has no box here.
    return found == m_boxes.end() ? nullptr : found->second;
}

void CAccountingPermDlg::OnOK()
{
    // Flags without a box keep the value they came with.
    for (const auto& [id, check] : m_boxes)
        m_rights[size_t(id)] = check->isChecked() ? 1 : 0;
    ht::Dialog::OnOK();
}
