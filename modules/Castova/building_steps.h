#pragma once
// The set-up checklist of a property group: five steps, each with a link to
// the screen that does it and a box the user ticks when it is done, and the
// counts of what the group holds so far. The ticks are kept per group; a
// property saved while a group is shown joins that group.

#include "controls/db_cbox.h"
#include "core/property/building_group.h"
#include "platform/view_interface.h"

#include <QWidget>

class CWndHyperlink;
class QCheckBox;
class QLabel;

class CBuildingSteps : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static constexpr int kSteps = 5;

    explicit CBuildingSteps(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }

    // The counts and the ticks of the selected group, from the database.
    void RefreshProgress();
    // The box of `step` (0 to 4) was clicked: its new state is stored.
    void OnStepChecked(int step);
    // Link `step` (0 to 3) was clicked: the frame runs its screen.
    void OnStepLink(int step);

    CDBCBox<BUILDING_GROUP>* groupBox;
    CWndHyperlink* links[kSteps];
    QCheckBox* steps[kSteps];
    QLabel* propertiesLine;  // step 1
    QLabel* unitsLine;       // step 2
    QLabel* ownersLine;      // step 3
    QLabel* tenantsLine;     // step 4

private:
    int selectedGroup();

    DBPERM* m_db = nullptr;
    bool m_viewLock = false;
};
