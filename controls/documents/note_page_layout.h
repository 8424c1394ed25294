#pragma once
// The page layout that a note keeps beside its text: what the document engine
// prints with and what a saved package stores as "pagesetup.xml". Margins are in
// the note's own unit (inches for the U.S. system, centimetres for metric).
// The notes record's own layout (NOTESINFO::NoteHeader) takes its place once
// that record is in the library.

#include <QLocale>
#include <QString>

namespace ht {

struct NotePageLayout {
    QString header;  // page header in the header/footer codes (&p, &P, &w, &d, &b...)
    QString footer;
    float left = 0.5f;
    float top = 0.5f;
    float right = 0.5f;
    float bottom = 0.5f;
    int orientation = 1;  // 1 portrait, 2 landscape, 0 neither
    QString paperSize;    // "Letter", "Legal", "Com-10" or another printer's paper name
    QString paperSource;
    int unitOfMeasure = QLocale().measurementSystem() == QLocale::MetricSystem ? 0 : 1;  // 0 metric, 1 U.S.
};

}  // namespace ht
