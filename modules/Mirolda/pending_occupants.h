#pragma once
// "Pending Occupants": the people waiting for a unit (People rows of type
// 'Pending' whose tenancy is minus the unit's id), filtered by property and
// unit; they are added and edited here and moved in through a new tenant
// file. In selection mode the view picks one for the occupants list of a
// tenant file instead: the pick goes into the caller's record when the view
// closes.

#include "controls/db_cbox.h"
#include "core/people/people_info.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <optional>

class CTenantPeople;
class DBPERM;
class QLabel;
class QPushButton;

namespace mirolda {
// The person on the selected row of `list`; none when no row is selected.
std::optional<PEOPLEINFO> selectedPerson(const CTenantPeople& list);
}  // namespace mirolda

// Moves pending person `person` in: the tenant file in move-in mode on the property and unit.
void AddPendingTenant(DBPERM* session, QWidget* parent, int building, int unit, int person);

class CExistingPerson : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CExistingPerson(DBPERM* session = nullptr, QWidget* parent = nullptr);

    // Hint 2 sets the selection mode (the opening entry's building_id 1) and
    // the caller's record for the pick; hint 1 fills the view.
    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    // Waits until the selection-mode view that picks into `target` closes; at once when none is open.
    static void waitForPick(const PEOPLEINFO* target);

    void OnPropertyChanged();
    // Lists the pending occupants of the unit or property chosen.
    void reloadList();
    // "&Add" and Enter: a new pending occupant, or in selection mode the pick.
    void OnAdd();
    // "Perform Move In": a new tenant file for the selected person.
    void OnMoveIn();
    // A click on a person filters to the unit the person waits for.
    void OnListClick();

    CTenantPeople* list;
    DBPERM* m_pDB;
    PEOPLEINFO chosen;
    int selectionMode = 0;
    int unitFilter = 0;
    QLabel* helpText;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    QPushButton* addButton;
    QPushButton* closeButton;
    QPushButton* moveInButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void initialise();
    void closeView();

    // The caller's record the pick goes to.
    PEOPLEINFO* m_pickFor = nullptr;
};
