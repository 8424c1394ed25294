#pragma once
// The mail merge: one letter template to many tenants or owners at once. The
// user ticks the recipients in a grid and picks a template; each letter is
// made by printNote with this view as its owner window, so that the letter
// asks this view for the fields of the recipient being written to. "&Send"
// files each letter and leaves it open, "Send And &Print" prints and files
// it, "Print" only prints it. Filed letters go together into one batch (the
// letters filed before a run stopped too) and may be e-mailed afterwards.

#include "controls/db_cbox.h"
#include "controls/documents/merge_data_source.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QWidget>

class CGridCtrl;
class CNoteTabCtrl;
class CWndHyperlink;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CMailMergeDlg : public QWidget, public ht::ViewInterface, public ht::MergeDataSource {
    Q_OBJECT

public:
    // The grid's columns.
    enum Column { kPropertyColumn, kUnitColumn, kNameColumn, kEmailColumn };
    // The recipients listed.
    enum Mode { kTenants = 0, kOwners = 1 };
    // What a run does with each letter: printNote's count.
    enum Run { kSendAndPrint = 1, kSend = -1, kPrintOnly = -2 };

    explicit CMailMergeDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }
    // The fields of the recipient whose letter is being made.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;

    void ListTenants();
    void ListOwners();
    void SelectAll(bool ticked);
    // Makes the letter of every ticked row; without a stored template chosen
    // the user is told and nothing is made.
    void RunMerge(int run);

    int mode() const { return m_nMode; }
    int currentRecipient() const { return m_nCurrentRecipient; }

    QRadioButton* tenantsRadio;
    QRadioButton* ownersRadio;
    CDBCBox<BUILDING>* propertyBox;
    CGridCtrl* grid;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    CNoteTabCtrl* templateTabs;
    QCheckBox* sendAsEmail;
    QPushButton* sendAndPrintButton;
    QPushButton* sendButton;
    QPushButton* printButton;
    QPushButton* closeButton;

private:
    struct Recipient;
    void setUpGrid();
    // The chosen template's id (0 or less for one listed but not stored); none when no template is chosen.
    std::optional<int> chosenTemplate() const;
    std::vector<Recipient> tickedRecipients() const;

    DBPERM* m_pDB = nullptr;
    int m_nCurrentRecipient = 0;
    int m_nMode = kTenants;
    bool m_viewLock = false;
};
