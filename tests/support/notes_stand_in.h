#pragma once
// The recording stand-in ht_test_notes in place of "Notes", with the script
// of what it does with its next calls.

#include "core/tests/plugins/ht_test_notes.h"
#include "tests/support/recording_stand_in.h"

#include <optional>

namespace ht::test {

class NotesStandIn : public RecordingStandIn {
public:
    NotesStandIn();

    NotesStandInScript& script() const { return *get(kHtTestNotesScript)(); }
    // Saves an editor the stand-in opened, as the user would.
    NotesStandInSaveFn save() const { return get(kHtTestNotesSave); }
};

}  // namespace ht::test
