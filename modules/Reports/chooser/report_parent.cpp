/*
 * Shows the reports of one type in a grid and keeps one of them chosen for the Go button. The type
 * comes from the settings store at construction and later from the list pane through OnListPane,
 * and both ways end in FillGrid, which rebuilds the rows. A row becomes the chosen one in
 * SelectRow, called by FillGrid for the remembered report and by onGridNotify for a click or key.
 * m_typeText ties these together: it names the setting that holds the type's last report, so it
 * must be right before that setting is read or written. OnUpdate has to deliver the session before
 * reports can be listed for it.
 */
#include "modules/Reports/chooser/report_parent.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "core/db/dbperm.h"
#include "core/records/colorref.h"
#include "core/records/db_item_list.h"
#include "core/reports/saved_report.h"
#include "modules/Reports/request/report_commands.h"
#include "platform/host_frame.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kLastReport = QStringLiteral("Last Report");
// Upper bound of the type numbers that FillGrid(0) asks for, itself included.
constexpr int kLastReportType = 16;

// Each type has its own setting, so type 4 is kept under "Report Selection 4".
QString selectionSetting(const QString& typeText) { return QStringLiteral("Report Selection ") + typeText; }

}  // namespace

const std::vector<CReportParent::ReportType>& CReportParent::reportTypes()
{
    static const std::vector<ReportType> types{{"Property", 4}, {"Financial", 3}, {"Parking/Lockers", 5},
                                               {"Job/Inventory", 6}, {"Payroll", 7}, {"Custom", 0}};
    return types;
}

QColor CReportParent::selectedRowColour(int row)
{
    // COLORREF holds blue, green, red from the high byte down, so 0xBEDCDC is red DC, green DC,
    // blue BE.
    static const COLORREF colours[] = {0xBEDCDC, 0xBEBEDC, 0xDCBEDC, 0xDCBEBE, 0xDCBEBE};
    // The colours repeat after five rows: row 7 takes index 2. The row must not be negative;
    // SelectRow turns such rows away before it asks.
    return toQColor(colours[row % 5]);
}

CReportParent::CReportParent(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CReportParent"));
    grid = new CGridCtrl(this);
    grid->setObjectName(QStringLiteral("24022"));
    inactiveCheck = new QCheckBox(tr("Show Inactive Properties"), this);
    goButton = new QPushButton(tr("Go"), this);
    goButton->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(grid, 0, 0, 1, 3);
    layout->addWidget(inactiveCheck, 1, 0);
    layout->addWidget(goButton, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(1, 1);

    // Kept as text because it is compared with the pane's numbers and joined to setting names. A
    // missing setting gives "0".
    m_typeText = QString::number(
        ht::SettingsStore::readDword(ht::SettingsStore::optionsKey(), kLastReport).value_or(0));

    connect(grid, &CGridCtrl::notification, this, &CReportParent::onGridNotify);
    // Changes the session's option and leaves the rows as they are. Before OnUpdate has given a
    // session, a toggle stores nothing.
    connect(inactiveCheck, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_db)
            m_db->options[QStringLiteral("show_hidden_buildings")] = checked ? QStringLiteral("1") : QStringLiteral("0");
    });
    connect(goButton, &QPushButton::clicked, this, [this] { OnGo(); });
}

void CReportParent::OnUpdate(int hint, DBPERM* session, const EXPORTMENU*)
{
    if (hint != SessionHint)
        return;
    // Set ahead of the fills below, because FillGrid reads its reports through this session.
    m_db = session;
    if (m_reportId > 0)
        goButton->setText(tr("&Go"));
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetSingleRowSelection(true);
    // The chosen row shows by its own colour, not by a selection or a focus frame drawn over it.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setShowGrid(false);
    grid->SetFrameFocusCell(false);
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
    // Fills the grid from the remembered type, also when there is no host frame to fill a pane.
    FillGrid(-1);
}

int CReportParent::FillList(QTreeWidget* list)
{
    m_paneBusy = true;
    list->setColumnCount(1);
    list->setHeaderLabels({tr("Report Type")});
    for (const ReportType& type : reportTypes()) {
        auto* item = new QTreeWidgetItem(list, {tr(type.name)});
        item->setData(0, Qt::UserRole, type.number);
        // A remembered number that the table lacks, such as 9, leaves no item current, yet
        // FillGrid(-1) below still lists that type.
        if (QString::number(type.number) == m_typeText) {
            list->setCurrentItem(item);
            list->scrollToItem(item);
        }
    }
    m_paneBusy = false;
    FillGrid(-1);
    return 0;
}

void CReportParent::OnListPane(int code, int value)
{
    if (code == 2 || code == 3) {
        // The pane rebuilds its rows between 2 and 3 and selects the kept row again.
        m_paneBusy = code == 2;
        return;
    }
    // Code 1 carries a chosen type number in value. While the pane is busy it is dropped, so that
    // a rebuild does not overwrite the remembered type.
    if (code != 1 || m_paneBusy)
        return;
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), kLastReport, quint32(value));
    FillGrid(value);
}

void CReportParent::FillGrid(int type)
{
    std::vector<int> types;
    if (type > 0) {
        types = {type};
        // Must be set before the remembered name is read below, since the setting's name is made
        // from it.
        m_typeText = QString::number(type);
    } else if (type < 0) {
        types = {m_typeText.toInt()};
    } else {
        // Asks for the numbers 0 to 16, which also takes in types the pane does not offer.
        for (int t = 0; t <= kLastReportType; ++t)
            types.push_back(t);
        m_typeText = QStringLiteral("0");
    }
    CDBItemList<REPORT> list(m_db);
    list.m_Item.SetReportTypes(types);
    const std::vector<REPORT> reports = list.GetAll();

    // Forgets the old choice first, so that a list without a remembered report leaves nothing for
    // OnGo to open.
    m_reportId = 0;
    m_selectedRow = -1;
    // No row of the old list stays current in the new one.
    grid->SetFocusCell(-1, -1);
    grid->DeleteAllItems();
    grid->SetColumnCount(2);
    // Columns come with a title row; the list has none.
    grid->SetRowCount(0);
    grid->SetFixedRowCount(0);
    QFont font = this->font();
    font.setPixelSize(12);
    grid->setFont(font);
    const QString remembered =
        ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), selectionSetting(m_typeText)).value_or(QString());
    for (const REPORT& report : reports) {
        const int row = grid->InsertRow(report.name);
        grid->SetItemText(row, 0, report.name);
        grid->SetItemData(row, 0, report.GetID());
        // Matched by name, so a renamed report is not found again. Where two reports share the
        // name, the later row wins.
        if (report.name == remembered)
            m_selectedRow = row;
    }
    grid->AutoSizeColumns();
    grid->SetColumnWidth(1, 0);
    grid->setColumnHidden(1, true);
    // The one visible column takes the whole width, and at least one pixel when the viewport has
    // none yet.
    grid->SetColumnWidth(0, std::max(grid->viewport()->width(), 1));
    grid->SetColumnResize(false);
    grid->horizontalHeader()->setStretchLastSection(false);
    // Off until SelectRow accepts a row. With m_selectedRow still -1 it returns at once and the
    // button stays off.
    goButton->setEnabled(false);
    SelectRow(m_selectedRow);
    grid->Refresh();
}

void CReportParent::SelectRow(int row)
{
    if (row < 0 || row >= grid->GetRowCount())
        return;
    m_reportId = int(grid->GetItemData(row, 0));
    // Also runs when FillGrid restores a row, which merely writes the same name again.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), selectionSetting(m_typeText),
                                   grid->GetItemText(row, 0));
    goButton->setEnabled(m_reportId > 0);
    m_selectedRow = row;
    // Repaints all rows, which also takes the colour off the row chosen before.
    for (int r = 0; r < grid->GetRowCount(); ++r)
        grid->SetRowBkColour(r, r == row ? selectedRowColour(row) : QColor(Qt::white));
    // When FillGrid is the caller, the flag makes onGridNotify ignore the notice that moving the
    // focus raises. When onGridNotify is the caller, the flag is already set and the grid's
    // current row is left alone.
    if (!m_selecting) {
        m_selecting = true;
        grid->SetFocusCell(row, 0);
        m_selecting = false;
    }
    grid->EnsureVisible(row, 0);
}

void CReportParent::onGridNotify(gridkit::GridNotify& notify, qintptr* result)
{
    // The grid tells a new current row as it changes; the kit has no separate "changing" notice.
    if (notify.code != gridkit::GVN_SELCHANGED)
        return;
    *result = 0;
    // The focus move came from SelectRow itself, which is already doing the work; going on would
    // enter it again.
    if (m_selecting)
        return;
    m_selecting = true;
    SelectRow(notify.row);
    m_selecting = false;
    grid->Refresh();
}

void CReportParent::OnGo()
{
    // The method is public and can be called with the button off, so the id is tested here too.
    if (m_reportId > 0)
        ht::reports::viewReportById(m_db, this, m_reportId);
}

namespace reports {
const ViewClass kReportParentView{"CReportParent",
                                  [](QWidget* parent) -> QWidget* { return new CReportParent(parent); }};
}
