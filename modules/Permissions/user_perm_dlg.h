#pragma once
// The rights editor: a view in which the program's users are added, edited,
// renamed and removed with their function rights, record rights and database
// account. The user is picked in the frame's list pane. The editor hands out
// only the properties he sees himself.

#include "modules/Permissions/rights/editor_reach.h"
#include "modules/Permissions/rights/user_rights.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CUserPermDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CUserPermDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void OnSave();
    void OnDelete();
    void OnAccountingPermissions();
    // Shows user `userId` (0: a new user).
    void loadUser(int userId);
    const ht::permissions::UserRights& user() const { return m_user; }
    // The box of right `functionId`; null where the form has none.
    QCheckBox* rightBox(int functionId) const
    {
        const auto found = m_rightBoxes.find(functionId);
        return found == m_rightBoxes.end() ? nullptr : found->second;
    }

    QLineEdit* userNameEdit;
    QLineEdit* firstNameEdit;
    QLineEdit* lastNameEdit;
    QLineEdit* passwordEdit;
    QLineEdit* repeatEdit;
    QCheckBox* allUnitsEverywhereCheck;
    QComboBox* buildingBox;
    QCheckBox* allUnitsCheck;
    QTreeWidget* otherUnitsList;
    QTreeWidget* allowedUnitsList;
    QPushButton* allowUnitsButton;
    QPushButton* takeUnitsButton;
    QCheckBox* allCodesCheck;
    QTreeWidget* otherCodesList;
    QTreeWidget* allowedCodesList;
    QPushButton* allowCodesButton;
    QPushButton* takeCodesButton;
    QCheckBox* allReportsCheck;
    QTreeWidget* otherReportsList;
    QTreeWidget* allowedReportsList;
    QPushButton* allowReportsButton;
    QPushButton* takeReportsButton;
    QPushButton* saveButton;
    QPushButton* deleteButton;
    QPushButton* accountingButton;

private:
    void showUser();
    void showBuilding();
    void enableControls();
    void onRightClicked(int functionId, bool checked);
    void askForListPane();
    ht::permissions::BuildingRights* chosenBuilding();

    DBPERM* m_db = nullptr;
    int m_requestedUser = 0;
    ht::permissions::EditorReach m_reach;
    ht::permissions::UserRights m_user;
    std::map<int, QCheckBox*> m_rightBoxes;
};
