#pragma once
// "Pending Occupants": the people waiting for a unit (People rows of type
// 'Pending' whose tenancy is minus the unit's id), filtered by property and
// unit; they are added and edited here and moved in through a new tenant
// file. In selection mode the view picks one for the occupants list of a
// tenant file instead: "Add" answers the caller's callback and closes the view.

#include "controls/db_cbox.h"
#include "core/people/people_info.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/tenants/mirolda_exports.h"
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

    // Hint 2 sets the selection mode (the opening entry's building_id 1), in
    // which the view takes the answer given to answerNextPick; hint 1 fills the view.
    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    // What the next selection-mode view opened answers its pick to; an empty
    // one takes back an answer no view took.
    static void answerNextPick(PendingPick onPick);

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

    // Where the pick goes.
    PendingPick m_onPick;
};
