/*
 * Lists the tenants due for a rent increase in a chosen month with what each would pay, as the
 * base that the notice view builds on. A change of property, month or year runs LoadIncreaseList,
 * which refills the tree and `tenants` side by side, adds the extra charges and then works out the
 * rows. Row i of the tree and element i of `tenants` must stay the same tenant, so after a dialog
 * the row is found again by tenant id. A double click edits one tenant's settings, and OnGetData
 * supplies the letter's merge fields for m_nCurrentTenant.
 */
#include "modules/Mirolda/increases/increase_list_view.h"

#include "controls/documents/tenancy_merge_fields.h"
#include "controls/list_view_styles.h"
#include "controls/month_box.h"
#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/accounting/lmr_interest.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/property/unit_order.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/increases/increase_settings.h"
#include "modules/Mirolda/increases/listed_units.h"
#include "modules/Mirolda/increases/tenancy_letter_fields.h"
#include "modules/Mirolda/increases/ticked_list.h"
#include "platform/host_frame.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

namespace {

// The current company's properties alone, when the properties of other companies are hidden.
ht::SqlFragment increaseCompanyCondition(DBPERM* session)
{
    // Any other value of the option gives an empty fragment, which adds nothing to the query it is
    // placed in.
    if (session->options.value(QStringLiteral("hide_buildings")) != QLatin1String("2"))
        return {};
    return ht::sql(" AND buildings.companyid=? ", GetCurrentCompany(session));
}

}  // namespace

CIncreaseDlgParent::CIncreaseDlgParent(const QString& mainCaption, DBPERM* session, int monthIndex, QWidget* parent)
    : QWidget(parent), m_pDB(session), m_nMonth(monthIndex)
{
    propertyBox = new CDBCBox<BUILDING>(this);
    propertyBox->setObjectName(QStringLiteral("propertyBox"));
    propertyBox->setSorted(true);
    monthBox = new QComboBox(this);
    monthBox->setObjectName(QStringLiteral("monthBox"));
    ht::addMonthNames(monthBox);
    monthBox->setCurrentIndex(m_nMonth);
    yearEdit = new CParsedEdit(this);
    yearEdit->setObjectName(QStringLiteral("yearEdit"));
    copiesEdit = new CParsedEdit(this);
    copiesEdit->setObjectName(QStringLiteral("copiesEdit"));
    // Digits only, and the text set here stays.
    yearEdit->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    copiesEdit->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    copiesEdit->setText(QStringLiteral("1"));
    yearEdit->setMaximumWidth(70);
    copiesEdit->setMaximumWidth(50);
    tenantList = new QTreeWidget(this);
    mirolda::setUpTickedList(tenantList,
                             {tr("Bldg/Apt"), tr("Last Name"), tr("Bdrm"), tr("Old Total"), tr("New Rent"),
                              tr("New Pkg"), tr("New Oth"), tr("New Total"), tr("%")},
                             {120, 85, 40, 65, 65, 65, 65, 65, 40});
    ht::activateOnOneClick(tenantList);
    // Rows are matched to `tenants` by position, so the order of the query must stand; clicks on
    // the header are off.
    tenantList->header()->setSectionsClickable(false);
    selectAllLink = new CWndHyperlink(this);
    selectAllLink->setText(tr("Select All"));
    selectNoneLink = new CWndHyperlink(this);
    selectNoneLink->setText(tr("Select None"));
    pageText = new QLabel(this);
    pageText->setWordWrap(true);
    itemCount = new QLabel(tr("No Items"), this);
    itemCount->setObjectName(QStringLiteral("itemCount"));
    mainButton = new QPushButton(mainCaption, this);
    closeButton = new QPushButton(tr("&Close"), this);

    auto* layout = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Property"), this));
    top->addWidget(propertyBox);
    top->addWidget(new QLabel(tr("Month"), this));
    top->addWidget(monthBox);
    top->addWidget(new QLabel(tr("Year"), this));
    top->addWidget(yearEdit);
    top->addStretch();
    // actionRow, optionsRow and optionsArea are members, so a derived view can put its own
    // controls into them, as CIncreaseForm does.
    actionRow = new QHBoxLayout;
    actionRow->addWidget(mainButton);
    actionRow->addWidget(closeButton);
    top->addLayout(actionRow);
    layout->addLayout(top, 0, 0, 1, 3);
    layout->addWidget(pageText, 1, 0, 1, 3);
    optionsArea = new QVBoxLayout;
    optionsRow = new QHBoxLayout;
    // The copies stay centred as the view widens.
    optionsRow->addStretch();
    optionsRow->addWidget(new QLabel(tr("Number of Copies:"), this));
    optionsRow->addWidget(copiesEdit);
    optionsRow->addStretch();
    optionsArea->addLayout(optionsRow);
    layout->addLayout(optionsArea, 2, 0, 1, 3);
    layout->addWidget(tenantList, 3, 0, 1, 3);
    auto* links = new QHBoxLayout;
    links->addWidget(selectAllLink);
    links->addWidget(selectNoneLink);
    links->addStretch();
    layout->addLayout(links, 4, 0);
    layout->addWidget(itemCount, 4, 2, Qt::AlignRight);
    layout->setRowStretch(3, 1);

    connect(propertyBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            LoadIncreaseList();
    });
    // Qt emits activated and textEdited only for the user's own changes, so setting these boxes in
    // OnUpdate starts no load by itself before a session is there.
    connect(monthBox, &QComboBox::activated, this, [this] { LoadIncreaseList(); });
    connect(yearEdit, &QLineEdit::textEdited, this, [this] { LoadIncreaseList(); });
    connect(tenantList, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblclkTenantList(); });
    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(true); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { selectRows(false); });
    connect(closeButton, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
}

// Takes in what the view is told from outside. The opening hint only notes property, month and
// lock from the menu entry; the list is loaded when the session arrives, and again when a property
// hint names a different property.
void CIncreaseDlgParent::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_nCurrentProperty = entry->context_building_id;
        // The entry's building_id holds the zero-based month here, while the property comes in
        // context_building_id.
        m_nMonth = entry->building_id;
        m_viewLock = entry->view_lock;
        monthBox->setCurrentIndex(m_nMonth);
        // The chosen month this year while it is still to come, else next year.
        const QDate today = QDate::currentDate();
        // m_nMonth counts from 0 and QDate from 1, so the current month already counts as past: in
        // June, May (4) and June (5) are below 6 and get next year, while July (6) gets this year.
        yearEdit->setText(QString::number(m_nMonth < today.month() ? today.year() + 1 : today.year()));
    } else if (hint == SessionHint) {
        m_pDB = session;
        if (!m_pDB)
            return;
        // The box must hold its properties before one can be selected, and the selection must
        // stand before LoadIncreaseList reads it.
        propertyBox->SetData(m_pDB, false);
        propertyBox->SetCurSelData(m_nCurrentProperty, 0);
        propertyBox->InsertAllRow();
        LoadIncreaseList();
        if (ht::HostFrame* frame = ht::hostFrame())
            frame->fillListPane(this, 0);
    } else if (hint == PropertyHint && entry && entry->context_building_id != m_nCurrentProperty) {
        m_nCurrentProperty = entry->context_building_id;
        propertyBox->SetCurSelData(m_nCurrentProperty, 0);
        LoadIncreaseList();
    }
}

// The first day of the increase month. It reads m_nMonth, not the month box: index 2 with the year
// 2030 gives 1 March 2030.
COleDateTime CIncreaseDlgParent::increaseDate() const
{
    return COleDateTime(yearEdit->text().toInt(), m_nMonth + 1, 1, 0, 0, 0);
}

bool CIncreaseDlgParent::isTicked(int row) const { return mirolda::isRowTicked(tenantList, row); }

int CIncreaseDlgParent::unitOf(int row) const
{
    const QTreeWidgetItem* item = tenantList->topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// A linear search by tenant id, giving -1 when the tenant is no longer listed. Ids survive a
// reload of the list, row numbers may not.
int CIncreaseDlgParent::rowOfTenant(int tenantId) const
{
    for (size_t row = 0; row < tenants.size(); ++row)
        if (tenants[row].tenant_id == tenantId)
            return int(row);
    return -1;
}

void CIncreaseDlgParent::selectRows(bool ticked) { mirolda::tickEveryRow(tenantList, ticked); }

void CIncreaseDlgParent::LoadIncreaseList()
{
    // Without a session or a chosen entry in the property box, the list on screen stays as it is.
    if (!m_pDB || propertyBox->currentIndex() < 0)
        return;
    // Tree and vector are emptied together, and listReloaded then lets a derived view drop what it
    // knew of the old rows; CIncreaseForm ends its run there.
    tenantList->clear();
    tenants.clear();
    listReloaded();
    const int property = propertyBox->GetData();
    // Must be loaded before the rows are worked out, since SetChargeColumn hands these defaults to
    // NewChargeAmount.
    propertyDefaults.load(*m_pDB, property);
    // Must come before increaseDate(), which builds the date from m_nMonth.
    m_nMonth = monthBox->currentIndex();
    // The date Apply writes as the tenants' last increase: the list must read the
    // same one, or a tenant raised under a year the two read apart is listed again.
    const ht::SqlDate date = ht::date(increaseDate());
    const int month = m_nMonth;
    // The chosen property's units alone; every property's when none is chosen.
    const ht::SqlFragment ofProperty = property > 0 ? ht::sql(" AND Apts.BuildingID = ?", property) : ht::SqlFragment();
    // Residential units alone unless the list is of commercial ones too.
    const ht::SqlFragment ofStyle = commercialUnits
        ? ht::SqlFragment()
        : ht::trustedSql(" AND (unit_style.type IN(0,3) OR unit_style.id IS NULL)");

    // Finds the units whose tenant is due in this month, with the primary occupant's name. For 1
    // March 2030 the last increase must be missing or before that day, and the tenancy must have
    // begun before 1 February 2030 or have no start date. The property, company and style
    // fragments bring their own AND, so an empty one simply drops its condition. MakeChargeLine
    // and some reads below go by column number, so a new column belongs at the end of the SELECT.
    const ht::SqlFragment sql = ht::sql(
        "SELECT Apts.Name, People.LastName, MaximumRent, ParkingCharge, ExtraCharge, RentIncreaseType, "
        "ParkingIncreaseType, OtherIncreaseType, RentIncreaseAmount, ParkingIncreaseAmount, OtherIncreaseAmount, "
        "RentIncreaseRound, ParkingIncreaseRound, OtherIncreaseRound, RentDecreaseType, ParkingDecreaseType, "
        "OtherDecreaseType, RentDecreaseAmount, ParkingDecreaseAmount, OtherDecreaseAmount, Apts.ID, "
        "tenantinfo.LMRIncreaseType, tenantinfo.LMRIncreaseAmount, tenantinfo.LMRLetter, TenantInfo.ID, "
        "TenantInfo.LMRCredit, TenantInfo.LMRAction, DiscountRent, RentRoundHow, ParkingRoundHow, OtherRoundHow, "
        "People.ID AS OccupantID, unit_style.short_name AS bedroom, apts.buildingid, buildings.name AS "
        "BuildingName,lastlmrdate,apts.province,startdate,people.email FROM (TenantInfo, People) INNER JOIN Apts "
        "ON (Apts.TenantID = TenantInfo.ID) INNER JOIN buildings ON (buildings.id=apts.buildingid) LEFT JOIN "
        "unit_style ON apts.bedroom=unit_style.ID  WHERE People.TenantID = TenantInfo.ID AND People.Type = "
        "'Primary' AND RentIncreaseMonth = ? AND (lastincreasedate is null or lastincreasedate='0000-00-00' or "
        "lastincreasedate < ?) AND (startdate is null or startdate < DATE_SUB(?, INTERVAL 1 MONTH)) AND "
        "IF(unit_style.ID IS NOT NULL,unit_style.type=0,1)? AND buildings.indatabase>=0? ? ? ORDER BY "
        "Buildings.Name, ?",
        month, date, date, ofProperty, increaseCompanyCondition(m_pDB), ofStyle, mirolda::listedUnitsCondition(*m_pDB),
        ht::unitOrder(m_pDB));

    const bool allProperties = property <= 0;
    CResultSet result = m_pDB->MakeResultSet(sql, this);
    while (const CRow row = result.GetNextRow()) {
        auto* item = new QTreeWidgetItem(tenantList);
        // With every property listed, the unit name gets its building in front, as in "North-101".
        item->setText(kUnitColumn, (allProperties ? row("BuildingName").str() + QLatin1Char('-') : QString())
                                       + row(0).str());
        // Every tenant starts ticked, so a reload also undoes the ticks the user cleared.
        item->setCheckState(0, Qt::Checked);
        item->setText(kLastNameColumn, row(1).str());
        item->setText(kBedroomColumn, row("bedroom").str());
        item->setData(0, Qt::UserRole, row(20).intVal());

        ALLINFO tenant;
        // Columns 21 to 27 by their names: the tenant id and the LMR credit stand the other way round.
        tenant.lmr_increase_type = row("LMRIncreaseType").intVal();
        tenant.lmr_increase_amount = row("LMRIncreaseAmount").str();
        tenant.lmr_letter = row("LMRLetter").intVal();
        tenant.lmr_credit = row("LMRCredit").str();
        tenant.tenant_id = row(24).intVal();
        tenant.lmr_action = row("LMRAction").intVal();
        tenant.discount_rent = row("DiscountRent").str();
        tenant.occupant_id = row("OccupantID").intVal();
        tenant.building_id = row("buildingid").intVal();
        // Interest on the deposit runs from this date in OnGetData. Where no last LMR date can be
        // read, the start of the tenancy takes its place.
        if (!tenant.last_lmr_date.ParseDateTime(row("lastlmrdate").str()))
            tenant.last_lmr_date.ParseDateTime(row("startdate").str());
        tenant.province = row("province").intVal();
        tenant.email = row("email").str();
        // These three come first in `charges`, in the order rent, parking, other; UpdateTenantRow,
        // OnGetData and FixNoticeSettings rely on places 0 to 2.
        for (int kind = 0; kind < 3; ++kind)
            tenant.charges.push_back(MakeChargeLine(row, kind));
        tenants.push_back(tenant);
    }

    // One row per extra charge, read apart from the tenant query: a join there would list a tenant
    // with two such charges twice.
    const ht::SqlFragment charges = ht::sql(
        "SELECT apts.tenantid AS tid, ChargeTenant.* FROM Apts INNER JOIN buildings ON buildings.id=apts.buildingid "
        "LEFT JOIN ChargeTenant ON ChargeTenant.TenantID = Apts.TenantID INNER JOIN TenantInfo ON Apts.TenantID = "
        "TenantInfo.ID WHERE RentIncreaseMonth = ? AND (lastincreasedate is null or lastincreasedate < ?) AND "
        "(startdate is null or startdate < DATE_SUB(?, INTERVAL 1 MONTH)) AND chargetenant.ID IS NOT NULL? ? ?",
        month, date, date, ofProperty, increaseCompanyCondition(m_pDB), mirolda::listedUnitsCondition(*m_pDB));
    CResultSet extras = m_pDB->MakeResultSet(charges);
    while (const CRow row = extras.GetNextRow()) {
        const int tenantId = row("tid").intVal();
        // An extra charge goes behind the fixed lines of its tenant; one whose tenant the first
        // query left out is passed over.
        for (ALLINFO& tenant : tenants)
            if (tenant.tenant_id == tenantId)
                tenant.charges.push_back(mirolda::MakeExtraLine(row));
    }

    // Only now are all lines in place: a row worked out earlier would lack its extra charges in
    // the totals.
    for (int row = 0; row < int(tenants.size()); ++row)
        UpdateTenantRow(row, tenants[size_t(row)]);
    itemCount->setText(QStringLiteral("%1 Item(s)").arg(tenants.size()));
}

void CIncreaseDlgParent::OnDblclkTenantList()
{
    const QList<QTreeWidgetItem*> selected = tenantList->selectedItems();
    if (selected.isEmpty() || !m_pDB || !increaseDialog())
        return;
    const int clicked = tenantList->indexOfTopLevelItem(selected.first());
    if (clicked < 0 || clicked >= int(tenants.size()))
        return;
    const ALLINFO& shown = tenants[size_t(clicked)];
    // The id is copied out before the dialog opens: `shown` refers into `tenants` and must not be
    // used afterwards, as a reload would leave it dangling.
    const int tenantId = shown.tenant_id;
    IncreaseDialogData asked;
    asked.session = m_pDB;
    asked.property = propertyBox->currentText();
    asked.month = MonthName(m_nMonth + 1);
    asked.unit = selected.first()->text(kUnitColumn);
    asked.parent = this;
    asked.settings.entries = shown.charges;
    asked.settings.lmrIncreaseAmount = shown.lmr_increase_amount;
    asked.settings.lmrLetter = shown.lmr_letter;
    asked.settings.lmrIncreaseType = short(shown.lmr_increase_type);
    asked.settings.lmrAction = shown.lmr_action;
    if (!increaseDialog()(asked))
        return;
    // The list may have been loaded again while the dialog was open: the row is found by its tenant, and a
    // tenant the list no longer holds takes nothing.
    const int row = rowOfTenant(tenantId);
    if (row < 0)
        return;
    ALLINFO& tenant = tenants[size_t(row)];
    // Kept whole, so that a refused write can put back the lines and the LMR settings in one step.
    const ALLINFO before = tenant;
    // Lines are paired by position, and the shorter of the two lists sets the limit, as a reload
    // may have changed the number of extra charges.
    for (size_t line = 0; line < tenant.charges.size() && line < asked.settings.entries.size(); ++line)
        tenant.charges[line] = asked.settings.entries[line];
    tenant.lmr_increase_amount = asked.settings.lmrIncreaseAmount;
    tenant.lmr_letter = asked.settings.lmrLetter;
    tenant.lmr_increase_type = asked.settings.lmrIncreaseType;
    tenant.lmr_action = asked.settings.lmrAction;
    // The row shows what is stored: a refused write keeps the tenant as it was.
    if (!SaveIncreaseSettings(row)) {
        tenant = before;
        return;
    }
    UpdateTenantRow(row, tenant);
}

// Fills the letter's merge fields for the tenant at m_nCurrentTenant and returns 1, or 0 when
// there is no such row or its tenancy cannot be read. The old amounts come from the loaded list,
// the new ones are worked out here through IncreasedAmount.
int CIncreaseDlgParent::OnGetData(ht::FieldMap& fields, QMenu*)
{
    const int at = m_nCurrentTenant;
    if (!m_pDB || at < 0 || at >= int(tenants.size()))
        return 0;
    const int unit = unitOf(at);
    const CRow row = mirolda::tenancyLetterRow(m_pDB, mirolda::LetterTenancy::OfUnit, unit);
    if (!row)
        return 0;
    ALLINFO& tenant = tenants[size_t(at)];
    mirolda::setTenancyLetterFields(m_pDB, row, tenantList->topLevelItem(at)->text(kLastNameColumn), fields);
    const INCREASEINFO& property = propertyDefaults[row("buildingid").intVal()];
    const std::vector<INCREASEINFO>& lines = tenant.charges;
    fields[QStringLiteral("Building Increase Percent")] = property.increase_amount;
    // Places 0 to 2 exist for each listed tenant, as LoadIncreaseList adds the three fixed lines
    // before any extra one.
    fields[QStringLiteral("Maximum Rent")] = lines[0].amount;
    fields[QStringLiteral("Parking Charge")] = lines[1].amount;
    fields[QStringLiteral("Other Charge")] = lines[2].amount;
    fields[QStringLiteral("LMR Credit")] = tenant.lmr_credit;
    fields[QStringLiteral("License")] = row("DriverLicense").str();
    fields[QStringLiteral("Increase Month")] = MonthName(m_nMonth + 1);
    fields[QStringLiteral("Increase Month Number")] = QString::number(m_nMonth + 1);

    double currentTotal = 0;
    double newDiscounted = 0;
    double newTotal = 0;
    for (size_t kind = 0; kind < 3; ++kind) {
        const double old = CNumber::parseDouble(lines[kind].amount);
        currentTotal += old;
        // Both new sums start from the same old amount and differ only in the flag: true goes into
        // the discounted total, false into the full one.
        newDiscounted += mirolda::IncreasedAmount(old, lines[kind], property, {true});
        newTotal += mirolda::IncreasedAmount(old, lines[kind], property, {false});
    }
    // The share of the rent the tenant pays, read as every other letter reads it.
    const double charged = row("RentCharge").doubleVal() + CNumber::parseDouble(lines[1].amount)
        + CNumber::parseDouble(lines[2].amount);
    // The rent part of `charged` is the tenancy's RentCharge, not the Maximum Rent that went into
    // the current total.
    fields[QStringLiteral("Current Discounted Amount")] =
        ht::discountedAmountText(row("discountrent").doubleVal(), charged);
    const QString current = ht::moneyText(currentTotal);
    fields[QStringLiteral("Current Total Amount")] = current;
    fields[QStringLiteral("New Discounted Amount")] = ht::moneyText(newDiscounted);
    fields[QStringLiteral("New Total Amount")] = ht::moneyText(newTotal);

    const INCREASEINFO& own = propertyDefaults[tenant.building_id];
    tenant.lmr_increase_amount = ht::moneyText(own.lmr_increase_amount);
    LMRINFO lmr;
    lmr.province = row(3).intVal();
    lmr.lmr_credit = CNumber::parseDouble(tenant.lmr_credit);
    lmr.transfer = QStringLiteral("0");
    lmr.action = tenant.lmr_increase_type;
    lmr.total_rent = newTotal;
    lmr.balance = 0;
    // The interest period starts at the last LMR date, or at the tenancy's start, and ends on the
    // eve of the increase: for one on 1 March 2030 the end date is 28 February 2030.
    lmr.interest_from = tenant.last_lmr_date;
    // Interest runs to the day before the increase the list is for.
    lmr.interest_to = increaseDate() - COleDateTimeSpan(1.0);
    const NEWLMR figures = CCalculations::LMRCalculation(lmr);
    fields[QStringLiteral("New LMR Credit")] = ht::moneyText(figures.new_lmr);
    fields[QStringLiteral("Cheque Amount")] = ht::moneyText(figures.cheque_amount);
    fields[QStringLiteral("LMR Interest")] = ht::moneyText(figures.interest);

    fields[QStringLiteral("Percent Increase")] = ht::percentIncreaseText(newTotal, currentTotal);

    ht::setTenancyCustomFields(m_pDB, ht::LetterTenancy::OfUnit, unit, fields);
    fields[QStringLiteral("Security Deposits")] = ht::securityDepositsText(m_pDB, ht::LetterTenancy::OfUnit, unit);
    return 1;
}
