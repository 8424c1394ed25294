#pragma once
// The tenant file: a wizard sheet that the main frame hosts in a window of its
// own. Its first page is the mode's own selection page; behind it the
// information page that the unit's style type asks for (residential or
// commercial). Next on the first page loads the chosen unit's tenancy into
// the pages; "&Save" writes the file in one transaction.

#include "controls/documents/merge_data_source.h"
#include "controls/modeless_sheet.h"
#include "controls/people/people_hosts.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/ole_date_time.h"
#include "platform/view_interface.h"

#include <QString>

#include <vector>

class CExistingTenant;
class CMoveIn;
class CFutureTenant;
class CMovedOutProp;
class CTenantInfo2;
class CTenantInfo3;
class CTenantPage;

class CTenantSheet : public CModelessSheet,
                     public ht::SessionHost,
                     public mirolda::TenantSheetLink,
                     public ht::ViewInterface,
                     public ht::MergeDataSource {
    Q_OBJECT

public:
    // `mode`: 0 move in, 1 current, 2 previous, 3 future tenant; `firstPage` the page shown first.
    CTenantSheet(int mode, const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CTenantSheet() override;

    int m_nMode;
    int m_nBuilding = 0;
    // A unit id in modes 0 and 1, a tenant id in modes 2 and 3; after a load the unit.
    int m_nRecord = 0;
    int m_nPendingPerson = 0;

    // Loads the tenancy of `record` into the pages: 1 when none was found, -1
    // when the page shown changed and the sheet went back to it, else 0.
    int LoadTenant(int building, int record);
    // Puts the page of the current mode first; that page, or null when the mode has none yet.
    CTenantPage* SetModePage();
    // The tenant the file shows (CTenantPage::kUnsavedTenant while not saved).
    int tenantId() const { return m_nTenant; }
    // Shows page `index`.
    void showPage(int index);

    // Whether the session's user may open the file in `mode`: a move-in needs
    // the right to move in and, as it ends in a save, the right to save (told);
    // the current and previous tenants their own rights.
    static bool mayOpenMode(const DBPERM* session, int mode, QWidget* parent = nullptr);

    // mirolda::TenantSheetLink
    bool save() override;
    int loadBuildingAndRecord(int building, int record) override;
    int toModePage() override;
    int mergeMenu(ht::FieldMap& values, QMenu* menu) override;
    void back() override;
    void pageShown() override;
    void setWizardButtons(int buttons) override;
    int newLmrAmount(const QString& amount) override;
    void removePage(CTenantPage* page) override;
    CTenantPage* modePage() const override { return m_modePage; }
    CTenantPage* informationPage() const override { return m_information; }
    CTenantPage* otherInformationPage() const override;
    CTenantPage* parkingPage() const override;
    QWidget* sheetWindow() override { return this; }
    CTenantPage* activePage() const override { return currentPage(); }
    bool loadingTenancy() const override { return m_loading; }

    // ht::MergeDataSource: the letters' fields of the file (mergeMenu).
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override { return mergeMenu(fields, menu); }

    // ht::SessionHost
    DBPERM* hostSession() override { return m_pDB; }

    // The frame's list pane: the kinds of tenants the file can show; a pick switches to it.
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    CExistingTenant* existingTenant;
    CMoveIn* moveInPage;
    CMovedOutProp* previousTenant;
    CFutureTenant* futureTenant;
    CTenantPage* residential = nullptr;
    CTenantPage* commercial = nullptr;
    CTenantInfo3* parking;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void pageChanged(int index);
    void onNext();
    void onBack();
    void onFinish();
    // Page 0 shown for a new run of the wizard, its page history emptied.
    void restart();
    // The pages of the sheet, in page order, then the information page not in it.
    std::vector<CTenantPage*> allPages() const;
    // Sets the tenant on the sheet and every page.
    void setTenant(int tenant);
    CTenantPage* currentPage() const;
    // The first page of `mode`; null for a mode whose page the file does not have yet.
    CTenantPage* modePageOf(int mode) const;
    // The mode page shows the property and the unit the sheet holds.
    void showHeldUnit();

    CTenantPage* m_modePage = nullptr;
    CTenantPage* m_information = nullptr;
    std::vector<int> m_history;  // indexes of the pages shown, newest last
    bool m_busy = false;         // pages are being added or removed
    bool m_loading = false;      // LoadTenant is running
    int m_buttons = 0;           // the wizard buttons offered (mirolda::WizardButton bits)
    int m_nTenant = -5;
    // "Other Information": the sheet's third page.
    CTenantInfo2* m_other;
};
