#pragma once
// "Rename Fields": the office's own names for the properties' custom accounts
// and for the custom fields of seven kinds of record, one page each. OK
// writes every page in one transaction and closes the view; a failure is
// told and the view stays with the names as typed.

#include "platform/view_interface.h"

#include <QWidget>
#include <vector>

class CRenameTab1;
class CRenameTabCustom;
class CRenameTabParent;
class QPushButton;
class QTabWidget;

class CRenameFields : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CRenameFields(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    // OK: every page, or none.
    virtual bool SaveAllPages();

    QTabWidget* tabs = nullptr;
    CRenameTab1* accountsPage = nullptr;
    std::vector<CRenameTabCustom*> customPages;  // in tab order
    QPushButton* okButton = nullptr;

private:
    std::vector<CRenameTabParent*> pages() const;

    DBPERM* m_db = nullptr;  // not owned
};

namespace accounting {
extern const ViewClass kRenameFieldsView;  // CRenameFields
}
