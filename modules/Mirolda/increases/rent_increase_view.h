#pragma once
// "Apply Increases": the increase list of the month with the action that
// applies the new charges and LMR amounts to every ticked tenant (each tenant
// whole or not at all; one that fails stays in the list, named, and the run
// goes on), and the preview of the property's LMR letter for the first tenant.

#include "core/people/notes_exports.h"
#include "core/people/opened_notes.h"
#include "modules/Mirolda/increases/held_letter_fields.h"
#include "modules/Mirolda/increases/increase_list_view.h"

class NOTESINFO;
class QCheckBox;

class CRentIncreaseDlg : public CIncreaseDlgParent, public ht::NoteEditorOwner {
    Q_OBJECT

public:
    explicit CRentIncreaseDlg(DBPERM* session = nullptr, int monthIndex = 0, QWidget* parent = nullptr);
    ~CRentIncreaseDlg() override;

    void OnApply();
    void OnPreview();
    // The letter's fields of the tenant being applied: those held, while held.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;
    void holdLetterFields();
    void releaseLetterFields() { m_heldLetter.release(); }

    QCheckBox* sendAsEmail;
    QPushButton* previewButton;

    // The previewed letters' editors.
    QWidget* ownerWindow() override { return this; }
    void OnSave(NOTESINFO*, int) override {}
    void editorOpened(NOTESINFO* note, QWidget* editor) override { m_previews.opened(note, editor); }

private:
    mirolda::HeldLetterFields m_heldLetter;  // the letter's fields from before the tenant's LMR postings
    ht::OpenedNotes m_previews;              // each previewed letter, alive while its editor is open
};
