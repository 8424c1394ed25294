/*
 * Lets the user divide one payment over a tenant's charges by hand, or leave the division to the
 * automatic split. The payment's total, date and tenant, and the list of split lines, must be set
 * before the dialog is initialised, since the grid is filled from them then. From there the grid
 * holds the edited amounts, and the list takes them back only when OK accepts them. An empty list
 * on closing with OK stands for the automatic split, a filled one for the user's own.
 */
#include "modules/Transactions/payments/split_payment_dlg.h"

#include "controls/gridkit/grid_ctrl.h"
#include "core/text/number.h"
#include "modules/Transactions/payments/pay_charges.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <vector>

namespace {

// Half a cent, the tolerance for amounts held as doubles: 33.33 + 33.33 + 33.34 counts as 100.00,
// while a total one cent off does not.
constexpr double kSplitCent = 0.005;
constexpr int kOwingColumn = 1;
constexpr int kPaidColumn = 2;

QString twoPlaces(double amount) { return ht::moneyText(amount); }

}  // namespace

// Builds and connects the widgets only; nothing of the payment is read until OnInitDialog.
CSplitPaymentDlg::CSplitPaymentDlg(DBPERM* db, QWidget* parent) : ht::Dialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("CSplitPaymentDlg"));
    setWindowTitle(tr("Split Payment"));
    totalEdit = new QLineEdit(this);
    totalEdit->setReadOnly(true);
    splitAutomatically = new QCheckBox(tr("Split Automatically"), this);
    grid = new CGridCtrl(this);
    grid->setMinimumSize(520, 165);
    remainingEdit = new QLineEdit(this);
    remainingEdit->setReadOnly(true);
    okButton = new QPushButton(tr("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    for (QLineEdit* edit : {totalEdit, remainingEdit}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(90);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Payment Total"), this), 0, 0, Qt::AlignRight);
    layout->addWidget(totalEdit, 0, 1, Qt::AlignLeft);
    layout->addWidget(splitAutomatically, 1, 0, 1, 2);
    layout->addWidget(grid, 2, 0, 1, 4);
    layout->addWidget(new QLabel(tr("Amount Remaining"), this), 3, 0, Qt::AlignRight);
    layout->addWidget(remainingEdit, 3, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons, 3, 3, Qt::AlignRight);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);

    connect(splitAutomatically, &QCheckBox::clicked, this, [this] { OnSplitAutomatically(); });
    connect(grid, &CGridCtrl::notification, this, [this](gridkit::GridNotify& notify, qintptr* result) {
        if (notify.code != gridkit::GVN_ENDLABELEDIT)
            return;
        OnGridEndEdit();
        *result = 0;
    });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CSplitPaymentDlg::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    grid->SetFixedRowCount(1);
    for (const QString& heading : {tr("Charge"), tr("Owing"), tr("Paid")})
        grid->InsertColumn(heading, int(Qt::AlignCenter));
    grid->SetHeaderSort(true);
    grid->SetEditable(true);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    grid->SetRowResize(true);
    grid->SetColumnResize(true);
    grid->SetHandleTabKey(true);
    totalEdit->setText(twoPlaces(paymentTotal));
    remainingEdit->setText(twoPlaces(0.0));
    // An empty list means no split was handed in, so the automatic one is preselected. The test
    // has to come before FillGrid, which fills an empty list.
    if (lines.empty())
        splitAutomatically->setChecked(true);
    // setChecked does not emit clicked, so the grid's state is brought in line with the box by
    // this call.
    OnSplitAutomatically();
    FillGrid();
    return true;
}

// Only hides and locks the grid: its amounts stay, and unticking the box shows them again as they
// were.
void CSplitPaymentDlg::OnSplitAutomatically()
{
    const bool automatic = splitAutomatically->isChecked();
    grid->setEnabled(!automatic);
    grid->setVisible(!automatic);
    grid->SetEditable(!automatic);
}

void CSplitPaymentDlg::FillGrid()
{
    SPLITLINE taxLine;
    // Fills the list only when it is empty; a split handed in keeps its amounts and 0 comes back.
    double remaining = AutoSplitPayment(m_db, tenantId, date, paymentTotal, &taxLine, &lines);
    int index = 0;
    for (SPLITLINE& line : lines) {
        if (line.prov_tax == 1 && taxLine.prov_tax == 1)
            line = taxLine;
        if (std::abs(remaining) > kSplitCent && line.code == 1 && line.name == QLatin1String("Rent")) {
            line.paid += remaining;
            remaining = 0.0;
        }
        const int row = grid->InsertRow(line.name);
        // The row keeps its line when the grid is sorted.
        grid->SetItemData(row, 0, index++);
        grid->SetItemText(row, kOwingColumn, twoPlaces(line.owed));
        grid->SetItemText(row, kPaidColumn, twoPlaces(line.paid));
        for (const int column : {kOwingColumn, kPaidColumn})
            grid->SetItemFormat(row, column, int(Qt::AlignRight | Qt::AlignVCenter));
        grid->SetItemState(row, 0, gridkit::GVIS_READONLY);
        grid->SetItemState(row, kOwingColumn, gridkit::GVIS_READONLY);
    }
    grid->AutoSizeColumns();
}

void CSplitPaymentDlg::OnGridEndEdit()
{
    double paid = 0.0;
    for (int row = 1; row < grid->GetRowCount(); ++row)
        paid += CNumber::parseDouble(grid->GetItemText(row, kPaidColumn));
    remainingEdit->setText(twoPlaces(paymentTotal - paid));
}

void CSplitPaymentDlg::OnOK()
{
    // payTenantTransactionInScope takes an empty list as the order to split by itself. It counts
    // charges up to the payment's date only, so its pieces can differ from the lines listed here.
    if (splitAutomatically->isChecked()) {
        // The caller works the automatic split out again when it needs it.
        lines.clear();
        EndDialog(IDOK);
        return;
    }
    // The amounts go into a copy that can be indexed, so a refused total leaves the list untouched
    // while the dialog stays open.
    std::vector<SPLITLINE> paired(lines.begin(), lines.end());
    double total = 0.0;
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        // Sorting moves rows but not their stored index: if row 1 now carries index 2, its amount
        // goes to the third line.
        const qintptr index = grid->GetItemData(row, 0);
        if (index < 0 || size_t(index) >= paired.size())
            continue;
        paired[size_t(index)].paid = CNumber::parseDouble(grid->GetItemText(row, kPaidColumn));
        total += paired[size_t(index)].paid;
    }
    if (std::abs(paymentTotal - total) > kSplitCent) {
        ht::PromptService::show(tr("The amount to be split on the payment is %1, and the total assigned is %2. Please "
                                   "correct this, or select 'Split Automatically' to continue.")
                                    .arg(twoPlaces(paymentTotal), twoPlaces(total)),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    // Lines paid 0 stay in the list; the posting skips them.
    lines.assign(paired.begin(), paired.end());
    EndDialog(IDOK);
}
