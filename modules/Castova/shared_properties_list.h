#pragma once
// The properties whose tenants may use a locker or a parking spot: a property
// box with an arrow that adds the picked property to the list, and a Remove
// button for the list's current row. Some rows may not be taken off (the
// property shown, the item's own property): the owner says which. Also the
// question asked before such an item is deleted.

#include "controls/db_cbox.h"
#include "core/property/building.h"
#include "core/records/sql_fragment.h"

#include <QGroupBox>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class DBPERM;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace castova {

// The table that links the items to the properties sharing them.
struct SharingLinks {
    ht::SqlFragment table;           // e.g. lockers_buildings
    ht::SqlFragment buildingColumn;  // the property's id
    ht::SqlFragment itemColumn;      // the locker's or spot's id
};

class SharedPropertiesList : public QGroupBox {
    Q_OBJECT

public:
    SharedPropertiesList(const QString& title, QWidget* parent);

    CDBCBox<BUILDING>* shareBox;
    QPushButton* addShareButton;
    QListWidget* sharedList;
    QPushButton* removeShareButton;

    // Whether the row of this property id stays; it is asked each time, so it
    // may follow the owner's current property.
    void setKeep(std::function<bool(int id)> keep) { m_keep = std::move(keep); }

    void addShared(int id, const QString& name);
    // The properties linked to the item, `except` left out, by name; false
    // when they could not be read.
    bool addStoredShares(DBPERM& session, const SharingLinks& links, int itemId, int except);
    // The item shown was not read whole (its row or its shares: a failed
    // read, or an item deleted meanwhile): `fields`, this list and `save` are
    // disabled, so what the form shows is never saved over the stored item.
    void holdUnread(std::initializer_list<QWidget*> fields, QPushButton* save);
    // The listed properties, for the item's `buildings`.
    std::vector<BUILDING> buildings() const;

    // The property picked in the box, unless it is listed already.
    void OnAddShare();
    // The current row, unless it is kept.
    void OnRemoveShare();

    // The item's fields (`fields`, and this list's box, arrow and list) are
    // enabled while `name` holds a name; enableForName applies that now.
    void followName(QLineEdit* name, std::vector<QWidget*> fields);
    void enableForName();

private:
    void OnSelectionChanged();
    bool kept(int id) const { return m_keep && m_keep(id); }

    std::function<bool(int)> m_keep;
    QLineEdit* m_name = nullptr;
    std::vector<QWidget*> m_nameFields;
};

// "Are you sure you want to delete <kind> <name>? ..." with Yes and No, No
// the default; true on Yes.
bool confirmSharedItemDeletion(QWidget* parent, const QString& kind, const QString& name);

// That question, and on Yes the box's current item deleted (the box left
// without a selection when it was); true on Yes.
template <class T>
bool deleteSharedItem(QWidget* parent, const QString& kind, const QString& name, CDBCBox<T>& box)
{
    if (!confirmSharedItemDeletion(parent, kind, name))
        return false;
    if (box.RemoveCurItem())
        box.setCurrentIndex(-1);
    return true;
}

}  // namespace castova
