/*
 * Builds the information page around the commercial charge and lease tabs, which start without a
 * session and receive it later.
 */
#include "modules/Mirolda/tenant_file/commercial_page.h"

#include "modules/Mirolda/tenant_file/commercial_rent_tab.h"
#include "modules/Mirolda/tenant_file/lease_tab.h"

CCommercialInfo1::CCommercialInfo1(int mode, QWidget* parent)
    : CTenantInfo1(mode, new CCommercialRentTab(nullptr), new CCommercialLeaseTab(nullptr), parent)
{
    setObjectName(QStringLiteral("commercialInfo"));
}
