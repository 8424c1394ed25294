#pragma once
// The base of every page of the tenant file: the property and unit boxes, the
// question to save before another unit is loaded, the wizard's Back and
// Finish, and the operations through which the sheet loads and saves the
// pages. A page reaches its sheet, and through it the sheet's other pages,
// only through `sheet` (mirolda::TenantSheetLink).

#include "controls/db_cbox.h"
#include "controls/documents/merge_data_source.h"
#include "core/db/row.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/sql_fragment.h"

#include <QString>
#include <QWidget>

#include <map>

class DBPERM;
class QMenu;
class QVBoxLayout;

namespace mirolda {
class TenantSheetLink;
}

// What the file's merge-field menu hands the pages that add letter fields:
// the values, the popups by group ("unit", "tenant") and the next free
// command id (advanced by every item added).
struct MergeMenuContext {
    ht::FieldMap* values = nullptr;
    std::map<QString, QMenu*> popups;
    int nextId = 0;
};

// values[name] = value and values["MENU_<id>"] = value, and an item with that
// id and text at the end of `popup`.
void AddMenuItem(ht::FieldMap& values, QMenu* popup, int id, const QString& name, const QString& text,
                 const QString& value);

class CTenantPage : public QWidget {
    Q_OBJECT

public:
    // The tenant id of a tenancy not yet saved.
    static constexpr int kUnsavedTenant = -5;

    // `caption` is the page's tab title.
    explicit CTenantPage(int mode = 0, const QString& caption = QString(), QWidget* parent = nullptr);

    DBPERM* m_pDB = nullptr;
    // The property; -1 marks an information page the sheet replaced, which leaves the sheet.
    int m_nBuilding = 0;
    int m_nUnit = 0;  // 0 or less: none chosen
    int m_nTenant = kUnsavedTenant;
    int m_nMode = 0;  // 0 move in, 1 current, 2 previous, 3 future tenant
    QString m_sUnitName;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    QString m_sMessage;
    mirolda::TenantSheetLink* sheet = nullptr;

    // The page's part of the TenantInfo statement: ", column = value" pairs,
    // every value through the helpers of core/records/sql_values.h.
    virtual ht::SqlFragment GetWriteData();
    // The property box's choice changed: the unit box lists its units.
    virtual void OnBuildingChanged();
    // The unit box's choice changed: asks to save, then loads that unit's tenancy.
    virtual void OnUnitChanged();
    // The page's error text, empty when valid.
    virtual QString Validate();
    // Fills the page from the tenant row.
    virtual bool MakeFromRow(CRow row);
    // Writes the page's own rows after the tenant row, inside the save's
    // transaction (a scope opened here joins it; in-memory changes wait for
    // its commit). False fails the save.
    virtual bool AfterSave();
    // The page's letter merge fields, added to the context's "unit" and
    // "tenant" popups; `row` is the merge menu's unit row. None here.
    virtual void AddMergeFields(CRow row, MergeMenuContext* context);

    // Once before the page is first shown (again after the sheet dropped it).
    virtual bool OnInitDialog();
    // Each time the page is shown.
    virtual void OnSetActive();
    // Next: 0 goes on to the next page, -1 stays.
    virtual int OnWizardNext();
    // Back: the sheet chooses the page; -1.
    virtual int OnWizardBack();
    // Finish ("&Save"): saves; whether the save was written.
    virtual bool OnWizardFinish();
    // What the sheet passes on to its mode page; 0 when not handled.
    virtual int OnModeMessage();
    // Next on a mode page: the sheet loads `record` of `building`. -1 (the
    // page stays) when the user kept the tenancy shown, else 0.
    int loadOnNext(int building, int record);
    // Controls to members (`save` true) or members to controls; false when a value is refused.
    virtual bool UpdateData(bool save);

    // Whether OnInitDialog has run since the page was (re)added to the sheet.
    bool isCreated() const { return m_created; }
    // Runs OnInitDialog unless it has run.
    void ensureCreated();
    // The sheet dropped the page: it is initialised anew when shown again.
    void dropped() { m_created = false; }

protected:
    // The "inunit" restriction of the unit box for the page's mode.
    QString unitsFilter() const;
    // The unit box was filled for another mode than the page's now (the sheet
    // switched modes): it lists the wrong units until filled again.
    bool unitListOutdated() const { return m_unitsListed != unitsFilter(); }
    // The wizard header's title, in bold, next in the page's layout.
    void addHeaderTitle(QVBoxLayout* layout, const QString& title);
    // The property and unit boxes of a page behind the mode page load another
    // tenancy only for a current tenant (the other modes' records are
    // tenancies, not units); the "Parking" caption is greyed for a previous
    // tenant. Run each time the page is shown: the sheet's mode may have
    // changed since the page was made.
    void enableForMode();
    // The "Parking" caption of pages that have one (greyed for a previous tenant).
    QWidget* parkingCaption = nullptr;

private:
    bool m_created = false;
    QString m_unitsListed;  // the "inunit" restriction the unit box was last filled with
};
