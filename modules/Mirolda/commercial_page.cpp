/*
 * Builds the tenant page with commercial rent and lease tabs, passed without a parent to
 * CTenantInfo1.
 */
#include "modules/Mirolda/commercial_page.h"

#include "modules/Mirolda/commercial_rent_tab.h"
#include "modules/Mirolda/lease_tab.h"

CCommercialInfo1::CCommercialInfo1(int mode, QWidget* parent)
    : CTenantInfo1(mode, new CCommercialRentTab(nullptr), new CCommercialLeaseTab(nullptr), parent)
{
    setObjectName(QStringLiteral("commercialInfo"));
}
