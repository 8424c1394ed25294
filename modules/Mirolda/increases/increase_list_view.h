#pragma once
// What the two increase views share: the property, month and year that pick
// the tenants whose yearly increase falls in that month, the list of them with
// their old total and new amounts, ticks, the tenant's own settings changed by
// double-clicking its row, and the merge fields of the increase letter of the
// tenant being processed. The derived view adds its action buttons to
// `actionRow` and its own controls to `optionsRow` (holding the copies) or
// rows of their own to `optionsArea`.

#include "controls/db_cbox.h"
#include "controls/documents/merge_data_source.h"
#include "core/property/building.h"
#include "modules/Mirolda/increases/increase_rules.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <vector>

class CParsedEdit;
class CWndHyperlink;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CIncreaseDlgParent : public QWidget, public ht::ViewInterface, public ht::MergeDataSource {
    Q_OBJECT

public:
    enum Column { kUnitColumn, kLastNameColumn, kBedroomColumn, kOldTotalColumn, kNewRentColumn, kTotalColumn = 7,
                  kPercentColumn };

    CIncreaseDlgParent(const QString& mainCaption, DBPERM* session, int monthIndex, QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }
    // The letter's fields for the tenant at m_nCurrentTenant; 0 when its unit has no letter data.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;

    void LoadIncreaseList();
    void OnDblclkTenantList();

    // Fixed line `kind` (0 rent, 1 parking, 2 other) of a row of the tenant
    // query, read by column position.
    static INCREASEINFO MakeChargeLine(const CRow& row, int kind);
    // Shows the new amount of `line` of the tenant at `row` in column "New
    // Rent" + `kind`; with `add`, added to the amount the column shows.
    void SetChargeColumn(int row, int kind, const INCREASEINFO& line, bool add);
    // Shows the new amounts and the totals of `tenant`, the tenant at `row`:
    // the extra charges add into "New Oth"; "%" stays empty for an old total of 0.
    void UpdateTenantRow(int row, const ALLINFO& tenant);
    // Writes the settings of the tenant at `row` back, all or nothing: false
    // when nothing was written.
    bool SaveIncreaseSettings(int row);
    void selectRows(bool ticked);
    // The first day of the chosen month in the year of the year edit: the day the list and every
    // increase of it are for.
    COleDateTime increaseDate() const;
    bool isTicked(int row) const;
    int unitOf(int row) const;
    // The row of the tenant `tenantId`; -1 when the list holds it no longer.
    int rowOfTenant(int tenantId) const;

    DBPERM* m_pDB = nullptr;
    mirolda::IncreaseDefaults propertyDefaults;
    std::vector<ALLINFO> tenants;  // element i belongs to list row i
    int m_nMonth = 0;              // 0 January ... 11 December
    int m_nCurrentProperty = 0;
    int m_nCurrentTenant = 0;  // the row whose letter is being made
    bool commercialUnits = false;

    CDBCBox<BUILDING>* propertyBox;
    QComboBox* monthBox;
    CParsedEdit* yearEdit;
    QTreeWidget* tenantList;
    CParsedEdit* copiesEdit;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    QLabel* pageText;
    QLabel* itemCount;
    QPushButton* mainButton;
    QPushButton* closeButton;

protected:
    // The list was emptied to be loaded again: rows found by their position are gone.
    virtual void listReloaded() {}

    QBoxLayout* actionRow;
    QBoxLayout* optionsArea;
    QBoxLayout* optionsRow;

private:
    bool m_viewLock = false;  // the opening entry's
};
