#pragma once
// The main information page of a commercial unit: the information page with
// the commercial sub-tabs (a CAM charge, no rent discount) and an occupants
// list whose first column names the company.

#include "modules/Mirolda/tenant_file/info_page.h"

class CCommercialInfo1 : public CTenantInfo1 {
    Q_OBJECT

public:
    explicit CCommercialInfo1(int mode = 1, QWidget* parent = nullptr);

    int GetPeopleFlags() const override { return 65; }
};
