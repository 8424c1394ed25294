/*
 * Keeps the properties that share an item as list rows, each carrying its property id as user
 * data; comparisons go by that id, not by the name. Rows arrive from stored links or from the
 * property box, and buildings() turns them back into records for the owner. The owner's keep rule
 * is asked when Remove is enabled and again when it is pressed.
 */
#include "modules/Castova/shared_properties_list.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace castova {

SharedPropertiesList::SharedPropertiesList(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    shareBox = new CDBCBox<BUILDING>(this);
    addShareButton = new QPushButton(tr("->"), this);
    sharedList = new QListWidget(this);
    removeShareButton = new QPushButton(tr("Remove"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Property"), this), 0, 0);
    grid->addWidget(shareBox, 1, 0);
    grid->addWidget(addShareButton, 1, 1);
    grid->addWidget(sharedList, 0, 2, 3, 1);
    grid->addWidget(removeShareButton, 3, 2);

    connect(addShareButton, &QPushButton::clicked, this, [this] { OnAddShare(); });
    connect(removeShareButton, &QPushButton::clicked, this, [this] { OnRemoveShare(); });
    connect(sharedList, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
}

void SharedPropertiesList::addShared(int id, const QString& name)
{
    auto* item = new QListWidgetItem(name, sharedList);
    item->setData(Qt::UserRole, id);
}

// Appends to the rows already listed without clearing them or looking for duplicates, so it suits
// a list that starts empty.
bool SharedPropertiesList::addStoredShares(DBPERM& session, const SharingLinks& links, int itemId, int except)
{
    CResultSet shares = session.MakeResultSet(
        ht::sql("SELECT buildings.name, ? from buildings, ? WHERE ?.?=buildings.id AND ?.? = ? AND buildings.id != ? "
                "ORDER BY buildings.name",
                links.buildingColumn, links.table, links.table, links.buildingColumn, links.table, links.itemColumn,
                itemId, except));
    if (!shares)
        return false;
    while (const CRow share = shares.GetNextRow())
        addShared(int(share(links.buildingColumn.toString()).longVal()), share(QStringLiteral("name")).str());
    shares.Reset();
    return true;
}

void SharedPropertiesList::holdUnread(std::initializer_list<QWidget*> fields, QPushButton* save)
{
    for (QWidget* w : fields)
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{shareBox, addShareButton, sharedList, removeShareButton, save})
        w->setEnabled(false);
}

// Connects later text changes only; the caller runs enableForName once for the state the form
// starts in.
void SharedPropertiesList::followName(QLineEdit* name, std::vector<QWidget*> fields)
{
    m_name = name;
    m_nameFields = std::move(fields);
    // Remove is left out because its state depends on the selected row and the keep rule, not on
    // the name.
    m_nameFields.insert(m_nameFields.end(), {shareBox, addShareButton, sharedList});
    connect(name, &QLineEdit::textChanged, this, [this] { enableForName(); });
}

void SharedPropertiesList::enableForName()
{
    const bool named = m_name && !m_name->text().isEmpty();
    for (QWidget* w : m_nameFields)
        w->setEnabled(named);
}

std::vector<BUILDING> SharedPropertiesList::buildings() const
{
    std::vector<BUILDING> listed;
    for (int r = 0; r < sharedList->count(); ++r) {
        // Just the ID is filled in; the other members keep what a new BUILDING has.
        BUILDING building;
        building.ID = sharedList->item(r)->data(Qt::UserRole).toInt();
        listed.push_back(building);
    }
    return listed;
}

void SharedPropertiesList::OnSelectionChanged()
{
    const QListWidgetItem* item = sharedList->currentItem();
    // In a list widget the current row need not be selected, so both are checked before Remove is
    // offered.
    removeShareButton->setEnabled(item && item->isSelected() && !kept(item->data(Qt::UserRole).toInt()));
}

void SharedPropertiesList::OnAddShare()
{
    if (shareBox->currentIndex() < 0)
        return;
    const int id = shareBox->GetData();
    for (int r = 0; r < sharedList->count(); ++r)
        if (sharedList->item(r)->data(Qt::UserRole).toInt() == id)
            return;
    addShared(id, shareBox->currentText());
}

void SharedPropertiesList::OnRemoveShare()
{
    QListWidgetItem* item = sharedList->currentItem();
    if (!item || kept(item->data(Qt::UserRole).toInt()))
        return;
    // Deleting a list item also takes it out of its list. The button is then set again for
    // whichever row has become current.
    delete item;
    OnSelectionChanged();
}

bool confirmSharedItemDeletion(QWidget* parent, const QString& kind, const QString& name)
{
    ht::PromptRequest request;
    // The two-argument form of arg fills both places in one pass, so an item whose name contains
    // "%1" is shown as it is.
    request.text = QObject::tr("Are you sure you want to delete %1 %2? This action cannot be undone.\nBy doing this, "
                               "tenants will be moved out of this spot.")
                       .arg(kind, name);
    request.caption = QObject::tr("Deletion of ") + name;
    request.buttons = ht::PromptButtons::YesNo;
    request.icon = ht::PromptIcon::Warning;
    request.defaultAnswer = ht::IDNO;
    request.parent = parent;
    return ht::PromptService::show(request) == ht::IDYES;
}

}  // namespace castova
