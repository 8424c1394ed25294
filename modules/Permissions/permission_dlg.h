#pragma once
// The list of the program's users, with their removal; "&New" and "&Edit"
// open the rights editor on a new user or the selected one.

#include "controls/modeless_dialog.h"

class DBPERM;
class QPushButton;
class QTreeWidget;

class CPermissionDlg : public CModelessDialog {
    Q_OBJECT

public:
    explicit CPermissionDlg(QWidget* parent = nullptr);

    DBPERM* m_pDB = nullptr;

    QTreeWidget* list;
    QPushButton* newButton;
    QPushButton* editButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;

    void OnDelete();
    // The rights editor on user `userId` (0: a new user); this list closes.
    void openEditor(int userId);

protected:
    bool OnInitDialog() override;

private:
    void onSelectionChanged();
};
