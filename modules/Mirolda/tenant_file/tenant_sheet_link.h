#pragma once
// What a page of the tenant file asks of its sheet, and what the sheet asks of
// its information page beyond the page base. Pages hold the sheet through
// this interface only, so a page can be tried with a stand-in sheet.

#include "controls/documents/merge_data_source.h"

#include <QString>

class CTenantPage;
class COleDateTime;
class DBPERM;
class QMenu;
class QWidget;

namespace mirolda {

// The wizard buttons a page asks its sheet to offer.
enum WizardButton { kWizBack = 0x1, kWizNext = 0x2, kWizFinish = 0x4 };

// What loadBuildingAndRecord answers when the user kept the postings that the
// load would have dropped: nothing was loaded, the unit choice went back.
constexpr int kLoadKept = 2;

class TenantSheetLink {
public:
    // Writes the tenant file in one transaction; false when nothing was
    // written (refused or failed: the user was told, the pages keep their values).
    virtual bool save() = 0;
    // Loads the tenancy of `record` (a unit id in modes 0 and 1, a tenant id in
    // modes 2 and 3) on property `building`: 1 when no tenant was found, -1
    // when the load changed the page shown and the sheet went back to it,
    // kLoadKept when the user kept what the tenancy shown holds, else 0.
    virtual int loadBuildingAndRecord(int building, int record) = 0;
    // Passed on to the mode page (CTenantPage::OnModeMessage); its answer.
    virtual int toModePage() = 0;
    // Adds the letter merge fields of the file to `values` and `menu`.
    virtual int mergeMenu(ht::FieldMap& values, QMenu* menu) = 0;
    // Shows the page shown before the current one.
    virtual void back() = 0;
    // The current page has been shown: the sheet sets its wizard buttons.
    virtual void pageShown() = 0;
    // Sets the wizard buttons (WizardButton bits) now.
    virtual void setWizardButtons(int buttons) = 0;
    // The tenant's LMR deposit changed to `amount`: 1 when the notes page
    // shows it now, 0 when not (not yet made, or a server before 5.0).
    virtual int newLmrAmount(const QString& amount) = 0;
    // A page the sheet replaced (building -1) leaves the sheet.
    virtual void removePage(CTenantPage* page) = 0;

    // The sheet's pages; null for a page the sheet does not have.
    virtual CTenantPage* modePage() const = 0;
    virtual CTenantPage* informationPage() const = 0;
    virtual CTenantPage* otherInformationPage() const = 0;
    virtual CTenantPage* parkingPage() const = 0;
    // The sheet's window: the parent of its prompts.
    virtual QWidget* sheetWindow() = 0;
    // The page the sheet shows (while the page left is being hidden, still that one).
    virtual CTenantPage* activePage() const = 0;
    // True while the sheet loads a tenancy: the pages not yet refreshed still
    // show the one before.
    virtual bool loadingTenancy() const = 0;

protected:
    ~TenantSheetLink() = default;
};

// What the sheet asks of the residential and commercial information pages
// besides the page base; the pages implement it beside CTenantPage.
class InformationPageLink {
public:
    // A pending occupant to attach to the tenancy when the page is first shown (0 none).
    virtual void setPendingPerson(int personId) = 0;
    // False when the tenancy shown has since moved to another unit: the save writes nothing.
    virtual bool sameUnit() const = 0;
    // The scheduled move-out of the unit; a null date when there is none.
    virtual void setFutureMoveOut(const COleDateTime& date) = 0;
    // A new tenant: the rent tab starts afresh.
    virtual void resetRentTab() = 0;
    // The rent tab reloads the unit's scheduled charge changes.
    virtual void reloadFutureChanges() = 0;
    // The e-mail address of the primary occupant, empty when there is none.
    virtual QString primaryOccupantEmail() const = 0;
    // Before a load: whether the postings queued for the move-in shown may go.
    // A move-in into the same unit `movingInto` keeps them (0: the load is no
    // move-in); otherwise the user is asked, each posting named. False: keep
    // them and the tenancy shown.
    virtual bool mayDropQueuedPostings(int movingInto) = 0;

protected:
    ~InformationPageLink() = default;
};

// Makes a new residential (`commercial` false) or commercial information page.
using InformationPageMaker = CTenantPage* (*)(bool commercial);
// The information pages' own file registers their maker once, at load.
void setInformationPageMaker(InformationPageMaker maker);
InformationPageMaker informationPageMaker();

}  // namespace mirolda
