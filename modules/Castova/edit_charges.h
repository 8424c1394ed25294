#pragma once
// The charge types editor: a form view beside the main frame's list pane,
// which lists the charge types; the form edits the chosen one (or a new one
// under "<Add New...>"): its flags, posting accounts, percentage of rent,
// special use and properties.

#include "controls/db_cbox.h"
#include "core/accounting/charge_type.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

class CParsedEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CEditCharges : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CEditCharges(DBPERM* session, QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    // Saves the form (the "&Save" button).
    void OnOK();
    // Deletes the shown charge type after asking.
    void OnDeleteChargeType();

    int selectedId() const { return m_selected; }

    QLineEdit* nameEdit;
    QCheckBox* activeCheck;
    QCheckBox* lmrCheck;
    QCheckBox* increaseCheck;
    QCheckBox* onIncreaseCheck;
    QCheckBox* separateCheck;
    QLabel* receivablesLabel;
    QComboBox* receivablesList;
    QLabel* incomeLabel;
    QComboBox* incomeList;
    QComboBox* useForList;
    QCheckBox* autoPercentCheck;
    CParsedEdit* percentEdit;
    QCheckBox* includeOtherCheck;
    QCheckBox* excludeProvCheck;
    QCheckBox* priorityCheck;
    QCheckBox* allPropertiesCheck;
    QCheckBox* discountCheck;
    CDBCBox<BUILDING>* propertyBox;
    QPushButton* addPropertyButton;
    QListWidget* propertyList;
    QPushButton* removeButton;
    QPushButton* saveButton;
    QPushButton* deleteButton;

private:
    void enterFixedAccountNames();
    void ReloadChargeTypes();
    void UpdateControls();
    void ShowAccountLists();
    void ShowChargeType();
    void UpdateAddButton();
    void OnAddProperty();
    void OnRemoveProperty();
    void OnAllPropertiesClicked();
    // Whether the stored type's properties could not be read.
    bool propertiesUnread() const;
    // Locks the property controls while the list is unread, and frees them once it is read.
    void LockUnreadPropertyList();
    int accountIndexOf(const QString& name);
    void selectAccount(QComboBox* list, int index);
    void askForListPane();

    DBPERM* m_db = nullptr;
    std::map<int, charge_list> m_types;
    int m_selected = -1;
    // The stored type whose properties were read and shown: only its Save
    // replaces them (a new type has none stored).
    int m_propertiesReadFor = -1;
    bool m_propertyListLocked = false;
    std::map<QString, int> m_accountIndex;       // name to index
    std::multimap<int, QString> m_accountNames;  // index to names
    int m_viewFlag = 0;
};
