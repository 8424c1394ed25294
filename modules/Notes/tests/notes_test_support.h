#pragma once
// What the module's suites share: a session whose frame opens the views the
// module asks for (each in a window of its own, told the request and then the
// session, as the main frame does), scripted prompts, and an owner of notes
// that records what the word processor hands back.

#include "controls/documents/merge_data_source.h"
#include "core/menu/export_menu.h"
#include "core/people/notes_exports.h"
#include "core/people/notes_info.h"
#include "shell/tests/view_opening_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace notes::test {

using ht::test::ViewOpeningFrame;

// A window that owns the notes it opens, as a notes list does; it supplies
// merge fields when `fields` is not empty.
class ScriptedOwner : public QWidget, public ht::NoteEditorOwner, public ht::MergeDataSource {
public:
    QWidget* ownerWindow() override { return this; }
    void OnSave(NOTESINFO* note, int row) override;
    void editorOpened(NOTESINFO* note, QWidget* editor) override;
    int OnGetData(ht::FieldMap& map, QMenu* menu) override;

    ht::FieldMap fields;
    int fieldRequests = 0;
    struct Saved {
        NOTESINFO* note;
        QByteArray body;
        QString description;
    };
    std::vector<Saved> saves;
    std::vector<QPointer<QWidget>> editors;
};

class NotesSessionTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A template (or any note) stored with the body compressed; its id.
    int storeNote(int tableId, int recordId, const QString& description, const QByteArray& body);

    ViewOpeningFrame frame{&session};
    ht::test::ScriptedPrompts prompts;
    // Kept loaded for the views it opens, as the program keeps its modules.
    ht::test::LoadedModule module{QStringLiteral("Notes")};
};

// A document package of `html`, as the word processor saves one.
QByteArray packageOf(const QString& html);
// The text of a document package as the word processor saved it.
QString packageText(const QByteArray& package);

}  // namespace notes::test
