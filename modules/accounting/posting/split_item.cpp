/*
 * Runs a modal dialog that spreads percentages over a company's properties or over their units,
 * and returns them as a map from row ID to percentage. The map and the grid hold the same data at
 * different stages: showRows fills the grid from the map, or from floor areas when the map is
 * empty, the user edits the grid, and OnOK rebuilds the map from it. m_kind decides the columns
 * and what the IDs mean, so it is set before rows are shown or read.
 */
#include "modules/accounting/posting/split_item.h"

#include "controls/gridkit/grid_ctrl.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/accounting/posting/building_split.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The longest name building_split keeps.
constexpr int kSplitNameLength = 50;
// Totals within this of 100 count as 100.
constexpr double kSplitTolerance = 0.005;

// Two decimals, so 12.5 shows as 12.50. OnOK and OnSaveSplit parse the grid's text back, so they
// work with the figures the user sees.
QString splitPercentText(double value) { return CNumber::toString(value, 2); }

}  // namespace

// Builds and wires the widgets but reads no data: SplitItem sets the session, the company and the
// map only after construction, and OnInitDialog loads from them.
CSplitItem::CSplitItem(QWidget* parent)
    : ht::Dialog(parent), grid(new CGridCtrl(this)), savedSplits(new QComboBox(this)), splitName(new QLineEdit(this)),
      propertyList(new CDBCBox<BUILDING>(this)), showUnitsFrom(new QLabel(tr("Show units from"), this)),
      propertiesRadio(new QRadioButton(tr("Split Across Properties"), this)),
      accountsRadio(new QRadioButton(tr("Split Across Accounts"), this)),
      unitsRadio(new QRadioButton(tr("Split Across Units"), this)),
      proportionalButton(new QPushButton(tr("Proportional"), this)),
      zeroAllButton(new QPushButton(tr("Zero All"), this)), saveSplitButton(new QPushButton(tr("Save Split"), this)),
      okButton(new QPushButton(tr("OK"), this)), cancelButton(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("CSplitItem"));
    setWindowTitle(tr("Split Item"));
    grid->Attach();
    grid->SetEditable(true);
    splitName->setMaxLength(kSplitNameLength);
    okButton->setDefault(true);

    auto* kinds = new QVBoxLayout;
    kinds->addWidget(propertiesRadio);
    kinds->addWidget(accountsRadio);
    kinds->addWidget(unitsRadio);
    auto* units = new QHBoxLayout;
    units->addWidget(showUnitsFrom);
    units->addWidget(propertyList, 1);
    kinds->addLayout(units);

    auto* saved = new QGridLayout;
    saved->addWidget(new QLabel(tr("Saved Split"), this), 0, 0);
    saved->addWidget(savedSplits, 0, 1);
    saved->addWidget(splitName, 1, 1);
    saved->addWidget(saveSplitButton, 1, 2);
    saved->setColumnStretch(1, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(kinds, 1);
    top->addLayout(saved, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(proportionalButton);
    buttons->addWidget(zeroAllButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    // Qt sends clicked for the user's clicks but not for setChecked, so OnInitDialog has to call
    // the Show method itself after marking a radio.
    connect(propertiesRadio, &QRadioButton::clicked, this, [this] { ShowPropertySplit(); });
    connect(unitsRadio, &QRadioButton::clicked, this, [this] { ShowUnitSplit(); });
    connect(propertyList, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            ShowUnitSplit();
    });
    connect(proportionalButton, &QPushButton::clicked, this, [this] { OnProportional(); });
    connect(zeroAllButton, &QPushButton::clicked, this, [this] { OnZeroAll(); });
    connect(saveSplitButton, &QPushButton::clicked, this, [this] { OnSaveSplit(); });
    // Qt sends activated only for a choice by the user, so refilling the list or resetting its
    // index in ListSavedSplits loads no split.
    connect(savedSplits, &QComboBox::activated, this, [this] { OnSavedSplitChosen(); });
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Each area's share of the sum, in the order given. Areas 50 and 150 give 25 and 75; an area of 0
// beside known ones gets 0. Empty input gives an empty result, with no division made.
std::vector<double> CSplitItem::proportionalPercentages(const std::vector<double>& areas)
{
    double total = 0.0;
    for (double area : areas)
        total += area;
    // When the areas add up to nothing, every entry weighs 1 and the total becomes their count:
    // four areas of 0 give 25 each.
    const bool byArea = total > 0.0;
    if (!byArea)
        total = double(areas.size());
    std::vector<double> percentages;
    for (double area : areas)
        percentages.push_back((byArea ? area : 1.0) * 100.0 / total);
    return percentages;
}

bool CSplitItem::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    propertyList->SetData(m_pDB, false);
    // No property chosen: the units of every property of the company.
    propertyList->setCurrentIndex(-1);
    // Keeps the kind the caller passed and adds the property kind when there is none. A map of 0:
    // 1, 12: 60, 15: 40 therefore opens as a unit split showing 60.00 and 40.00 for units 12 and
    // 15.
    const double kind = m_split.try_emplace(0, kPropertySplit).first->second;
    if (kind == kPropertySplit) {
        propertiesRadio->setChecked(true);
        ShowPropertySplit();
    } else if (kind == kUnitSplit) {
        unitsRadio->setChecked(true);
        // Set before the call, because ShowUnitSplit clears the map when it sees the kind change,
        // and the caller's unit percentages would be lost.
        m_kind = kUnitSplit;
        ShowUnitSplit();
    }
    // Any other kind: no radio marked, the grid empty.
    ListSavedSplits();
    return true;
}

// Refills the list with each split's name as text and its ID as data, which OnSavedSplitChosen
// uses for its query. Also run after a save, so that the new name can be chosen.
void CSplitItem::ListSavedSplits()
{
    savedSplits->clear();
    if (!m_pDB)
        return;
    CResultSet result = m_pDB->MakeResultSet(ht::sql("SELECT name,id from building_split"));
    while (const CRow row = result.GetNextRow())
        savedSplits->addItem(row(QStringLiteral("name")).str(), int(row(QStringLiteral("id")).longVal()));
    result.Reset();
    // A combo box selects its first item as soon as one is added; the reset shows that no saved
    // split has been applied.
    savedSplits->setCurrentIndex(-1);
}

// Unit rows have two name columns before the percentage, property rows one. Must agree with the
// headings passed to showRows, whose last column holds the percentages.
int CSplitItem::percentageColumn() const { return m_kind == kUnitSplit ? 2 : 1; }

void CSplitItem::enableSavedSplits(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{savedSplits, splitName, saveSplitButton})
        w->setEnabled(on);
}

void CSplitItem::showRows(const QStringList& headings, const std::vector<SplitRow>& rows)
{
    // Columns go as well as rows, since a property split has two columns and a unit split three.
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    for (const QString& heading : headings)
        grid->InsertColumn(heading, Qt::AlignCenter);
    grid->SetFixedRowCount(1);

    const int column = int(headings.size()) - 1;
    std::vector<double> areas;
    for (const SplitRow& row : rows)
        areas.push_back(row.area);
    // The kind's entry alone makes the map non-empty: a new split starts at 0.00.
    const std::vector<double> proportional = proportionalPercentages(areas);
    for (size_t i = 0; i < rows.size(); ++i) {
        const SplitRow& row = rows[i];
        const int line = grid->InsertRow(row.names.value(0));
        for (int name = 1; name < row.names.size(); ++name)
            grid->SetItemText(line, name, row.names[name]);
        // Only the percentage stays editable; the names merely identify the row.
        for (int name = 0; name < column; ++name)
            grid->SetItemState(line, name, gridkit::GVIS_READONLY);
        // The ID sits in the first column's data, where OnOK, OnSaveSplit and OnSavedSplitChosen
        // look for it. It is the only link from a grid line back to its property or unit.
        grid->SetItemData(line, 0, row.id);
        double percentage = 0.0;
        // An empty map means shares by area. Otherwise a row takes its entry, or 0.00 when it has
        // none: with 7: 100 in the map, property 7 shows 100.00 and property 9 shows 0.00. Key 0
        // is excluded because it holds the kind, not a share.
        if (m_split.empty())
            percentage = proportional[i];
        else if (const auto held = m_split.find(row.id); held != m_split.end() && row.id != 0)
            percentage = held->second;
        grid->SetItemText(line, column, splitPercentText(percentage));
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

void CSplitItem::ShowPropertySplit()
{
    m_kind = kPropertySplit;
    propertyList->hide();
    showUnitsFrom->hide();
    enableSavedSplits(true);
    std::vector<SplitRow> rows;
    if (m_pDB) {
        // The left join keeps a property that has no units; its area counts as 0, so it is still
        // listed.
        CResultSet result = m_pDB->MakeResultSet(
            ht::sql("SELECT b.name,b.id,IFNULL(sum(area),0) AS area FROM buildings b LEFT JOIN apts a ON "
                    "a.buildingid=b.id WHERE b.companyid=? group by b.id",
                    m_companyId));
        while (const CRow row = result.GetNextRow())
            rows.push_back({{row(QStringLiteral("name")).str()},
                            int(row(QStringLiteral("id")).longVal()),
                            row(QStringLiteral("area")).doubleVal()});
        result.Reset();
    }
    showRows({tr("Property Name"), tr("Percentage")}, rows);
}

// Also runs when the user picks another property. The map is then still empty after a switch from
// properties, so the shares are worked out anew over the units now listed.
void CSplitItem::ShowUnitSplit()
{
    // Property IDs and unit IDs are separate numberings, so percentages held for properties must
    // not be read as those of units with the same number.
    if (m_kind != kUnitSplit)
        m_split.clear();
    m_kind = kUnitSplit;
    propertyList->show();
    showUnitsFrom->show();
    // Saved splits hold property percentages.
    enableSavedSplits(false);
    std::vector<SplitRow> rows;
    if (m_pDB) {
        const int property = propertyList->currentIndex() >= 0 ? propertyList->GetData() : -1;
        // Grouping by the unit's ID alone would merge all properties without units into one row,
        // as their unit ID is null. The negated property ID gives each its own group.
        CResultSet result = m_pDB->MakeResultSet(
            property > 0 ? ht::sql("SELECT b.name,b.id,a.name as unit, a.id as unit_id, IFNULL(sum(area),0) AS area "
                                   "FROM buildings b LEFT JOIN apts a ON a.buildingid=b.id WHERE b.companyid=? AND "
                                   "b.id=? group by IFNULL(a.id, -b.id)",
                                   m_companyId, property)
                         : ht::sql("SELECT b.name,b.id,a.name as unit, a.id as unit_id, IFNULL(sum(area),0) AS area "
                                   "FROM buildings b LEFT JOIN apts a ON a.buildingid=b.id WHERE b.companyid=? "
                                   "group by IFNULL(a.id, -b.id)",
                                   m_companyId));
        // A property without units makes a row of its own, keyed by minus its
        // ID: key 0 holds the kind, and each share must reach its property.
        while (const CRow row = result.GetNextRow()) {
            // Without a positive unit ID the row is keyed by the property: property 7 becomes -7
            // and cannot clash with unit 7.
            const int unit = int(row(QStringLiteral("unit_id")).longVal());
            rows.push_back({{row(QStringLiteral("name")).str(), row(QStringLiteral("unit")).str()},
                            unit > 0 ? unit : -int(row(QStringLiteral("id")).longVal()),
                            row(QStringLiteral("area")).doubleVal()});
        }
        result.Reset();
    }
    showRows({tr("Property Name"), tr("Unit Name"), tr("Percentage")}, rows);
}

void CSplitItem::OnProportional()
{
    // Removes even the kind's entry, since showRows turns to the areas only when the map is
    // completely empty.
    m_split.clear();
    ShowPropertySplit();
}

// Changes the grid's text only; the map takes the zeros when OnOK reads the grid. Row 0 is the
// heading, so the loop starts at 1.
void CSplitItem::OnZeroAll()
{
    const int column = percentageColumn();
    for (int row = 1; row < grid->GetRowCount(); ++row)
        grid->SetItemText(row, column, splitPercentText(0.0));
    grid->Refresh();
}

// Copies the percentages of the chosen split into both the grid and the map. Does nothing in a
// unit split, whose rows are not properties.
void CSplitItem::OnSavedSplitChosen()
{
    if (!m_pDB || m_kind != kPropertySplit || savedSplits->currentIndex() < 0)
        return;
    m_split.clear();
    CResultSet result =
        m_pDB->MakeResultSet(ht::sql("SELECT buildingid,percentage from building_split_percentage where split_id=?",
                                     savedSplits->currentData().toInt()));
    while (const CRow row = result.GetNextRow()) {
        const int property = int(row(QStringLiteral("buildingid")).longVal());
        const double percentage = row(QStringLiteral("percentage")).doubleVal();
        // Lines are matched by property ID, not by position, because the query promises no order.
        for (int line = 1; line < grid->GetRowCount(); ++line)
            if (grid->GetItemData(line, 0) == property)
                grid->SetItemText(line, 1, splitPercentText(percentage));
        m_split[property] = percentage;
    }
    result.Reset();
    grid->Refresh();
}

// Stores the percentages as they stand in the grid, edits included, under the typed name. The
// total is not checked here; only OnOK does that.
void CSplitItem::OnSaveSplit()
{
    if (!m_pDB || m_kind != kPropertySplit)
        return;
    accounting::SplitPercentages percentages;
    for (int line = 1; line < grid->GetRowCount(); ++line)
        percentages.emplace_back(int(grid->GetItemData(line, 0)), CNumber::parseDouble(grid->GetItemText(line, 1)));
    if (accounting::saveBuildingSplit(*m_pDB, splitName->text(), percentages) == 0) {
        ht::PromptService::show(tr("The split could not be saved."), ht::PromptButtons::Ok, ht::PromptIcon::Error);
        return;
    }
    ListSavedSplits();
}

// Rebuilds the map from the grid and closes the dialog only when the percentages add up to 100. An
// empty grid totals 0 and is refused.
void CSplitItem::OnOK()
{
    m_split.clear();
    const int column = percentageColumn();
    double total = 0.0;
    for (int line = 1; line < grid->GetRowCount(); ++line) {
        const double percentage = CNumber::parseDouble(grid->GetItemText(line, column));
        m_split[int(grid->GetItemData(line, 0))] = percentage;
        total += percentage;
    }
    // Decimal fractions rarely add up exactly in binary, hence the tolerance. 33.33, 33.33 and
    // 33.34 pass; a total of 99.99 is 0.01 off and does not.
    if (std::fabs(total - 100.0) > kSplitTolerance) {
        ht::PromptService::show(tr("The total percentage must be 100.00%. Your percentages add to %1%. Please edit "
                                   "the amounts.")
                                    .arg(splitPercentText(total)),
                                ht::PromptButtons::Ok);
        // Returning before the base class's OnOK keeps the dialog open with the user's figures
        // still in the grid.
        return;
    }
    // Written after the loop, so that the kind is not counted as a percentage.
    m_split[0] = m_kind;
    ht::Dialog::OnOK();
}

// Runs the dialog on a copy of the caller's map; the caller's map takes the
// result on OK only.
HT_MODULE_EXPORT void SplitItem(DBPERM* session, std::map<int, double>* split, int companyId)
{
    if (!split)
        return;
    CSplitItem dialog(QApplication::activeWindow());
    dialog.m_pDB = session;
    dialog.m_companyId = companyId;
    dialog.m_split = *split;
    if (dialog.DoModal() == ht::Dialog::IDOK)
        *split = dialog.m_split;
}

HT_CHECK_EXPORT(ht::accounting::kSplitItem, SplitItem);
