#pragma once
// A saved legal form: the note's archive holds the form data file (named by
// the archive's comment), the signature stamp and either the blank form or
// "options.txt" naming it by hash in the shared form cache.

#include <QByteArray>
#include <QString>

class DBPERM;
class NOTESINFO;
class QWidget;

namespace notes {

// The name of the blank form that "options.txt" names on its second line,
// without any folder ("../x.pdf" is "x.pdf"); empty when there is no usable
// name.
QString savedFormName(const QByteArray& options);

// Unpacks the archive into the temporary folder, fetches the blank form it
// names by hash (or, failing that, by the note's description, the form's
// name) and shows the filled form. Always 0: the note is not changed.
int openSavedForm(NOTESINFO* note, DBPERM* session, QWidget* parent);

}  // namespace notes
