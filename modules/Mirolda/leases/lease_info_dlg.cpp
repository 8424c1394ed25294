/*
 * Frames the period grid with the unit's area and a choice of rate basis, and passes the work on
 * to the grid. Show takes the session, loads the area and the tenant, has the rows rebuilt and
 * runs the dialog. OK collects the rows into the grid's periods in memory, and a separate call to
 * Save writes those periods to the database. The rate basis is a setting shared by all tenants,
 * not part of the lease.
 */
#include "modules/Mirolda/leases/lease_info_dlg.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "modules/Mirolda/leases/lease_info_grid.h"
#include "platform/settings_store.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString& leaseRateTypeName()
{
    static const QString name = QStringLiteral("Rate Type");
    return name;
}

}  // namespace

CLeaseInfoDlg::CLeaseInfoDlg(QWidget* parent) : ht::Dialog(parent)
{
    setObjectName(QStringLiteral("leaseInformation"));
    setWindowTitle(tr("Lease Information"));
    grid = new CLeaseInfoGrid(this);
    grid->setObjectName(QStringLiteral("periodsGrid"));
    leaveEnterToDialog(grid);
    areaEdit = new QLineEdit(this);
    areaEdit->setObjectName(QStringLiteral("unitArea"));
    areaEdit->setReadOnly(true);
    areaEdit->setMaximumWidth(100);
    rateBox = new QComboBox(this);
    rateBox->setObjectName(QStringLiteral("rateBasis"));
    rateBox->addItems({tr("month"), tr("annum")});
    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // OK is the default button, and with auto-default off on both buttons Cancel does not take
    // over that role when it gets the focus.
    okButton->setDefault(true);
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(rateBox, &QComboBox::activated, this, &CLeaseInfoDlg::OnRateTypeChange);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Total Square Feet:"), this));
    top->addWidget(areaEdit);
    top->addStretch();
    top->addWidget(new QLabel(tr("Input rates as per"), this));
    top->addWidget(rateBox);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(620, 320);
}

int CLeaseInfoDlg::rateType()
{
    const auto stored = ht::SettingsStore::readDword(ht::SettingsStore::optionsKey(), leaseRateTypeName());
    // A missing setting, or a value other than 1, counts as per month.
    return stored && *stored == 1 ? 1 : 0;
}

void CLeaseInfoDlg::Load(int tenantId, int unitId, bool reset)
{
    tenant = tenantId;
    unit = unitId;
    // Without a session the ids are still noted, but the area, the basis and the grid's tenant
    // stay as they were.
    if (!session)
        return;
    CResultSet area = session->MakeResultSet(ht::sql("SELECT area from apts a where id=?", unit), this);
    if (CRow row = area.GetNextRow())
        unitArea = row("area").doubleVal();
    grid->SetRateType(rateType());
    grid->SetTenant(tenant, reset);
}

int CLeaseInfoDlg::Show(DBPERM* db, int tenantId, int unitId)
{
    session = db;
    Load(tenantId, unitId, true);
    // The grid needs both before its rows are built: it reads the periods through the session and
    // puts the area into each new row.
    grid->session = session;
    grid->defaultArea = unitArea;
    showPeriods();
    return DoModal();
}

void CLeaseInfoDlg::showPeriods()
{
    // The rows are made again from the periods each time the dialog opens.
    if (grid->IsWindow())
        grid->UnsubclassWindow();
    grid->Attach();
    areaEdit->setText(CNumber::toString(unitArea, 2));
    // Setting the index from code does not emit `activated`, so this does not run
    // OnRateTypeChange.
    rateBox->setCurrentIndex(rateType());
}

void CLeaseInfoDlg::OnRateTypeChange(int index)
{
    // The box lists month first and annum second, so its index is the basis itself. It is stored
    // at once, and a later Cancel does not take it back.
    grid->SetRateType(index);
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), leaseRateTypeName(), quint32(index));
}

void CLeaseInfoDlg::OnOK()
{
    // Editing ends first, because CollectRows reads the cell texts and not an open editor.
    grid->EndEditing();
    grid->CollectRows();
    ht::Dialog::OnOK();
}

bool CLeaseInfoDlg::Save() { return grid->SaveRows(); }
