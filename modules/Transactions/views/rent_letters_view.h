#pragma once
// "Decrease Rent": lowers every tenancy of a property by one percentage,
// optionally rounding each new total down to a step and lowering the LMR
// deposit to it, notes the change in each tenant's file and prints each
// tenant the letter its increase month calls for, all in one transaction.
// The view answers the letters' merge fields for the tenant being written.

#include "controls/db_cbox.h"
#include "controls/documents/merge_data_source.h"
#include "core/modules/module_loader.h"
#include "core/people/notes_exports.h"
#include "core/people/opened_notes.h"
#include "core/property/building.h"
#include "modules/Transactions/views/rent_letters_run.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

class CParsedEdit;
class NOTESINFO;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CDecreaseLettersDlg : public QWidget,
                            public ht::ViewInterface,
                            public ht::MergeDataSource,
                            public ht::NoteEditorOwner {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CDecreaseLettersDlg(QWidget* parent = nullptr);
    ~CDecreaseLettersDlg() override;

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    // The letter's fields for m_tenantId (those kept for it before a run
    // lowered its rent); 0 when it has no letter row.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;

    // The previewed letters' editors.
    QWidget* ownerWindow() override { return this; }
    void OnSave(NOTESINFO*, int) override {}
    void editorOpened(NOTESINFO* note, QWidget* editor) override { m_previews.opened(note, editor); }

    // Lets the user pick the template of one letter into `edit` and `letter`.
    void ChooseLetter(QLineEdit* edit, int& letter);
    void OnPreview();
    virtual void OnOK();

    DBPERM* m_db = nullptr;
    int m_tenantId = 0;  // the tenant whose letter is being made
    std::map<int, ht::FieldMap> m_keptFields;  // during a run: each letter's fields from before the decrease
    // The letter templates: a Notes ID, 0 none chosen, -1 "None selected".
    int m_standardLetter = 0;
    int m_janLetter = 0;
    int m_febMarLetter = 0;
    int m_aprilLetter = 0;

    CDBCBox<BUILDING>* m_property;
    CParsedEdit* m_percent;
    QLineEdit* standardEdit;
    QLineEdit* janEdit;
    QLineEdit* febMarEdit;
    QLineEdit* aprilEdit;
    CParsedEdit* m_roundTo;
    QCheckBox* m_reduceLmr;
    QPushButton* sendButton;
    QPushButton* previewButton;
    QPushButton* cancelButton;

private:
    transactions::DecreaseLetterSet letters() const;
    int selectedProperty() const;
    void closeFrame();

    ht::OpenedNotes m_previews;  // each previewed letter, alive while its editor is open
    // The notes module, loaded with the view and held while it lives: the
    // letters' choosers, previews and prints all run on it.
    HMODULE m_notesModule = nullptr;
};
