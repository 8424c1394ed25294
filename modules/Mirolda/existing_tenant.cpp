/*
 * Prepares the unit selection page for tenants already in place and, on Next, hands the chosen
 * property and unit to the sheet, which does the loading.
 */
#include "modules/Mirolda/existing_tenant.h"

#include "modules/Mirolda/tenant_sheet_link.h"

CExistingTenant::CExistingTenant(QWidget* parent)
    : CMoveInOut(1, tr("Tenant Information - Select a Unit"),
                 tr("First, select a property. Then, select the unit the tenant occupies.\n"),
                 tr("Welcome to the Mirolda Wizard.\nFirst, select which property you will be editing."),
                 tr("Sorry, but no units are occupied in this property."),
                 tr("Now, select which unit the tenant occupies."),
                 tr("To see previously defined move outs and transactions, click "),
                 tr("Future Move Outs and Transactions:"), parent)
{
    setObjectName(QStringLiteral("CExistingTenant"));
    filter.Type = QStringLiteral("0, 2");
}

int CExistingTenant::OnWizardNext()
{
    // A page without a sheet has nothing to load into, and Next still returns 0.
    if (sheet)
        sheet->loadBuildingAndRecord(propertyBox->GetData(), unitBox->GetData());
    return 0;
}
