#pragma once
// The first page of every tenant file: a property, then one of its units.
// CTenantPage1 keeps the two boxes in step, lists the units that fit the
// page's purpose and offers Next once a unit is chosen. CMoveInOut adds the
// unit's pending scheduled items, with a button that carries out the ticked
// ones, and the links that show them or open the work-order module.

#include "core/property/todo_param.h"
#include "modules/Mirolda/tenant_file/tenant_page.h"

class CFutureList;
class CWndHyperlink;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;

class CTenantPage1 : public CTenantPage {
    Q_OBJECT

public:
    // `welcome` heads the page; `noUnits` is shown when the property has no unit to list.
    CTenantPage1(int mode, const QString& caption, const QString& subtitle, const QString& welcome,
                 const QString& noUnits, const QString& unitPrompt, QWidget* parent = nullptr);

    // 1 from the constructor and whenever a unit is chosen; the sheet clears it after a load.
    int m_nUnitChosen = 1;

    bool OnInitDialog() override;
    void OnSetActive() override;
    // Lists the units of the chosen property that fit the page.
    void OnBuildingChanged() override;
    // Next is offered once a unit is chosen.
    void OnUnitChanged() override;
    // A unit was chosen: Next is offered and the page holds the unit.
    virtual void unitChosen(int unitId);

    QLabel* noUnitsText;
    QLabel* unitPrompt;
    // "&Show units currently occupied": the move-in pages make it.
    QCheckBox* showOccupied = nullptr;

protected:
    QGridLayout* grid;
    // The first free row of `grid` below the unit box.
    int nextRow = 0;
};

class CMoveInOut : public CTenantPage1 {
    Q_OBJECT

public:
    // `listIntro` is the sentence around the link that shows the list, "%1"
    // standing for the link's text `listLink`.
    CMoveInOut(int mode, const QString& caption, const QString& subtitle, const QString& welcome,
               const QString& noUnits, const QString& unitPrompt, const QString& listIntro, const QString& listLink,
               const QString& listHeading, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnBuildingChanged() override;
    // Reloads the scheduled items of the chosen property while they are shown: 1, else 0.
    int OnModeMessage() override;

    // Shows the scheduled items.
    void showList();
    // "&Go": carries out the ticked items, then lists the units again.
    void OnGo();

    CWndHyperlink* futureItemsLink;  // opens the work-order module
    CWndHyperlink* showListLink;
    CFutureList* list;
    TODOPARAM filter;
    QLabel* listIntro;
    QLabel* listIntroEnd;  // the sentence after the link
    QLabel* futureItemsText;
    QWidget* futureItemsRow;  // "Or, click", the link, "to go there right now."
    QLabel* listHeading;
    QLabel* executeText;
    QPushButton* goButton;
};
