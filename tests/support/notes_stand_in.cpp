#include "tests/support/notes_stand_in.h"

namespace ht::test {

NotesStandIn::NotesStandIn() : RecordingStandIn(QStringLiteral("Notes"), QStringLiteral("ht_test_notes")) {}

}  // namespace ht::test
