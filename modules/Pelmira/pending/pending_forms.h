#pragma once
// "Pending Forms": the forms generated for review instead of going straight
// into the tenants' files, of one property or of all, by form type and by the
// day they were made. Ticked forms are deleted (a plain line kept in the
// tenant's file when asked), moved into the tenants' files, or sent to
// another user as a message with a download link per form.

#include "controls/db_cbox.h"
#include "core/property/building.h"
#include "modules/Pelmira/pending/pending_form_actions.h"
#include "platform/view_interface.h"

#include <QWidget>

class CNoteTabCtrl;
class CNotesList;
class CWndHyperlink;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

class CPendingForms : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    enum FormType { AllForms = 0, EvictionForms = 1, IncreaseForms = 2 };

    explicit CPendingForms(QWidget* parent = nullptr);
    ~CPendingForms() override;

    // 2: the property to show first; 1: the session, the list is loaded.
    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    void Refresh();
    void OnDelete();
    void OnMove();
    void OnSend();
    void tickAll(bool ticked);

    CNotesList* notesList() const;
    // Note ids of the ticked rows, in list order.
    std::vector<int> tickedIds() const;

    CNoteTabCtrl* tabs;
    CDBCBox<BUILDING>* propertyBox;
    QComboBox* formTypeBox;
    QCheckBox* fromChecked;
    QDateEdit* fromDate;
    QCheckBox* toChecked;
    QDateEdit* toDate;
    QPushButton* deleteButton;
    QCheckBox* keepRecordBox;
    QPushButton* moveButton;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    QComboBox* userBox;
    QPushButton* sendButton;
    QPushButton* closeButton;

private:
    void initialise();
    std::vector<pelmira::PendingFormRow> tickedRows() const;

    DBPERM* m_db = nullptr;
    int m_propertyId = -1;
};
