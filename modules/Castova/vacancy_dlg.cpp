/*
 * Lists units that have no tenant, narrowed by property, by company and by the user's list
 * permissions. OnInitDialog fills both boxes and loads the list once; after that a pick in either
 * box runs LoadList again. Each list item carries its unit id and property id, and OpenUnit hands
 * these to the replaceable openUnit function. The opener has to set m_pDB before the dialog is
 * initialised, because the boxes and the query read from it.
 */
#include "modules/Castova/vacancy_dlg.h"

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/modules/module_call.h"
#include "core/property/unit_order.h"
#include "core/records/permitted_ids.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Castova/castova_exports.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

void vacancyOpenInUnitEditor(DBPERM* session, QWidget* parent, int building, int unit)
{
    ht::BoundExport(QStringLiteral("Castova"), castova::kAptInfo, ht::MissingExport::Quiet)
        .callIfBound(session, parent, building, unit);
}

}  // namespace

CVacancyDlg::CVacancyDlg(QWidget* parent) : CModelessDialog(parent, QStringLiteral("Vacancy List"))
{
    setObjectName(QStringLiteral("CVacancyDlg"));
    setWindowTitle(tr("Vacancies"));
    key = QStringLiteral("Vacancy List");
    // This is a default: an opener can assign another function after construction, and OpenUnit
    // does nothing when it is empty.
    openUnit = vacancyOpenInUnitEditor;
    propertyBox = new CDBCBox<BUILDING>(this);
    companyBox = new CDBCBox<COMPANY>(this);
    unitList = new QListWidget(this);
    closeButton = new QPushButton(tr("&Close"), this);
    auto* intro = new QLabel(tr("First, select from which property/company you would like to see vacancies. Then, "
                                "double click an apartment to see its information."),
                             this);
    intro->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(intro, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Company"), this), 1, 0);
    grid->addWidget(companyBox, 1, 1);
    grid->addWidget(new QLabel(tr("Property"), this), 2, 0);
    grid->addWidget(propertyBox, 2, 1);
    grid->addWidget(unitList, 3, 0, 1, 2);
    grid->addWidget(closeButton, 4, 1, Qt::AlignRight);

    // The activated signal comes from user picks and not from setCurrentIndex, so filling the
    // boxes in OnInitDialog runs no query and the first load has to be called there.
    connect(propertyBox, &QComboBox::activated, this, [this] { LoadList(); });
    connect(companyBox, &QComboBox::activated, this, [this] { LoadList(); });
    connect(unitList, &QListWidget::itemDoubleClicked, this, [this] { OpenUnit(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

bool CVacancyDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    companyBox->SetData(m_pDB, false);
    companyBox->InsertAllRow(tr("[All Companies]"));
    companyBox->setCurrentIndex(0);
    propertyBox->SetData(m_pDB, false);
    propertyBox->InsertAllRow();
    propertyBox->SetCurSelData(m_nBuildingID, 0);
    LoadList();
    return true;
}

void CVacancyDlg::LoadList()
{
    if (!m_pDB)
        return;
    const int building = propertyBox->GetData();
    const int company = companyBox->GetData();
    ht::SqlConditions more;
    // A value of 0 or less adds no condition, so the list then covers the properties of the whole
    // company choice.
    if (building > 0)
        more.add(ht::sql("apts.buildingid=?", building));
    if (company > 0)
        more.add(ht::sql("buildings.companyid=?", company));
    // Without the right to the whole property list, a unit shows if it is permitted itself or if
    // its property is permitted. Either one is enough.
    if (m_pDB->listPerms[ht::kPropertiesList].all == 0)
        more.add(ht::sql("(apts.ID IN (?) OR apts.BuildingID IN (?)) ",
                         ht::permittedIds(m_pDB->listPerms[ht::kUnitsList]),
                         ht::permittedIds(m_pDB->listPerms[ht::kPropertiesList])));
    // Only one of the offered orders reaches the statement: an empty or unknown setting gives the first.
    const ht::SqlFragment sql =
        ht::sql("SELECT buildings.name as buildingname, apts.Name, apts.ID, apts.BuildingID FROM "
                "Apts,buildings WHERE \t\t\t   buildings.id=apts.buildingid AND apts.TenantID IS NULL AND "
                "apts.indatabase>=0 and buildings.indatabase>=0 ? ORDER BY buildings.name, ?",
                more.andEach(), ht::unitOrder(m_pDB));
    CResultSet result = m_pDB->MakeResultSet(sql, this);
    if (result.IsEmptyResult())
        return;
    unitList->clear();
    // The property name is added when no single property is picked, since unit names can repeat
    // between properties. Unit 304 of Maple then reads "304-Maple"; with Maple picked it reads
    // "304".
    const bool allProperties = propertyBox->currentIndex() < 0
        || propertyBox->GetItemData(propertyBox->currentIndex()) < 0;
    while (const CRow row = result.GetNextRow()) {
        QString text = row(QStringLiteral("Name")).str();
        if (allProperties)
            text += QLatin1Char('-') + row(QStringLiteral("buildingname")).str();
        auto* item = new QListWidgetItem(text, unitList);
        // OpenUnit reads these two values back: the unit id under UserRole and the property id
        // under UserRole + 1.
        item->setData(Qt::UserRole, int(row(QStringLiteral("ID")).longVal()));
        item->setData(Qt::UserRole + 1, int(row(QStringLiteral("BuildingID")).longVal()));
    }
    result.Reset();
}

void CVacancyDlg::OpenUnit()
{
    if (!ht::hasRight(m_pDB, ht::Right::Units))
        return;
    const QListWidgetItem* item = unitList->currentItem();
    // A list can have a current item that is not selected, so both are checked before a unit is
    // opened.
    if (!item || !item->isSelected() || !openUnit)
        return;
    // The unit's own property, also under "[All Properties]".
    openUnit(m_pDB, this, item->data(Qt::UserRole + 1).toInt(), item->data(Qt::UserRole).toInt());
}

// The base OnOK is not called, so Enter does not end the dialog from here; with the focus outside
// the list nothing happens.
void CVacancyDlg::OnOK()
{
    if (unitList->hasFocus())
        OpenUnit();
}
