#pragma once
// The "Lease Info" tab of the tenant information page: the lease dates, the
// lease note and the tenant's lease document (a Notes row of table 23 made
// from a lease template and edited in the notes module's word processor).
// The tab reads its values from the tenant row and gives the page its part of
// the tenant row's SET list; its AfterSave writes the lease document inside
// the tenant file's save transaction. Nothing reaches the database before.
//
// The notes module is called by name. A chosen template is made into the new
// document before the old one is deleted: when no document comes of it (the
// template is gone, the module cannot be loaded) the old one stays and the
// user is told once the save is over.

#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QPointer>
#include <QWidget>

class CLeaseInfoDlg;
class CRow;
class CWndHyperlink;
class DBPERM;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
struct MergeMenuContext;

class CLeaseTab : public QWidget, public ht::NoteEditorOwner {
    Q_OBJECT

public:
    // The document's length while a chosen template waits for the save.
    static constexpr int kTemplatePending = -2;
    // The lease documents' and lease templates' Notes table ids.
    static constexpr int kLeaseDocumentTable = 23;

    explicit CLeaseTab(DBPERM* session, QWidget* parent = nullptr);
    ~CLeaseTab() override;

    // Set by the information page with each load and before each save.
    DBPERM* session = nullptr;
    int tenant = -5;
    int unit = 0;

    // The lease dates, note and document of the tenant row; an empty row means
    // no lease and no document. Always true.
    virtual bool MakeFromRow(const CRow& row);
    // ", LeaseExpire = ..., LeaseStart = ..., TenantInfo.Notes = ...".
    virtual ht::SqlFragment GetWriteData() const;
    // Writes the lease document inside the save's transaction; false when a
    // statement failed (the save then keeps the page as it was).
    virtual bool AfterSave();
    // "Lease Start" and "Lease Expire" in the "unit" popup, and the two dates
    // under "Lease Start Date" and "Lease End Date". The tenant row is not read:
    // the dates are the ones on the tab.
    void AddMenuItems(CRow row, MergeMenuContext* context) const;
    // The dates and the note are enabled while "Lease" is ticked (the start
    // date also while "Started" is).
    void EnableLeaseDates();

    // "Change Current Lease", "Edit Current Lease", "View Current Lease".
    void OnChangeLease();
    void OnEditLease();
    void OnViewLease() { OnEditLease(); }

    const NOTESINFO& leaseDocument() const { return m_document; }
    QString leaseDescription() const;

    // ht::NoteEditorOwner: the word processor saved or opened the document.
    QWidget* ownerWindow() override { return this; }
    void OnSave(NOTESINFO* note, int row) override;
    void editorOpened(NOTESINFO* note, QWidget* editor) override;

protected:
    // Where the commercial tab puts its "Details" link, beside "Lease".
    QGridLayout* leaseLayout() const { return m_layout; }

private:
    // A year from the new start, less a day; a start whose day has no match a year on changes nothing.
    void OnStartDateChange();
    void showDocument();
    // Stores the document as it is (INSERT when new, else UPDATE); its new ID follows the commit.
    void writeDocument();
    // The chosen template made into the new document, then the old ones deleted.
    void makeFromTemplate();
    // After the save: the stored document is shown again and the user is told none was made.
    void keepStoredDocument(bool moduleMissing);

    QGridLayout* m_layout = nullptr;
    QCheckBox* m_lease = nullptr;
    QCheckBox* m_started = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_expire = nullptr;
    QLineEdit* m_note = nullptr;
    QLabel* m_description = nullptr;
    CWndHyperlink* m_viewLink = nullptr;
    CWndHyperlink* m_editLink = nullptr;
    CWndHyperlink* m_changeLink = nullptr;
    bool m_loading = false;

    NOTESINFO m_document;
    // The document stored for the tenant when it was loaded (0 none) and its description.
    int m_storedId = 0;
    QString m_storedDescription;
    QPointer<QWidget> m_editor;
};

// The commercial unit's "Lease Info" tab: the lease tab with a "Details" link
// to the lease periods ("Lease Information"), written after the document.
class CCommercialLeaseTab : public CLeaseTab {
    Q_OBJECT

public:
    explicit CCommercialLeaseTab(DBPERM* session, QWidget* parent = nullptr);

    bool AfterSave() override;
    // "Details": the periods dialog on the tab's tenant and unit.
    void OnDetails();
    CLeaseInfoDlg* leaseInfoDialog() const { return m_dialog; }

private:
    CLeaseInfoDlg* m_dialog = nullptr;
};
