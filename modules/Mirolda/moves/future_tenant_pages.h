#pragma once
// The first page of the tenant file for a tenancy that is not the unit's
// current one: a property, a unit, then the tenancy from the list of people
// who will live (future tenants) or used to live (previous tenants) there.
// Next loads the tenancy picked. The future-tenant page can delete a tenancy
// that never moved in or move it in by hand; the previous-tenant page moves
// a former tenant back into a unit.

#include "modules/Mirolda/tenant_file/unit_select_pages.h"

class CTenantPeople;
class QHBoxLayout;
class QLabel;
class QPushButton;

class CNotCurrentlyLiving : public CTenantPage1 {
    Q_OBJECT

public:
    CNotCurrentlyLiving(int mode, const QString& caption, const QString& subtitle, const QString& welcome,
                        const QString& unitPrompt, const QString& listPrompt, const QString& actionText,
                        QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnSetActive() override;
    // The sheet loads the tenancy picked, then goes on.
    int OnWizardNext() override;
    void OnBuildingChanged() override;
    // Lists the tenancies of the chosen unit; Next waits for a pick.
    void OnUnitChanged() override;
    void unitChosen(int unitId) override;
    // The pick decides the tenant id, the action button and Next.
    virtual void OnSelectionChanged();

    // The tenancy of the row picked in the list; 0 when none is.
    int selectedTenancy() const;

    CTenantPeople* list;
    QLabel* listPrompt;
    // "&Delete Selected Tenant" or "&Move into unit".
    QPushButton* actionButton;

protected:
    // The buttons that act on the tenancy picked.
    virtual void enableActions(bool picked);

    // The row of buttons below the list.
    QHBoxLayout* buttonRow;

private:
    void loadList();
};

class CFutureTenant : public CNotCurrentlyLiving {
    Q_OBJECT

public:
    explicit CFutureTenant(QWidget* parent = nullptr);

    // Removes the tenancy picked with its people, notes, ledger rows and scheduled items, in one transaction.
    void OnDeleteTenant();
    // Makes the tenancy picked the unit's current one, in one transaction.
    void OnMoveInNow();

    QPushButton* moveInNow;

protected:
    void enableActions(bool picked) override;
};

class CMovedOutProp : public CNotCurrentlyLiving {
    Q_OBJECT

public:
    explicit CMovedOutProp(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Moves the former tenancy picked into a unit of the property.
    void OnMoveIntoUnit();
};
