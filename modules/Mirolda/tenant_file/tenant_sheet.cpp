#include "modules/Mirolda/tenant_file/tenant_sheet.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "modules/Mirolda/moves/future_tenant_pages.h"
#include "modules/Mirolda/moves/move_in_wizard.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/tenant_file/other_info_page.h"
#include "modules/Mirolda/tenant_file/parking_page.h"
#include "modules/Mirolda/tenant_file/tenant_merge_menu.h"
#include "modules/Mirolda/tenant_file/tenant_page.h"
#include "platform/prompt_service.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

CTenantSheet::CTenantSheet(int mode, const QString& caption, QWidget* parent, int firstPage)
    : CModelessSheet(caption, parent, firstPage),
      m_nMode(mode),
      existingTenant(new CExistingTenant(this)),
      moveInPage(new CMoveIn(this)),
      previousTenant(new CMovedOutProp(this)),
      futureTenant(new CFutureTenant(this)),
      parking(new CTenantInfo3(mode, this)),
      m_other(new CTenantInfo2(mode))
{
    setObjectName(QStringLiteral("CTenantSheet"));
    key = QStringLiteral("Move In Tenant");
    existingTenant->hide();
    moveInPage->hide();
    previousTenant->hide();
    futureTenant->hide();
    parking->hide();
    if (mirolda::InformationPageMaker make = mirolda::informationPageMaker()) {
        residential = make(false);
        commercial = make(true);
        for (CTenantPage* page : {residential, commercial}) {
            page->setParent(this);
            page->hide();
        }
    }
    // Behind the mode page and the information page, which come before them.
    AddPage(m_other);
    AddPage(parking);
    SetWizardMode();
    // The sheet, not the tab order, chooses the page each button shows.
    for (QPushButton* button : {backButton(), nextButton(), finishButton()})
        disconnect(button, &QPushButton::clicked, this, nullptr);
    disconnect(tabs(), &QTabWidget::currentChanged, this, nullptr);
    connect(backButton(), &QPushButton::clicked, this, [this] { onBack(); });
    connect(nextButton(), &QPushButton::clicked, this, [this] { onNext(); });
    connect(finishButton(), &QPushButton::clicked, this, [this] { onFinish(); });
    connect(tabs(), &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
}

CTenantSheet::~CTenantSheet()
{
    // The dialog hides its pages as it goes; a page that hands its values back
    // when hidden must not reach a sheet that is no longer whole.
    for (CTenantPage* page : findChildren<CTenantPage*>())
        page->sheet = nullptr;
}

bool CTenantSheet::OnInitDialog()
{
    m_busy = true;
    SetModePage();
    m_busy = false;
    // Loaded before the first page is chosen, so a record opens on its information page.
    const int loaded = m_nRecord > 0 ? LoadTenant(m_nBuilding, m_nRecord) : 0;
    CModelessSheet::OnInitDialog();
    // The base offers the buttons by page index; the pages decide here.
    setWizardButtons(m_buttons);
    if (loaded > 0)
        showPage(0);
    if (m_history.empty())
        pageChanged(tabs()->currentIndex());
    return true;
}

CTenantPage* CTenantSheet::SetModePage()
{
    if (m_modePage) {
        const int at = tabs()->indexOf(m_modePage);
        if (at >= 0)
            tabs()->removeTab(at);
    }
    if (CTenantPage* page = modePageOf(m_nMode))
        m_modePage = page;
    if (!m_modePage)
        return nullptr;
    m_modePage->m_pDB = m_pDB;
    m_modePage->m_nBuilding = m_nBuilding;
    m_modePage->m_nUnit = m_nRecord;
    m_modePage->sheet = this;
    InsertPage(m_modePage, 0);
    // Every page of the sheet takes the mode: a page of another mode reads a unit as a tenancy.
    for (CTenantPage* page : allPages())
        page->m_nMode = m_nMode;
    return m_modePage;
}

CTenantPage* CTenantSheet::modePageOf(int mode) const
{
    switch (mode) {
    case 0: return moveInPage;
    case 1: return existingTenant;
    case 2: return previousTenant;
    case 3: return futureTenant;
    default: return nullptr;
    }
}

std::vector<CTenantPage*> CTenantSheet::allPages() const
{
    std::vector<CTenantPage*> pages;
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = qobject_cast<CTenantPage*>(GetPage(i)))
            pages.push_back(page);
    if (m_information && tabs()->indexOf(m_information) < 0)
        pages.push_back(m_information);
    return pages;
}

CTenantPage* CTenantSheet::currentPage() const { return qobject_cast<CTenantPage*>(tabs()->currentWidget()); }

void CTenantSheet::setTenant(int tenant)
{
    m_nTenant = tenant;
    for (CTenantPage* page : allPages())
        page->m_nTenant = tenant;
}

int CTenantSheet::LoadTenant(int building, int record)
{
    if (!m_pDB)
        return 1;
    const QScopedValueRollback loading(m_loading, true);
    const int id = std::abs(record);
    // Postings waiting for the move-in shown go with it only once the user agreed.
    if (auto* shown = dynamic_cast<mirolda::InformationPageLink*>(m_information);
        shown && !shown->mayDropQueuedPostings(m_nMode == 0 ? id : 0)) {
        if (m_modePage)
            showHeldUnit();
        return mirolda::kLoadKept;
    }
    const ht::SqlFragment typeQuery = m_nMode <= 1
        ? ht::sql("SELECT type FROM apts,unit_style WHERE apts.id = ? AND unit_style.id=apts.bedroom", id)
        : ht::sql("SELECT type FROM apts,unit_style,tenantinfo WHERE apts.id=tenantinfo.aptid and "
                  "tenantinfo.id=? AND unit_style.id=apts.bedroom",
                  id);
    CResultSet types = m_pDB->MakeResultSet(typeQuery, this);
    const CRow typeRow = types.GetNextRow();
    const int type = typeRow.IsEmpty() ? 0 : typeRow(0).intVal();

    const int shownBefore = tabs()->currentIndex();
    // Another type keeps the page there is; the first load needs one to hand the tenant to, and takes the
    // residential page as for a unit without a style.
    CTenantPage* needed = type == 1 || type == 2   ? commercial
        : type == 0 || type == 3 || !m_information ? residential
                                                   : m_information;
    const bool changed = needed && needed != m_information;
    if (changed) {
        if (m_information) {
            // A page still shown leaves once the load is done (CTenantPage::OnUnitChanged).
            m_information->m_nBuilding = -1;
            if (tabs()->currentWidget() != m_information)
                removePage(m_information);
        }
        m_information = needed;
        m_busy = true;
        m_information->m_nMode = m_nMode;
        m_information->m_nBuilding = building;
        InsertPage(m_information, 1);
        m_information->m_pDB = m_pDB;
        m_information->m_nTenant = m_nTenant;
        m_busy = false;
    }
    auto* info = dynamic_cast<mirolda::InformationPageLink*>(m_information);
    for (CTenantPage* page : allPages())
        page->sheet = this;
    if (info)
        info->setPendingPerson(m_nPendingPerson);
    if (m_nMode == 1 && m_modePage)
        m_modePage->m_nUnit = record;

    CRow row;
    if (m_nMode == 0 || record <= 0) {
        setTenant(CTenantPage::kUnsavedTenant);
        if (info) {
            info->resetRentTab();
            info->setFutureMoveOut(ht::nullDate());
        }
        m_nRecord = id;
    } else {
        // The sheets that move a person say whether the tenancy is the one of the unit in hand.
        ht::SqlFragment sameUnit;
        if (m_nMode == 2 || m_nMode == 3) {
            if (m_nPendingPerson > 0)
                sameUnit = ht::sql(", ?=tenantinfo.aptid AS sameUnit", m_modePage ? m_modePage->m_nUnit : 0);
            else
                sameUnit = ht::trustedSql(", 1 as sameUnit");
        }
        // The tenancy's own move-out: its periods in other units end on dates of their own.
        const ht::SqlFragment which = m_nMode == 1
            ? ht::sql("INNER JOIN Apts ON (Apts.TenantID = TenantInfo.ID) WHERE Apts.ID = ?", record)
            : ht::sql("WHERE tenantinfo.ID = ?", record);
        // The earliest open move-out: a unit may hold two of them.
        const ht::SqlFragment query = ht::sql(
            "SELECT ExtraCharge, RentIncreaseMonth, ParkingCharge, RentCharge, TenantInfo.ID, LMRCredit, "
            "tenantinfo.StartDate, AutoSetParking, FORMAT(Balance,2) AS Balance, MaximumRent, DiscountRent, "
            "RentIncreaseType, RentIncreaseAmount, RentIncreaseRound, ParkingIncreaseType, ParkingIncreaseAmount, "
            "ParkingIncreaseRound, OtherIncreaseType, OtherIncreaseAmount, OtherIncreaseRound, RentRoundHow, "
            "ParkingRoundHow, OtherRoundHow, RentDecreaseType, RentDecreaseAmount, ParkingDecreaseType, "
            "ParkingDecreaseAmount, OtherDecreaseType, OtherDecreaseAmount, LMRIncreaseType, LMRIncreaseAmount, "
            "LMRLetter, LeaseExpire, LeaseStart, AptID, LMRAction, TenantInfo.Notes, Roommates, lastlmrdate, "
            "(SELECT Description FROM Notes WHERE tableid=23 AND recordid=TenantInfo.ID) AS leasedesc, "
            "(SELECT notes.id FROM Notes WHERE tableid=23 AND recordid=TenantInfo.ID) AS leaseid, DirectDebit, "
            "direct_withdrawal_date, direct_debit_amount,discountuse,(SELECT province FROM apts a WHERE "
            "a.id=tenantinfo.aptid) AS province,TenantInfo.MoveOut as moveout, (SELECT `date` from futureitems "
            "where type=2 and "
            "futureitems.aptid=tenantinfo.aptid and (done=0 or done is null) ORDER BY `date` LIMIT 1) as "
            "futuremoveout,direct_debit_max ? FROM TenantInfo ? GROUP BY tenantinfo.id",
            sameUnit, which);
        CResultSet result = m_pDB->MakeResultSet(query, this);
        row = result.GetNextRow();
        if (row.IsEmpty())
            return 1;
        const int modeUnit = m_modePage ? m_modePage->m_nUnit : 0;
        m_nRecord = modeUnit > 0 && m_nMode == 1 ? modeUnit : row("AptID").intVal();
        setTenant(row("ID").intVal());
        if (info) {
            COleDateTime moveOut = ht::nullDate();
            if (!row("futuremoveout").isNull())
                moveOut.ParseDateTime(row("futuremoveout").str());
            info->setFutureMoveOut(moveOut);
        }
    }

    // Every page gets the unit, the property and the tenant; a page that leaves keeps its -1.
    const auto handOver = [&] {
        for (CTenantPage* page : allPages()) {
            page->m_nUnit = m_nRecord;
            if (page->m_nBuilding != -1)
                page->m_nBuilding = building;
            page->m_nTenant = m_nTenant;
        }
    };
    handOver();
    if (m_information)
        m_information->MakeFromRow(row);
    if (m_information && m_information->isCreated()) {
        if (info)
            info->reloadFutureChanges();
        m_information->UpdateData(false);
    }
    m_other->m_pDB = m_pDB;
    m_other->MakeFromRow(row);
    if (info)
        m_other->setEmail(info->primaryOccupantEmail());
    if (m_other->isCreated())
        m_other->UpdateData(false);
    parking->m_pDB = m_pDB;
    parking->LoadAssignments();
    if (auto* selection = qobject_cast<CTenantPage1*>(m_modePage))
        selection->m_nUnitChosen = 0;
    handOver();
    m_nBuilding = building;
    if (m_modePage) {
        showHeldUnit();
        // The pages name the unit in what they ask about it.
        const QString unitName = m_modePage->unitBox->currentText();
        for (CTenantPage* page : {m_information, static_cast<CTenantPage*>(m_other), static_cast<CTenantPage*>(parking)})
            if (page)
                page->m_sUnitName = unitName;
    }
    m_other->setAccountHistoryRange(m_nRecord, m_other->startDate(), COleDateTime(2038, 12, 31, 0, 0, 0));
    if (tabs()->currentIndex() != shownBefore && shownBefore >= 0) {
        showPage(shownBefore);
        return -1;
    }
    return 0;
}

void CTenantSheet::showHeldUnit()
{
    m_modePage->m_nUnit = m_nRecord;
    m_modePage->ensureCreated();
    m_modePage->propertyBox->SetCurSelData(m_nBuilding, 0);
    m_modePage->OnBuildingChanged();
    m_modePage->unitBox->SetCurSelData(m_nRecord, 0);
}

CTenantPage* CTenantSheet::otherInformationPage() const { return m_other; }

int CTenantSheet::loadBuildingAndRecord(int building, int record) { return LoadTenant(building, record); }

namespace {

// The refusal of a save, and of a move-in that could only end in one.
bool maySaveTenant(const DBPERM* session, QWidget* parent)
{
    if (ht::hasRight(session, ht::Right::SaveTenant))
        return true;
    ht::PromptService::show(CTenantSheet::tr("You do not have permission to save tenant information."),
                            ht::PromptButtons::Ok, ht::PromptIcon::Warning, parent);
    return false;
}

}  // namespace

bool CTenantSheet::mayOpenMode(const DBPERM* session, int mode, QWidget* parent)
{
    switch (mode) {
    case 0: return ht::hasRight(session, ht::Right::MoveIn) && maySaveTenant(session, parent);
    case 1: return ht::hasRight(session, ht::Right::Tenants);
    case 2: return ht::hasRight(session, ht::Right::PreviousTenants);
    default: return true;
    }
}

bool CTenantSheet::save()
{
    if (!m_pDB)
        return false;
    if (!maySaveTenant(m_pDB, this))
        return false;
    // A value the page refuses does not stop the save.
    if (m_information && m_information->isCreated())
        m_information->UpdateData(true);
    if (m_other->isCreated())
        m_other->UpdateData(true);
    if (parking->isCreated())
        parking->UpdateData(true);
    // The information page told the user when it loaded a tenancy that has since moved.
    if (auto* info = dynamic_cast<mirolda::InformationPageLink*>(m_information); info && !info->sameUnit())
        return false;

    const bool moveIn = m_nMode == 0;
    // A tenant moved in has a Start Date: the move-in day when none was entered.
    if (moveIn && m_other->startDate().GetStatus() != COleDateTime::valid) {
        const auto* page = qobject_cast<const CMoveIn*>(m_modePage);
        const QDate today = QDate::currentDate();
        m_other->setStartDate(page ? page->moveInDay()
                                   : COleDateTime(today.year(), today.month(), today.day(), 0, 0, 0));
    }
    // -1 is stored as it stands: a tenant without an increase month is in no month's increase run.
    const int increaseMonth = m_other->rentIncreaseMonth();
    // The columns the sheet writes: its own, then each page's.
    const ht::SqlFragment own = moveIn && m_pDB->options.value(QStringLiteral("direct_lmr")) != QLatin1String("1")
        ? ht::sql("LMRCredit=0, RentIncreaseMonth = ?", increaseMonth)
        : ht::sql("RentIncreaseMonth = ?", increaseMonth);
    // Each page's columns begin with their comma.
    const ht::SqlFragment columns = ht::sql("? ? ?", own,
                                            m_information ? m_information->GetWriteData() : ht::SqlFragment(),
                                            m_other->GetWriteData());
    const ht::SqlFragment statement = moveIn
        ? ht::sql("INSERT INTO TenantInfo SET ?, MovedIn = 2, Balance=0, AptID = ?", columns, m_nRecord)
        : ht::sql("UPDATE TenantInfo SET ? WHERE ID = ?", columns, m_nTenant);

    // The tenancy opens at the Start Date.
    COleDateTime tenancyStart = m_other->startDate();
    if (tenancyStart.GetStatus() != COleDateTime::valid)
        tenancyStart = COleDateTime::GetCurrentTime();
    bool written = false;
    {
        ht::TransactionScope scope(*m_pDB);
        if (scope.run(statement)) {
            if (moveIn) {
                // The pages hold the new id for their own rows; it goes back unless the whole save commits.
                scope.onRollback([this, before = m_nTenant] { setTenant(before); });
                setTenant(m_pDB->LastInsertID());
                scope.run(ht::sql("INSERT INTO tenant_unit (tenantid,unitid,buildingid,startdate,active) VALUES (?, ?, "
                                  "?, ?, 1)",
                                  m_nTenant, m_nRecord, m_nBuilding, ht::date(tenancyStart)));
            }
            written = scope.ok() && (!m_information || m_information->AfterSave()) && m_other->AfterSave()
                      && parking->writeAssignments(scope, m_nTenant, moveIn)
                      && (!m_modePage || m_modePage->AfterSave()) && scope.commit();
        }
    }
    if (!written) {
        // Nothing was written: the pages keep what the user typed, and the sheet its page.
        ht::PromptService::show(tr("The tenant information could not be saved."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return false;
    }
    return true;
}

CTenantPage* CTenantSheet::parkingPage() const { return parking; }

int CTenantSheet::toModePage() { return m_modePage ? m_modePage->OnModeMessage() : 0; }

int CTenantSheet::mergeMenu(ht::FieldMap& values, QMenu* menu)
{
    const CTenantPage* ids = m_modePage ? m_modePage : m_information;
    return mirolda::tenantMergeMenu(m_pDB, ids ? ids->m_nTenant : m_nTenant, ids ? ids->m_nUnit : m_nRecord,
                                    {informationPage(), otherInformationPage(), parkingPage()}, values, menu);
}

void CTenantSheet::showPage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    tabs()->setCurrentIndex(index);
}

void CTenantSheet::pageChanged(int index)
{
    if (m_busy || index < 0)
        return;
    if (CTenantPage* page = currentPage()) {
        page->ensureCreated();
        page->OnSetActive();
    }
}

void CTenantSheet::pageShown()
{
    const int shown = tabs()->currentIndex();
    int buttons = 0;
    if (shown == 0 && m_modePage && m_modePage->m_nUnit > 0)
        buttons |= mirolda::kWizNext;
    else if (shown != 0)
        buttons |= mirolda::kWizFinish;
    if (!m_history.empty())
        buttons |= mirolda::kWizBack;
    setWizardButtons(buttons);
    m_history.push_back(shown);
}

void CTenantSheet::setWizardButtons(int buttons)
{
    m_buttons = buttons;
    backButton()->setEnabled(buttons & mirolda::kWizBack);
    nextButton()->setEnabled(buttons & mirolda::kWizNext);
    finishButton()->setEnabled(buttons & mirolda::kWizFinish);
}

void CTenantSheet::back()
{
    // Back is offered only once two pages were shown.
    if (m_history.size() < 2)
        return;
    m_history.pop_back();
    const int to = m_history.back();
    m_history.pop_back();
    showPage(to);
}

void CTenantSheet::onBack()
{
    if (CTenantPage* page = currentPage(); page && page->OnWizardBack() == 0)
        showPage(tabs()->currentIndex() - 1);
}

void CTenantSheet::onNext()
{
    CTenantPage* page = currentPage();
    if (!page || page->OnWizardNext() != 0)
        return;
    showPage(tabs()->currentIndex() + 1);
}

void CTenantSheet::onFinish()
{
    CTenantPage* page = currentPage();
    // A save not written keeps the page and what it holds.
    if (!page || !page->OnWizardFinish())
        return;
    restart();
    if (m_modePage) {
        m_modePage->m_nUnit = -1;
        m_modePage->OnBuildingChanged();
    }
}

int CTenantSheet::newLmrAmount(const QString& amount)
{
    if (!m_pDB)
        return 0;
    // Servers before 5.0 are not told.
    const QString version = m_pDB->GetServerVersion();
    if (QString(version).remove(QLatin1Char('.')).toInt() < 5000 && version.startsWith(QLatin1Char('4')))
        return 0;
    const int shown = m_other->setLmrCredit(amount);
    ht::PromptService::show(tr("The tenant's new LMR amount is ") + amount, ht::PromptButtons::Ok,
                            ht::PromptIcon::None, this);
    return shown;
}

void CTenantSheet::removePage(CTenantPage* page)
{
    const int at = tabs()->indexOf(page);
    if (at >= 0) {
        tabs()->removeTab(at);
        page->setParent(this);
        page->hide();
    }
    page->dropped();
}

void CTenantSheet::OnCancel()
{
    if (!closeHostWindow())
        CModelessSheet::OnCancel();
}

int CTenantSheet::FillList(QTreeWidget* list)
{
    list->clear();
    list->setColumnCount(1);
    list->setHeaderLabels({tr("Tenant Type")});
    const struct {
        const char* text;
        int mode;
    } kinds[] = {{"Current Tenants", 1}, {"Move In Tenant", 0}, {"Previous Tenants", 2}, {"Future Tenants", 3}};
    QTreeWidgetItem* chosen = nullptr;
    for (const auto& kind : kinds) {
        if (!modePageOf(kind.mode))
            continue;
        auto* item = new QTreeWidgetItem(list, {tr(kind.text)});
        item->setData(0, Qt::UserRole, kind.mode);
        if (kind.mode == m_nMode || !chosen)
            chosen = item;
    }
    if (chosen) {
        list->setCurrentItem(chosen);
        list->setFocus();
    }
    list->resizeColumnToContents(0);
    return 0;
}

void CTenantSheet::OnListPane(int code, int value)
{
    if (code != 1 || value == m_nMode || !modePageOf(value))
        return;
    if (!mayOpenMode(m_pDB, value, this))
        return;
    m_nMode = value;
    SetModePage();
    restart();
}

void CTenantSheet::restart()
{
    // Back goes no further than the pages of this run: the move-in page
    // leaves no entry of its own, and Back on the next move-in's pages would
    // show the page the last run ended on.
    m_history.clear();
    showPage(0);
}
