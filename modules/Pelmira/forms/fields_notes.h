#pragma once
// The office's own notes printed on the N1 notice (settings "n1_note" and
// "n1_bottom_note"), their placeholders filled from the tenancy.

#include <QString>

class CRow;
class DBPERM;

namespace pelmira {

// "<<[Manager Name]>>", "<<[Building Name]>>" and the property's two custom
// values filled in.
QString n1TopNote(DBPERM* session, const CRow& tenancy);

// "<<[Manager Name]>>", "<<[Unit Name]>>", the LMR credit as stored, the new
// LMR credit (the new total rent when it is above the credit) and the
// difference; a backslash and "n" become a line break.
QString n1BottomNote(DBPERM* session, const CRow& tenancy, double newTotal);

}  // namespace pelmira
