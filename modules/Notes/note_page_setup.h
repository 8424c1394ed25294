#pragma once
// The page setup of a note: margins, orientation, paper and its source, shown
// in the unit of the user's locale (hundredths of millimetres or thousandths
// of inches) whatever unit the note was set up in, and stored back in it.

#include <QLocale>
#include <QPageSize>
#include <QString>

#include <functional>

class NOTESINFO;
class QPrinter;
class QWidget;

namespace notes {

class NotePageSetup {
public:
    // Shows the dialog on the note's settings; on OK the note takes the chosen
    // ones and the result is true.
    static bool run(NOTESINFO& note, QWidget* parent);

    // Replaces the dialog (tests): gets the printer set up from the note and
    // says whether the user confirmed; the printer then holds the choice.
    using DialogHook = std::function<bool(QPrinter&)>;
    static void setDialogHook(DialogHook hook);

    // What one unit of a note's margin shows as in the dialog's unit.
    static int marginFactor(int noteUnit, QLocale::MeasurementSystem system);
    // The page size a stored paper name stands for; Custom when it is none of ours.
    static QPageSize::PageSizeId paperId(const QString& name);
    // The stored name of a page size; empty when it is none of ours.
    static QString paperName(QPageSize::PageSizeId id);
};

}  // namespace notes
