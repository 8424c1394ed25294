#pragma once
// The main information page of a residential unit: the information page with
// the residential sub-tabs and roommates, occupants who each pay a share of
// the unit's charges. With "Roommates" and "Separate Charges" both ticked the
// occupants' own charges must add up to the unit's charges, and the rent
// follows them.

#include "modules/Mirolda/tenant_file/info_page.h"

class QCheckBox;

class CResidentialInfo1 : public CTenantInfo1 {
    Q_OBJECT

public:
    explicit CResidentialInfo1(int mode = 1, QWidget* parent = nullptr);

    QString Validate() override;
    ht::SqlFragment GetWriteData() override;
    bool MakeFromRow(CRow row) override;
    bool OnInitDialog() override;
    void OnSetActive() override;

    // The rent tab learns the roommates' charges; the occupants list shows
    // types or charges; "Separate Charges" only with "Roommates".
    void updateRoommates();

    // TenantInfo.Roommates: 0 none, 1 with separate charges, 2 without.
    int roommatesValue() const;

private:
    QCheckBox* m_roommatesBox = nullptr;
    QCheckBox* m_separateBox = nullptr;
    bool m_updating = false;
};
