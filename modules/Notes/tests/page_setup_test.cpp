// The page setup of a note: shown in the locale's unit whatever unit the
// note was set up in, and stored back as the user confirms it.

#include "core/people/notes_info.h"
#include "modules/Notes/note_page_setup.h"
#include "tests/support/locale_scope.h"
#include "tests/support/qt_printers.h"

#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cmath>

using notes::NotePageSetup;

namespace {

// Answers the dialog with `confirm`, after letting `look` see (and change) the printer it shows.
class DialogScript {
public:
    DialogScript(bool confirm, std::function<void(QPrinter&)> look)
    {
        // `confirm` and `look` are copied, as the arguments end with the constructor. Variables
        // that `look` captured by reference are not, so they have to be declared before the
        // script.
        NotePageSetup::setDialogHook([confirm, look](QPrinter& printer) {
            look(printer);
            return confirm;
        });
    }
    // The hook is static and outlives the test; left in place, it would write to locals that are
    // gone.
    ~DialogScript() { NotePageSetup::setDialogHook({}); }
};

// All four margins are the same, and a unit of 0 means centimetres; 1 means inches.
NOTESINFO noteInCentimetres(float margin)
{
    NOTESINFO note;
    note.NoteHeader.left = note.NoteHeader.top = note.NoteHeader.right = note.NoteHeader.bottom = margin;
    note.NoteHeader.unitOfMeasure = 0;
    note.NoteHeader.paperSize = QStringLiteral("Letter");
    return note;
}

}  // namespace

TEST(NotePageSetup, MarginsShowInTheLocalesUnit)
{
    const struct {
        const char* locale;
        int noteUnit;
        float margin;
        // Margin times factor gives hundredths of a millimetre or thousandths of an inch. Half an
        // inch in fr_CA is 0.5 x 2540 = 1270 hundredths, shown as 12.7 mm; 0.75 inches in en_US is
        // 750 thousandths.
        int factor;
        QPageLayout::Unit shownUnit;
        double shown;  // in the shown unit: millimetres or inches
    } cases[] = {
        {"fr_CA", 0, 1.0f, 1000, QPageLayout::Millimeter, 10.0},  // 1000 hundredths of a millimetre
        {"en_US", 0, 1.0f, 393, QPageLayout::Inch, 0.393},         // 393 thousandths of an inch
        {"fr_CA", 1, 0.5f, 2540, QPageLayout::Millimeter, 12.7},
        {"en_US", 1, 0.75f, 1000, QPageLayout::Inch, 0.75},
    };
    for (const auto& c : cases) {
        // Set before the rest of the case, because `QLocale()` below and the page setup itself go
        // by it.
        const ht::test::UserLocale locale(QString::fromLatin1(c.locale));
        NOTESINFO note = noteInCentimetres(c.margin);
        note.NoteHeader.unitOfMeasure = c.noteUnit;
        EXPECT_EQ(c.factor, NotePageSetup::marginFactor(c.noteUnit, QLocale().measurementSystem())) << c.locale;
        double shownLeft = 0;
        const DialogScript script(false, [&](QPrinter& printer) {
            shownLeft = printer.pageLayout().margins(c.shownUnit).left();
        });
        EXPECT_FALSE(NotePageSetup::run(note, nullptr)) << c.locale;
        // The tolerance covers rounding but is tight enough to tell the expected 0.393 from an
        // exact conversion, since 1 cm is about 0.3937 inches.
        EXPECT_NEAR(c.shown, shownLeft, 0.0005) << c.locale << " " << c.noteUnit;
        EXPECT_EQ(c.margin, note.NoteHeader.left) << "Cancel changes nothing";
        // The unit has to stay along with the margin: a margin of 1.0 read in the other unit would
        // be another length.
        EXPECT_EQ(c.noteUnit, note.NoteHeader.unitOfMeasure);
    }
}

// Confirmed on a US system, 1 cm is kept as 0.393 inches and the note is in inches from then on.
TEST(NotePageSetup, ConfirmingStoresTheLocalesUnit)
{
    const ht::test::UserLocale locale(QStringLiteral("en_US"));
    NOTESINFO note = noteInCentimetres(1.0f);
    // Nothing is changed in the dialog, so what is stored comes from the conversion alone.
    const DialogScript script(true, [](QPrinter&) {});
    ASSERT_TRUE(NotePageSetup::run(note, nullptr));
    // 1.0 x 393 is 393 thousandths, stored as 0.393.
    EXPECT_FLOAT_EQ(0.393f, note.NoteHeader.left);
    EXPECT_FLOAT_EQ(0.393f, note.NoteHeader.bottom);
    EXPECT_EQ(1, note.NoteHeader.unitOfMeasure);
    EXPECT_EQ(QStringLiteral("Letter"), note.NoteHeader.paperSize);
    // The note named no source, and confirming writes the automatic one out by name.
    EXPECT_EQ(QStringLiteral("Auto Select"), note.NoteHeader.paperSource);
}

TEST(NotePageSetup, PaperOrientationAndSourceAsChosen)
{
    const ht::test::UserLocale locale(QStringLiteral("en_CA"));
    // The printer's choice is stored by name. B5 has no name in the list, so the note keeps the
    // "Legal" it had, and both envelope sources are stored as "Manual".
    const struct {
        const char* name;
        QPageSize::PageSizeId chosen;
        QPrinter::PaperSource source;
        const char* paper;
        const char* storedSource;
    } cases[] = {
        {"Com-10 is one of ours", QPageSize::Comm10E, QPrinter::Manual, "Com-10", "Manual"},
        {"A4 landscape from an envelope bin", QPageSize::A4, QPrinter::Envelope, "A4", "Manual"},
        {"an unlisted size keeps the name", QPageSize::B5, QPrinter::Auto, "Legal", "Auto Select"},
        {"manual envelopes are manual", QPageSize::Legal, QPrinter::EnvelopeManual, "Legal", "Manual"},
    };
    for (const auto& c : cases) {
        NOTESINFO note = noteInCentimetres(1.0f);
        note.NoteHeader.paperSize = QStringLiteral("Legal");
        note.NoteHeader.paperSource = QStringLiteral("Manual");
        // Both start at values other than those expected, so a dialog that was never shown fails
        // the checks below.
        QPageSize::PageSizeId shownPaper = QPageSize::Custom;
        QPrinter::PaperSource shownSource = QPrinter::Auto;
        const DialogScript script(true, [&](QPrinter& printer) {
            // Read before the setters below replace what the note had put there.
            shownPaper = printer.pageLayout().pageSize().id();
            shownSource = printer.paperSource();
            printer.setPageSize(QPageSize(c.chosen));
            printer.setPageOrientation(QPageLayout::Landscape);
            printer.setPaperSource(c.source);
        });
        ASSERT_TRUE(NotePageSetup::run(note, nullptr)) << c.name;
        // Legal and Manual in every case, although the case before confirmed other settings: what
        // the note names comes before what was last chosen.
        EXPECT_EQ(QPageSize::Legal, shownPaper) << c.name;
        EXPECT_EQ(QPrinter::Manual, shownSource) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.paper), note.NoteHeader.paperSize) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.storedSource), note.NoteHeader.paperSource) << c.name;
        // Landscape is stored as 2.
        EXPECT_EQ(2, note.NoteHeader.orientation) << c.name;
    }
}

// OK makes the chosen settings the program's: the next page setup starts from
// them where its note names no paper of ours.
TEST(NotePageSetup, TheNextPageSetupStartsFromTheSettingsLastChosen)
{
    const ht::test::UserLocale locale(QStringLiteral("en_CA"));
    // Two sizes in turn, so that neither a fixed default nor the choice left by the first pass can
    // satisfy both.
    for (const QPageSize::PageSizeId chosen : {QPageSize::B5, QPageSize::JisB6}) {
        NOTESINFO first = noteInCentimetres(1.0f);
        {
            // The block ends this script before the next is installed, as the destructor clears
            // the hook whichever script set it.
            const DialogScript script(true, [&](QPrinter& printer) { printer.setPageSize(QPageSize(chosen)); });
            ASSERT_TRUE(NotePageSetup::run(first, nullptr));
        }
        NOTESINFO next = noteInCentimetres(1.0f);
        // A name that matches no listed paper, so the size shown has to come from the settings
        // confirmed just before.
        next.NoteHeader.paperSize = QStringLiteral("Foolscap");
        QPageSize::PageSizeId shown = QPageSize::Custom;
        // Cancelled, as this dialog is only there to be looked at.
        const DialogScript script(false, [&](QPrinter& printer) { shown = printer.pageLayout().pageSize().id(); });
        EXPECT_FALSE(NotePageSetup::run(next, nullptr));
        EXPECT_EQ(chosen, shown);
    }
}
