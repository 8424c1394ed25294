#pragma once
// "Apply Increases": the increase list of the month with the action that
// applies the new charges and LMR amounts to every ticked tenant (each tenant
// whole or not at all, the run stopping at one that fails), and the preview of
// the property's LMR letter for the first tenant.

#include "core/people/notes_exports.h"
#include "modules/Mirolda/increases/increase_list_view.h"

#include <memory>

class NOTESINFO;
class QCheckBox;

class CRentIncreaseDlg : public CIncreaseDlgParent, public ht::NoteEditorOwner {
    Q_OBJECT

public:
    explicit CRentIncreaseDlg(DBPERM* session = nullptr, int monthIndex = 0, QWidget* parent = nullptr);
    ~CRentIncreaseDlg() override;

    void OnApply();
    void OnPreview();

    QCheckBox* sendAsEmail;
    QPushButton* previewButton;

    // The previewed letter's editor.
    QWidget* ownerWindow() override { return this; }
    void OnSave(NOTESINFO*, int) override {}
    void editorOpened(NOTESINFO*, QWidget*) override {}

private:
    std::unique_ptr<NOTESINFO> m_preview;  // the previewed letter, alive while its editor may be
};
