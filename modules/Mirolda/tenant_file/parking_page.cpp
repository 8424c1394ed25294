/*
 * Shows and edits the parking spots and lockers assigned to one tenant, two records at a time, and
 * prepares the statements that store them. LoadAssignments fills two in-memory lists; the grid,
 * the pick boxes and the Remove buttons change those lists, and the database follows when
 * writeAssignments runs inside the caller's transaction. Both tabs share one first-row index and
 * one pair of row widgets, so a tab change, scroll, add or removal ends in showRows, which refills
 * the widgets. The parking charge is fetched from the information page in OnSetActive and handed
 * back when it is edited or the page is left.
 */
#include "modules/Mirolda/tenant_file/parking_page.h"

#include "controls/form_hyperlink.h"
#include "controls/parsed_edit.h"
#include "controls/removal_prompt.h"
#include "controls/scheduled/future_command_runner.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/pdf/pelmira_exports.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kParkingMainPage = 1;
constexpr int kParkingOtherPage = 2;
// The tab numbers must match the order in which OnInitDialog adds the tabs, since showTab and
// onLockers compare them with the tab bar's index.
constexpr int kParkingTab = 0;
constexpr int kLockersTab = 1;

// The order matters: AddMergeFields uses a place's position here as its index into four counters,
// with "Indoor" at 0. The row combos are filled from the same list, so a place picked there is
// found again by its text.
const QStringList& spotLocations()
{
    static const QStringList locations{QStringLiteral("Indoor"), QStringLiteral("Outdoor"), QStringLiteral("Covered"),
                                       QStringLiteral("Garage")};
    return locations;
}

CParsedEdit* parkingAmountEdit(QWidget* parent)
{
    auto* edit = new CParsedEdit(parent);
    edit->SetType(CParsedEdit::Amount | CParsedEdit::KeepText);
    return edit;
}

// The column holds one of the four places or NULL: a spot never placed stays unplaced.
ht::SqlFragment spotLocationSql(const PARKING& spot)
{
    return spot.location.isEmpty() ? ht::trustedSql("NULL") : ht::sqlText(spot.location);
}

}  // namespace

// Builds the controls and connects them, but reads no data. The tab bar is still empty here, so
// its index is -1 and the closing showRows treats the page as the parking tab with no records,
// which hides both rows.
CTenantInfo3::CTenantInfo3(int mode, QWidget* parent)
    : CTenantPage(mode, CTenantInfo1::modeName(mode) + QStringLiteral(" - Parking Information"), parent)
{
    setObjectName(QStringLiteral("CTenantInfo3"));
    auto* layout = new QVBoxLayout(this);
    addHeaderTitle(layout, QStringLiteral("Parking Information"));

    auto* links = new QHBoxLayout;
    m_mainLink = new CFormHyperlink(this);
    m_mainLink->setText(QStringLiteral("Main Information"));
    m_otherLink = new CFormHyperlink(this);
    m_otherLink->setText(QStringLiteral("Other Information"));
    auto* caption = new QLabel(QStringLiteral("Parking"), this);
    parkingCaption = caption;
    links->addWidget(m_mainLink);
    links->addWidget(m_otherLink);
    links->addWidget(caption);
    links->addStretch();
    layout->addLayout(links);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("&Jump to Property"), this));
    boxes->addWidget(propertyBox, 1);
    boxes->addWidget(new QLabel(QStringLiteral("&Unit"), this));
    boxes->addWidget(unitBox, 1);
    layout->addLayout(boxes);

    if (mode != 2) {
        auto* subtitle =
            new QLabel(QStringLiteral(
                           "To assign a parking spot or locker to the tenant, select it from the list box and click "
                           "add. Parking spots can be edited through the \"Parking Spot Editor\".To set the parking "
                           "charge based on the prices of the spots, click the checkbox under \"Parking Charge\".\n"),
                       this);
        subtitle->setWordWrap(true);
        layout->addWidget(subtitle);
    }

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("parkingTabs"));
    layout->addWidget(m_tabs);

    auto* pick = new QHBoxLayout;
    m_spotBox = new CParkingList(this);
    m_spotBox->setObjectName(QStringLiteral("spotBox"));
    m_lockerBox = new CDBCBox<LOCKER>(this);
    m_lockerBox->setObjectName(QStringLiteral("lockerBox"));
    // The two pick boxes share one place in the layout; showTab shows whichever belongs to the
    // current tab.
    m_lockerBox->hide();
    m_add = new QPushButton(QStringLiteral("Add"), this);
    pick->addWidget(m_spotBox, 1);
    pick->addWidget(m_lockerBox, 1);
    pick->addWidget(m_add);
    layout->addLayout(pick);

    auto* grid = new QGridLayout;
    m_nameHeading = new QLabel(QStringLiteral("Spot Name"), this);
    m_locationHeading = new QLabel(QStringLiteral("Location"), this);
    // Wide enough for either tab's heading.
    m_nameHeading->setMinimumWidth(m_nameHeading->fontMetrics().horizontalAdvance(QStringLiteral("Locker Name")));
    grid->addWidget(m_nameHeading, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Price"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Included"), this), 0, 3);
    m_plateHeading = new QLabel(QStringLiteral("License Plate"), this);
    grid->addWidget(m_plateHeading, 0, 4);
    grid->addWidget(m_locationHeading, 0, 5);
    // The grid has two sets of row widgets however many records there are. The lambdas capture the
    // row's index, not a record, and m_rowIds tells which record that row shows at the moment of
    // the edit.
    for (int index = 0; index < 2; ++index) {
        Row& row = m_rows[size_t(index)];
        row.name = new QLabel(this);
        row.price = parkingAmountEdit(this);
        row.remove = new QPushButton(QStringLiteral("Remove"), this);
        row.included = new QCheckBox(this);
        row.plate = new QLineEdit(this);
        row.location = new QComboBox(this);
        row.location->addItems(spotLocations());
        row.dollar = new QLabel(QStringLiteral("$"), this);
        row.carCaption = new QLabel(QStringLiteral("Car Description"), this);
        row.car = new QLineEdit(this);
        row.otherCaption = new QLabel(QStringLiteral("Other Info"), this);
        row.other = new QLineEdit(this);
        const int line = 1 + 2 * index;
        grid->addWidget(row.name, line, 0);
        grid->addWidget(row.dollar, line, 1);
        grid->addWidget(row.price, line, 2);
        grid->addWidget(row.included, line, 3);
        grid->addWidget(row.plate, line, 4);
        grid->addWidget(row.location, line, 5);
        grid->addWidget(row.remove, line, 6);
        grid->addWidget(row.carCaption, line + 1, 1);
        grid->addWidget(row.car, line + 1, 2, 1, 2);
        grid->addWidget(row.otherCaption, line + 1, 4);
        grid->addWidget(row.other, line + 1, 5, 1, 2);

        // The second argument of rowEdited is a code that its switch understands, not the grid
        // position: the price is 1 although it sits in grid column 2. textChanged also fires when
        // code sets the text, which is why filling a row has to raise m_filling.
        connect(row.price, &QLineEdit::textChanged, this, [this, index] { rowEdited(index, 1); });
        connect(row.remove, &QPushButton::clicked, this, [this, index] { removeRow(index); });
        // clicked, like the combo's activated below, reports the user's action and not setChecked
        // or setCurrentIndex, so filling a row does not trigger it.
        connect(row.included, &QCheckBox::clicked, this, [this, index] { rowEdited(index, 3); });
        // Plates are kept in capitals.
        connect(row.plate, &QLineEdit::textEdited, row.plate, [plate = row.plate](const QString& text) {
            if (text != text.toUpper()) {
                // setText moves the cursor to the end, so the position is put back to let the user
                // go on typing in the middle of a plate. textEdited does not fire for setText, so
                // this handler does not call itself, while textChanged still carries the capitals
                // to rowEdited.
                const int at = plate->cursorPosition();
                plate->setText(text.toUpper());
                plate->setCursorPosition(at);
            }
        });
        connect(row.plate, &QLineEdit::textChanged, this, [this, index] { rowEdited(index, 4); });
        connect(row.location, &QComboBox::activated, this, [this, index] { rowEdited(index, 5); });
        connect(row.car, &QLineEdit::textChanged, this, [this, index] { rowEdited(index, 8); });
        connect(row.other, &QLineEdit::textChanged, this, [this, index] { rowEdited(index, 10); });
    }
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("rowScroll"));
    grid->addWidget(m_scroll, 1, 7, 4, 1);
    layout->addLayout(grid);

    auto* charge = new QHBoxLayout;
    charge->addWidget(new QLabel(QStringLiteral("Parking Charge"), this));
    m_parkingEdit = parkingAmountEdit(this);
    m_parkingEdit->setObjectName(QStringLiteral("parkingCharge"));
    charge->addWidget(m_parkingEdit);
    m_followsBox = new QCheckBox(QStringLiteral("Set Parking charge to sum of charges for individual spots"), this);
    charge->addWidget(m_followsBox);
    charge->addStretch();
    layout->addLayout(charge);

    auto* forms = new QGroupBox(QStringLiteral("Send Legal Form"), this);
    auto* formLayout = new QGridLayout(forms);
    m_legalForms = new CDBCBox<LEGALFORM>(forms);
    m_legalForms->setObjectName(QStringLiteral("legalForms"));
    m_logPlace = new QComboBox(forms);
    m_logPlace->addItems({QStringLiteral("Tenant File"), QStringLiteral("Pending Forms")});
    m_logBox = new QCheckBox(QStringLiteral("&Log form and information that Habitrack generates"), forms);
    m_makeForm = new QPushButton(QStringLiteral("Make Form"), forms);
    m_makeForm->setEnabled(false);
    formLayout->addWidget(m_legalForms, 0, 0, 1, 2);
    formLayout->addWidget(m_makeForm, 0, 2);
    formLayout->addWidget(new QLabel(QStringLiteral("Put log entry in:"), forms), 1, 0);
    formLayout->addWidget(m_logPlace, 1, 1);
    formLayout->addWidget(m_logBox, 2, 0, 1, 3);
    formLayout->addWidget(new QLabel(QStringLiteral("Legal log entry will not appear until data reloaded."), forms), 3,
                          0, 1, 3);
    layout->addWidget(forms);
    layout->addStretch();

    connect(m_tabs, &QTabBar::currentChanged, this, [this] { showTab(); });
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    connect(m_followsBox, &QCheckBox::clicked, this, [this] { followsSpotsClicked(); });
    connect(m_parkingEdit, &QLineEdit::textChanged, this, [this] { parkingChargeEdited(); });
    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) { scrollAction(action); });
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int position) { scrolled(position); });
    // Only the user's choice of a form enables "Make Form"; a reload leaves it as it was.
    connect(m_legalForms, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            m_makeForm->setEnabled(m_legalForms->GetData() != 0);
    });
    connect(m_makeForm, &QPushButton::clicked, this, [this] { makeForm(); });
    showRows();
}

CTenantInfo3::~CTenantInfo3() = default;

// An index of -1, before the tabs are added, counts as the parking tab.
bool CTenantInfo3::onLockers() const { return m_tabs->currentIndex() == kLockersTab; }

// Null when the page stands outside a sheet or the sheet's page is of another type; callers must
// check before they use it.
CTenantInfo1* CTenantInfo3::informationPage() const
{
    return sheet ? dynamic_cast<CTenantInfo1*>(sheet->informationPage()) : nullptr;
}

// Replaces both lists with the stored assignments, dropping unsaved changes. The rows are not
// redrawn here: they keep their old texts and ids until showTab runs, as it does in OnSetActive,
// so the page must be activated again after a reload.
void CTenantInfo3::LoadAssignments()
{
    if (isCreated())
        loadLegalForms();
    m_spots.clear();
    m_lockers.clear();
    // Set before the reads, so that a successful reload lifts the refusal left by an earlier
    // failed one.
    m_assignmentsRead = true;
    if (!m_pDB)
        return;
    CResultSet spots = m_pDB->MakeResultSet(
        ht::sql("SELECT Name, ID, Price, Included, LicensePlate, Location as Location, car, other FROM Parking WHERE "
                "TenantID = ?",
                m_nTenant));
    for (CRow row = spots.GetNextRow(); !row.IsEmpty(); row = spots.GetNextRow()) {
        PARKING spot;
        spot.name = row(0).str();
        spot.ID = row(1).intVal();
        spot.price = row(2).doubleVal();
        spot.included = row(3).intVal();
        spot.licensePlate = row(4).str();
        spot.location = row("location").str();
        spot.other = row("other").str();
        spot.car = row("car").str();
        m_spots.push_back(spot);
    }
    CResultSet lockers =
        m_pDB->MakeResultSet(ht::sql("SELECT Name, ID, Price, Included FROM Lockers WHERE TenantID = ?", m_nTenant));
    for (CRow row = lockers.GetNextRow(); !row.IsEmpty(); row = lockers.GetNextRow()) {
        LOCKER locker;
        locker.name = row(0).str();
        locker.ID = row(1).intVal();
        locker.price = row(2).doubleVal();
        locker.included = row(3).intVal();
        m_lockers.push_back(locker);
    }
    // Checked after both loops, because a failed read otherwise looks the same as a tenant without
    // spots or lockers. One failed query is enough to make writeAssignments refuse both lists.
    if (!spots || !lockers) {
        // Lists left empty by a failed read would release everything the tenant holds at the next save.
        m_assignmentsRead = false;
        ht::PromptService::show(tr("The tenant's parking spots and lockers could not be read; the tenant information "
                                   "cannot be saved until the tenant file is opened again."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
    }
}

// Locker prices are not part of the sum; this is the amount used as the parking charge while the
// "Set Parking charge" box is ticked.
double CTenantInfo3::GetParkingTotal() const
{
    double total = 0.0;
    for (const PARKING& spot : m_spots)
        total += spot.price;
    return total;
}

// The values are bound in the order of the question marks, so a column added to the text needs its
// value at the same position. The location goes in as an SQL fragment, because an unplaced spot
// needs the keyword NULL and not a quoted text.
ht::SqlFragment CTenantInfo3::spotAssignment(const PARKING& spot, int tenant)
{
    return ht::sql("Update Parking Set Price=?, Included=?, LicensePlate= ?, TenantID = ?, Location = ?,car=?,other=? "
                   "WHERE ID = ?",
                   ht::money(spot.price), spot.included, futureCommandText(spot.licensePlate), tenant,
                   spotLocationSql(spot), futureCommandText(spot.car), futureCommandText(spot.other), spot.ID);
}

// Works in two steps for each list: first the listed records are given to the tenant, then
// whatever the tenant still holds beyond them is released. If the table gives the tenant spots 4
// and 7 and the list holds 7 and 9, then 7 and 9 are updated and 4 is released.
bool CTenantInfo3::writeAssignments(ht::TransactionScope& scope, int tenant, bool moveIn) const
{
    if (!m_assignmentsRead)
        return false;
    // On a move-in the move itself writes the spots unless the office asks for it here.
    const bool writeEach = !moveIn
        || (m_pDB && m_pDB->options.value(QStringLiteral("write_parking_on_movein")) == QLatin1String("1"));
    // The ids the tenant keeps, after a 0 that keeps the list from being empty.
    std::vector<int> kept{0};
    for (const PARKING& spot : m_spots) {
        if (writeEach)
            scope.run(spotAssignment(spot, tenant));
        // Collected even when the record itself is not written, as on a move-in; otherwise the
        // release below would take away spots that are still listed.
        kept.push_back(spot.ID);
    }
    scope.run(
        ht::sql("Update Parking Set TenantID = NULL,license='',car='',other='' WHERE TenantID = ? AND ID NOT IN (?)",
                tenant, ht::idList(kept)));
    // Back to a single 0, so that spot ids do not count as locker ids: a spot 12 left in the list
    // would keep an unlisted locker 12 with the tenant.
    kept.assign(1, 0);
    for (const LOCKER& locker : m_lockers) {
        if (writeEach)
            scope.run(ht::sql("Update lockers Set Price=?, Included=?, TenantID = ? WHERE ID = ?",
                              ht::money(locker.price), locker.included, tenant, locker.ID));
        kept.push_back(locker.ID);
    }
    scope.run(
        ht::sql("Update lockers Set TenantID = NULL WHERE TenantID = ? AND ID NOT IN (?)", tenant, ht::idList(kept)));
    return scope.ok();
}

// Counts the spots per place from the page's list, so unsaved additions and removals are included,
// and then adds one menu item with its value for each field.
void CTenantInfo3::AddMergeFields(CRow, MergeMenuContext* context)
{
    if (!context || !context->values)
        return;
    QStringList names;
    int byPlace[4] = {0, 0, 0, 0};
    for (const PARKING& spot : m_spots) {
        names << spot.name;
        // indexOf gives -1 for an empty or unknown place, and the maximum turns that into 0. One
        // spot in "Garage" and one without a place give byPlace {1, 0, 0, 1}.
        ++byPlace[std::max<qsizetype>(spotLocations().indexOf(spot.location), 0)];
    }
    const auto found = context->popups.find(QStringLiteral("unit"));
    QMenu* popup = found == context->popups.end() ? nullptr : found->second;
    const struct {
        const char* label;
        const char* key;
        QString value;
    } fields[] = {
        {"&Parking Spots", "Parking", names.join(QStringLiteral(", "))},
        {"Total Nu&mber Parking Spaces", "Number Parking", QString::number(m_spots.size())},
        {"Number &Inside Parking Space", "Number Inside Parking", QString::number(byPlace[0])},
        {"Number &Outside Parking Spaces", "Number Outside Parking", QString::number(byPlace[1])},
        {"Number &Covered Parking Spaces", "Number Covered Parking", QString::number(byPlace[2])},
        {"Number &Garage Parking Spaces", "Number Garage Parking", QString::number(byPlace[3])},
    };
    for (const auto& field : fields)
        AddMenuItem(*context->values, popup, context->nextId++, QString::fromLatin1(field.key),
                    QString::fromLatin1(field.label), field.value);
}

// Restricted to the current building, so it runs again from LoadAssignments, when the sheet may
// have set another property.
void CTenantInfo3::loadLegalForms()
{
    if (!m_pDB)
        return;
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_nBuilding)}};
    m_legalForms->SetData(m_pDB, restrictions, false);
}

bool CTenantInfo3::OnInitDialog()
{
    CTenantPage::OnInitDialog();
    loadLegalForms();
    m_mainLink->SetURL(kParkingMainPage);
    m_otherLink->SetURL(kParkingOtherPage);
    enableForMode();
    m_logPlace->setCurrentIndex(0);
    // The guard keeps a second initialisation from adding the tabs twice. Adding the first tab
    // makes it current and so already runs showTab through currentChanged; the call below covers
    // the case where the tabs exist.
    if (m_tabs->count() == 0) {
        m_tabs->addTab(QStringLiteral("Parking"));
        m_tabs->addTab(QStringLiteral("Lockers"));
    }
    showTab();
    return true;
}

// Copies the charge, the follow flag and the discount ratio from the information page before
// anything is drawn. The ratio is not shown here; it is kept so that it can be returned unchanged
// with the charge.
void CTenantInfo3::OnSetActive()
{
    if (CTenantInfo1* info = informationPage()) {
        const ParkingChargeSync charge = info->parkingCharge();
        m_discountRatio = charge.discountRatio;
        m_followsSpots = charge.followsSpots;
        m_parkingText = ht::moneyText(charge.parking);
    }
    // Has to come before showTab: refilling the spot rows recalculates the charge if m_followsBox
    // is ticked, so the box must already show this tenant's setting.
    UpdateData(false);
    m_parkingEdit->setEnabled(!m_followsSpots);
    enableForMode();
    if (m_pDB && (propertyBox->GetData() != m_nBuilding || unitListOutdated())) {
        propertyBox->SetCurSelData(m_nBuilding, 0);
        OnBuildingChanged();
    }
    unitBox->SetCurSelData(m_nUnit, 0);
    showTab();
    CTenantPage::OnSetActive();
}

// Moves the follow flag and the charge between members and controls: true reads the controls,
// false fills them.
bool CTenantInfo3::UpdateData(bool save)
{
    if (save) {
        m_followsSpots = m_followsBox->isChecked();
        m_parkingText = m_parkingEdit->text();
    } else {
        // Without this flag, setText would reach parkingChargeEdited as if the user had typed, and
        // the charge just read could be sent back to the information page.
        m_filling = true;
        m_followsBox->setChecked(m_followsSpots);
        m_parkingEdit->setText(m_parkingText);
        m_filling = false;
    }
    return true;
}

// Sends back the charge, the follow flag and the untouched discount ratio. The amount is parsed
// from the edit itself, so it also covers text typed on the lockers tab, which parkingChargeEdited
// ignores.
void CTenantInfo3::OnKillActive()
{
    CTenantInfo1* info = informationPage();
    if (!info)
        return;
    UpdateData(true);
    ParkingChargeSync charge;
    charge.followsSpots = m_followsSpots;
    charge.parking = CNumber::parseDouble(m_parkingEdit->text());
    charge.discountRatio = m_discountRatio;
    info->setParkingCharge(charge);
}

bool CTenantInfo3::OnWizardFinish()
{
    // Finishing can happen while this page is still showing and no hide event has come, so the
    // charge is handed over before the base class carries on.
    OnKillActive();
    return CTenantPage::OnWizardFinish();
}

void CTenantInfo3::hideEvent(QHideEvent* event)
{
    // Another page of the sheet was chosen: the charge goes back to the information page.
    if (!event->spontaneous() && isCreated())
        OnKillActive();
    CTenantPage::hideEvent(event);
}

// Reloads the current tab's pick box, takes out the records already in the tenant's list and
// returns to the first row. The reset is needed because m_firstRow is shared: position 4 among the
// spots may not exist among the lockers.
void CTenantInfo3::showTab()
{
    const bool lockers = onLockers();
    if (m_tabs->currentIndex() == kParkingTab) {
        m_lockerBox->hide();
        m_spotBox->show();
        if (m_pDB) {
            std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_nBuilding)},
                                                    {QStringLiteral("tenantid"), QStringLiteral("1")}};
            m_spotBox->SetData(m_pDB, restrictions, true);
        }
        // The box is filled from the database, which does not know of spots added on the page but
        // not yet saved; hiding them keeps the same spot from being added twice.
        for (PARKING& spot : m_spots)
            m_spotBox->HideItem(spot);
        m_nameHeading->setText(QStringLiteral("Spot Name"));
        m_firstRow = m_spots.empty() ? -1 : 0;
    } else if (lockers) {
        m_spotBox->hide();
        m_lockerBox->show();
        if (m_pDB) {
            std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), QString::number(m_nBuilding)}};
            m_lockerBox->SetData(m_pDB, restrictions, true);
        }
        for (LOCKER& locker : m_lockers)
            m_lockerBox->HideItem(locker);
        m_nameHeading->setText(QStringLiteral("Locker Name"));
        m_firstRow = m_lockers.empty() ? -1 : 0;
    }
    showRows();
}

// Draws the grid from m_firstRow, which must be -1 for an empty list and otherwise lie between 0
// and the number of records less one.
void CTenantInfo3::showRows()
{
    const bool lockers = onLockers();
    const int count = lockers ? int(m_lockers.size()) : int(m_spots.size());
    m_scroll->setVisible(count > 2);
    if (count > 2) {
        // Setting the range or value could emit valueChanged, which leads through scrolled
        // straight back into this method.
        const QSignalBlocker quiet(m_scroll);
        m_scroll->setRange(0, count - 1);
        m_scroll->setPageStep(2);
        m_scroll->setValue(std::max(m_firstRow, 0));
    }
    // With three records, a first row of 0 or 1 fills both rows, while 2 is the last record and
    // fills one. A single record at row 0 is also the last, so it too fills one.
    const int shown = m_firstRow < 0 ? 0 : m_firstRow == count - 1 ? 1 : 2;
    m_locationHeading->setVisible(!lockers);
    m_plateHeading->setVisible(!lockers);
    for (int index = 0; index < 2; ++index) {
        const Row& row = m_rows[size_t(index)];
        const bool visible = index < shown;
        for (QWidget* control :
             {static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.price), static_cast<QWidget*>(row.remove),
              static_cast<QWidget*>(row.included), static_cast<QWidget*>(row.plate), static_cast<QWidget*>(row.dollar)})
            control->setVisible(visible);
        for (QWidget* control : {static_cast<QWidget*>(row.location), static_cast<QWidget*>(row.carCaption),
                                 static_cast<QWidget*>(row.car), static_cast<QWidget*>(row.otherCaption),
                                 static_cast<QWidget*>(row.other)})
            control->setVisible(visible && !lockers);
        // Lockers have no plate.
        row.plate->setVisible(visible && !lockers);
        fillRow(index);
    }
}

// Fills one row's widgets from the record at m_firstRow plus index. A position outside the list
// gives a default-built record, so a hidden row does not keep the texts of an earlier one.
void CTenantInfo3::fillRow(int index)
{
    const Row& row = m_rows[size_t(index)];
    const int at = m_firstRow < 0 ? -1 : m_firstRow + index;
    // m_rowIds still names the previous record while the texts are replaced; without the flag,
    // rowEdited would write the new record's values into the old one.
    m_filling = true;
    int id = 0;
    if (onLockers()) {
        const LOCKER locker = at >= 0 && at < int(m_lockers.size()) ? m_lockers[size_t(at)] : LOCKER();
        id = locker.ID;
        row.name->setText(locker.name);
        row.price->setText(ht::moneyText(locker.price));
        row.included->setChecked(locker.included != 0);
    } else {
        const PARKING spot = at >= 0 && at < int(m_spots.size()) ? m_spots[size_t(at)] : PARKING();
        id = spot.ID;
        row.name->setText(spot.name);
        row.price->setText(ht::moneyText(spot.price));
        row.included->setChecked(spot.included != 0);
        row.plate->setText(spot.licensePlate);
        if (const int found = row.location->findText(spot.location); found >= 0)
            row.location->setCurrentIndex(found);
        row.car->setText(spot.car);
        row.other->setText(spot.other);
    }
    m_rowIds[size_t(index)] = id;
    m_filling = false;
    // The shown price is the record's price from now on, as if typed.
    if (id != 0)
        rowEdited(index, 1);
}

// Writes one field of a row into the list. The record is found by id and not by position, and an
// id that is 0 or no longer listed is ignored.
void CTenantInfo3::rowEdited(int index, int column)
{
    if (m_filling)
        return;
    const Row& row = m_rows[size_t(index)];
    const int id = m_rowIds[size_t(index)];
    if (id == 0)
        return;
    if (onLockers()) {
        const auto it = std::find_if(m_lockers.begin(), m_lockers.end(), [id](const LOCKER& l) { return l.ID == id; });
        if (it == m_lockers.end())
            return;
        if (column == 1)
            it->price = CNumber::parseDouble(row.price->text());
        else if (column == 3)
            it->included = row.included->isChecked() ? 1 : 0;
        // Returns before the total below, as lockers do not count towards the parking charge.
        return;
    }
    const auto it = std::find_if(m_spots.begin(), m_spots.end(), [id](const PARKING& s) { return s.ID == id; });
    if (it == m_spots.end())
        return;
    switch (column) {
    case 1: it->price = CNumber::parseDouble(row.price->text()); break;
    case 3: it->included = row.included->isChecked() ? 1 : 0; break;
    case 4: it->licensePlate = row.plate->text(); break;
    case 5: it->location = row.location->currentText(); break;
    case 8: it->car = row.car->text(); break;
    case 10: it->other = row.other->text(); break;
    default: break;
    }
    if (m_followsBox->isChecked())
        m_parkingEdit->setText(ht::moneyText(GetParkingTotal()));
}

// Takes the row's record out of the list after confirmation; on No nothing changes. In the
// database the record stays with the tenant until the next writeAssignments releases it.
void CTenantInfo3::removeRow(int index)
{
    const int id = m_rowIds[size_t(index)];
    if (id == 0)
        return;
    // Asked first; on Yes the record leaves the list and is offered in its box again.
    const auto giveBack = [this, id](auto& list, auto* box) {
        const auto it = std::find_if(list.begin(), list.end(), [id](const auto& record) { return record.ID == id; });
        if (it == list.end()
            || !ht::confirmRemoval(tr("Are you sure you would like to remove this tenant from ") + it->name
                                       + QLatin1Char('?'),
                                   this, ht::PromptIcon::None))
            return false;
        // Copied first, because erase destroys the element and makes the iterator invalid.
        auto back = *it;
        list.erase(it);
        box->AddItem(back);
        m_firstRow = list.empty() ? -1 : 0;
        return true;
    };
    if (onLockers()) {
        if (!giveBack(m_lockers, m_lockerBox))
            return;
    } else {
        if (!giveBack(m_spots, m_spotBox))
            return;
        if (m_followsBox->isChecked())
            m_parkingEdit->setText(ht::moneyText(GetParkingTotal()));
    }
    showRows();
}

// Copies the chosen record into the tenant's list and hides it in the box. With nothing selected
// the cast yields null and the click has no effect.
void CTenantInfo3::add()
{
    if (onLockers()) {
        auto* chosen = dynamic_cast<LOCKER*>(m_lockerBox->currentIndex() >= 0 ? m_lockerBox->GetCurData() : nullptr);
        if (!chosen)
            return;
        LOCKER locker = *chosen;
        m_lockers.push_back(locker);
        m_lockerBox->HideItem(locker);
    } else {
        auto* chosen = dynamic_cast<PARKING*>(m_spotBox->currentIndex() >= 0 ? m_spotBox->GetCurData() : nullptr);
        if (!chosen)
            return;
        PARKING spot = *chosen;
        m_spots.push_back(spot);
        m_spotBox->HideItem(spot);
    }
    // The first record makes the grid visible; otherwise the view stays put. A third record added
    // at row 0 therefore shows up as a scroll bar and not as a new row.
    if (m_firstRow == -1)
        m_firstRow = 0;
    showRows();
}

void CTenantInfo3::followsSpotsClicked()
{
    m_followsSpots = m_followsBox->isChecked();
    m_parkingEdit->setEnabled(!m_followsSpots);
    // m_parkingText is set before the edit, so parkingChargeEdited finds equal texts and returns.
    // When the box is unticked the last amount stays as the starting value for typing.
    if (m_followsSpots)
        m_parkingText = ht::moneyText(GetParkingTotal());
    m_parkingEdit->setText(m_parkingText);
    if (CTenantInfo1* info = informationPage())
        info->recomputeTotals();
}

// Passes a changed charge to the information page. Equal text means that the change came from this
// page's own members and needs no sending.
void CTenantInfo3::parkingChargeEdited()
{
    if (m_filling || onLockers() || m_parkingEdit->text() == m_parkingText)
        return;
    m_parkingText = m_parkingEdit->text();
    CTenantInfo1* info = informationPage();
    if (!info)
        return;
    const ParkingChargeSync read = info->parkingCharge();
    ParkingChargeSync charge;
    charge.followsSpots = m_followsSpots;
    charge.discountRatio = m_discountRatio;
    if (m_followsBox->isChecked()) {
        // Takes the sum from the records and not from the displayed text, so nothing is lost
        // through formatting.
        charge.parking = GetParkingTotal();
        info->setParkingCharge(charge);
        return;
    }
    charge.parking = CNumber::parseDouble(m_parkingText);
    // Half a cent of tolerance: 100.00 against 100.004 counts as the same amount and is not sent,
    // while 100.01 against 100.00 is.
    if (std::fabs(charge.parking - read.parking) > 0.005)
        info->setParkingCharge(charge);
}

// Runs on actionTriggered, when the slider position has been moved but the value has not yet been
// changed, so setSliderPosition can still correct where the bar ends up. With five records last is
// 4 and limit is 3: a line down from 3 stays, and a thumb dragged to 4 is held at 3.
void CTenantInfo3::scrollAction(int action)
{
    const int last = m_scroll->maximum();
    // A bar of page 2 stops where the last two records are shown: the line and the thumb end there.
    const int limit = std::max(last - 1, 0);
    const int from = m_scroll->value();
    int to = m_scroll->sliderPosition();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: to = from >= limit ? from : from + 1; break;
    case QAbstractSlider::SliderPageStepAdd:
        // With five records, a page down from 1 leads to 3, and from 2 to 4, the last record,
        // which showRows then shows alone.
        to = from + m_scroll->pageStep() > last ? std::max(last - 2, 0) : from + m_scroll->pageStep();
        break;
    case QAbstractSlider::SliderMove: to = std::min(to, limit); break;
    // The bar's own Top and Bottom (its menu, Home and End) leave the rows where they are.
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum: to = from; break;
    // Line and page up keep the position Qt worked out, which already stops at the minimum.
    default: return;
    }
    m_scroll->setSliderPosition(to);
}

void CTenantInfo3::scrolled(int position)
{
    m_firstRow = position;
    showRows();
}

void CTenantInfo3::makeForm()
{
    // The binding tells the user when the module or its export is missing; then nothing is called.
    if (!m_legalForm || !*m_legalForm)
        m_legalForm.emplace(QStringLiteral("Pelmira"), ht::pelmira::kLegalForm);
    const LegalFormFn legalForm = m_legalForm->get();
    if (!legalForm)
        return;
    // The place supplies the twos and the check box the ones: "Tenant File" gives 0 or 1, "Pending
    // Forms" gives 2 or 3, the higher number when logging is ticked.
    const int logFlags = 2 * m_logPlace->currentIndex() + (m_logBox->isChecked() ? 1 : 0);
    legalForm(m_legalForms->GetData(), m_nTenant, m_pDB, window(), logFlags, QStringLiteral("open"), 1, 1);
}
