/*
 * Shows a five-step checklist for setting up a group of properties, with counts read from the
 * database. OnUpdate brings the session, and RefreshProgress then reads the counts and ticks of
 * the chosen group; it runs again when another group is chosen and when a saved property has been
 * added to the group. A tick by the user is stored at once, and the links of the first four steps
 * ask the host frame to open the matching editor. Without a session or a stored group, nothing is
 * read or written.
 */
#include "modules/Castova/building_steps.h"

#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// The position here is the step number stored in building_groups_checklists: Step 3 is kept as 2.
// Reordering the texts would attach stored ticks to other steps.
const char* const kBuildingStepTexts[CBuildingSteps::kSteps] = {"Step 1: Create Property/Properties",
                                                                "Step 2: Create Unit(s)", "Step 3: Create Owner(s)",
                                                                "Step 4: Set Up Tenant(s)",
                                                                "Step 5: Send Letter to Owners"};

}  // namespace

CBuildingSteps::CBuildingSteps(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CBuildingSteps"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    groupBox = new CDBCBox<BUILDING_GROUP>(this);
    groupBox->m_nAddNew = 2;
    groupBox->setSorted(true);
    propertiesLine = new QLabel(tr("Properties Created:"), this);
    unitsLine = new QLabel(tr("Units Created: "), this);
    ownersLine = new QLabel(tr("Owners Created: "), this);
    tenantsLine = new QLabel(tr("Owners Created: "), this);
    // One progress line per step; the last step has none, and its null entry makes the loop give
    // it a single row. Steps 1 to 4 take two rows each, from row 1 to 8, Step 5 takes row 9, and
    // row 10 is left to stretch.
    QLabel* lines[kSteps] = {propertiesLine, unitsLine, ownersLine, tenantsLine, nullptr};

    auto* layout = new QGridLayout(this);
    layout->addWidget(groupBox, 0, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Group Name"), this), 0, 2);
    int row = 1;
    for (int step = 0; step < kSteps; ++step) {
        steps[step] = new QCheckBox(this);
        links[step] = new CWndHyperlink(this);
        links[step]->setText(QString::fromLatin1(kBuildingStepTexts[step]));
        layout->addWidget(steps[step], row, 0);
        layout->addWidget(links[step], row, 1, 1, 2);
        ++row;
        if (lines[step]) {
            lines[step]->setWordWrap(true);
            layout->addWidget(lines[step], row++, 1, 1, 2);
        }
        // clicked is sent for the user's clicks and not for setChecked, so the ticks
        // RefreshProgress sets are not written back to the database.
        connect(steps[step], &QCheckBox::clicked, this, [this, step] { OnStepChecked(step); });
        // Step 5 is ticked by hand only: its link opens nothing.
        if (step < 4)
            connect(links[step], &CWndHyperlink::notifyParent, this, [this, step](int code) {
                if (code == CWndHyperlink::kIncompleteTarget)
                    OnStepLink(step);
            });
    }
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(row, 1);
    connect(groupBox, &CDBList::notification, this, [this](int code) {
        if (code == CDBList::CBN_SELCHANGE)
            RefreshProgress();
    });
}

void CBuildingSteps::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == SessionHint) {
        m_db = session;
        if (!m_db)
            return;
        groupBox->SetData(m_db, false);
        // A list of one group selects it by itself, with no selection change to say so.
        RefreshProgress();
        if (ht::HostFrame* frame = ht::hostFrame())
            frame->fillListPane(this, 0);
        return;
    }
    if (hint == OpenedHint && entry) {
        m_viewLock = entry->view_lock;
        return;
    }
    // A property was saved: it joins the group shown (its link replaced, not doubled).
    if (hint == ConnectionHint && entry && m_db && entry->context_building_id > 0 && selectedGroup() > 0) {
        BUILDING_GROUP group;
        group.Copy(groupBox->GetCurData());
        group.SetDB(m_db);
        // The members already stored are loaded before the new one is appended, so that WriteData
        // gets the whole group and not just this property.
        group.GetBuildings();
        BUILDING member;
        member.PutID(entry->context_building_id);
        group.memberBuildings.push_back(member);
        group.WriteData();
        RefreshProgress();
    }
}

// Gives -1 when nothing is chosen, without asking the box for data; callers take 0 and below as no
// stored group.
int CBuildingSteps::selectedGroup() { return groupBox->currentIndex() < 0 ? -1 : groupBox->GetData(); }

void CBuildingSteps::RefreshProgress()
{
    const int group = selectedGroup();
    if (group <= 0 || !m_db)
        return;
    // Runs one query and passes each of its rows to use. The four count queries have no GROUP BY,
    // so they give one row even for an empty group, and the line then shows 0.
    auto eachRow = [this](const ht::SqlFragment& query, auto&& use) {
        CResultSet result = m_db->MakeResultSet(query);
        while (const CRow row = result.GetNextRow())
            use(row);
    };
    eachRow(ht::sql("SELECT count(*) as num, GROUP_CONCAT(address SEPARATOR ', ') as names FROM buildings "
                    "b,building_building_group bbg WHERE b.id=bbg.buildingid and bbg.groupid=?",
                    group),
            [this](const CRow& row) {
                propertiesLine->setText(tr("Property/Properties Added (") + row(QStringLiteral("num")).str()
                                        + tr(" total): ") + row(QStringLiteral("names")).str());
            });
    eachRow(ht::sql("SELECT count(*) as num, GROUP_CONCAT(u.name  SEPARATOR ', ') as names FROM buildings "
                    "b,apts u, building_building_group bbg WHERE b.id=bbg.buildingid and bbg.groupid=? and "
                    "u.buildingid=b.id",
                    group),
            [this](const CRow& row) { unitsLine->setText(tr("Unit(s) Added: ") + row(QStringLiteral("num")).str()); });
    // Rows here are pairs of owner and property: an owner linked to two properties of the group
    // adds 2 to num and is named twice.
    eachRow(ht::sql("SELECT count(*) as num, GROUP_CONCAT(o.name SEPARATOR ', ') as names FROM buildings "
                    "b,owners o, building_building_group bbg,owner_building ob WHERE b.id=bbg.buildingid and "
                    "bbg.groupid=? and o.id=ob.owner_id AND ob.building_id=b.id",
                    group),
            [this](const CRow& row) {
                ownersLine->setText(tr("Owner(s) Added (") + row(QStringLiteral("num")).str() + tr(" total): ")
                                    + row(QStringLiteral("names")).str());
            });
    eachRow(ht::sql("SELECT count(*) as num FROM apts u,tenantinfo t,building_building_group bbg WHERE "
                    "u.buildingid=bbg.buildingid and bbg.groupid=? and t.id=u.tenantid",
                    group),
            [this](const CRow& row) {
                tenantsLine->setText(tr("Tenants moved in: ") + row(QStringLiteral("num")).str());
            });
    // A step that has no stored row is not returned below, so without this it would keep the tick
    // of the group shown before.
    for (QCheckBox* box : steps)
        box->setChecked(false);
    eachRow(ht::sql("SELECT step_number,status FROM building_groups_checklists WHERE building_group_id=?", group),
            [this](const CRow& row) {
                const int step = row(QStringLiteral("step_number")).intVal();
                if (step >= 0 && step < kSteps)
                    steps[step]->setChecked(row(QStringLiteral("status")).intVal() != 0);
            });
    update();
}

void CBuildingSteps::OnStepChecked(int step)
{
    const int group = selectedGroup();
    if (group <= 0 || !m_db || step < 0 || step >= kSteps)
        return;
    // Unticking writes status 0, which reads back like a missing row. REPLACE overwrites a row
    // only where a unique key matches, so keeping one row per group and step rests on such a key
    // in the table.
    m_db->PerformQuery(ht::sql("REPLACE INTO building_groups_checklists (building_group_id,step_number,status) "
                               "VALUES (?,?,?)",
                               group, step, steps[step]->isChecked() ? 1 : 0),
                       nullptr, 1);
}

void CBuildingSteps::OnStepLink(int step)
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame || step < 0 || step > 3)
        return;
    EXPORTMENU request;
    switch (step) {
    case 0:
        request.module = QStringLiteral("Castova");
        request.view_name = QStringLiteral("BuildingWizard");
        break;
    case 1:
        request.module = QStringLiteral("Castova");
        request.view_name = QStringLiteral("AptWizard");
        break;
    case 2:
        request.module = QStringLiteral("Accounting");
        request.view_name = QStringLiteral("OwnerInfoDlg");
        break;
    // The check above leaves just step 3 for this case; it names a function to run where the
    // others name a view.
    default:
        request.module = QStringLiteral("Mirolda");
        request.function = QStringLiteral("AddTenant");
        break;
    }
    frame->runExportMenu(request);
}
