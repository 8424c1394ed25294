/*
 * Runs the page setup dialog for a note and writes the confirmed choices back into the note's
 * header. The run method converts the stored margins to the unit of the user's locale, loads them
 * with paper, orientation and source into a printer, shows the dialog and converts the result
 * back. The printer and page size confirmed last are kept for the whole program and serve as the
 * starting point of the next run. A cancelled dialog changes neither the note nor those settings.
 */
#include "modules/Notes/note_page_setup.h"

#include "core/people/notes_info.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>

#include <cmath>
#include <optional>

namespace notes {

namespace {

struct Paper {
    QPageSize::PageSizeId id;
    const char* name;
};

// The names are the text stored in a note's paperSize, and paperId compares them exactly,
// including case. Changing one would stop existing notes from matching.
constexpr Paper kPapers[] = {
    {QPageSize::Letter, "Letter"},       {QPageSize::LetterSmall, "Letter Small"}, {QPageSize::Tabloid, "Tabloid"},
    {QPageSize::Ledger, "Ledger"},       {QPageSize::Legal, "Legal"},              {QPageSize::Executive, "Executive"},
    {QPageSize::A3, "A3"},               {QPageSize::A4, "A4"},                    {QPageSize::A5, "A5"},
    {QPageSize::Comm10E, "Com-10"},
};

// An empty hook means that the real dialog is shown; a hook that is set takes its place and its
// result counts as the user's answer.
NotePageSetup::DialogHook& dialogHook()
{
    static NotePageSetup::DialogHook hook;
    return hook;
}

// The printer settings of the program (UI thread only): each page setup starts
// from them, and its OK makes the chosen ones the program's.
struct ApplicationPrinter {
    QString printerName;
    std::optional<QPageSize> pageSize;
};

ApplicationPrinter& applicationPrinter()
{
    static ApplicationPrinter printer;
    return printer;
}

}  // namespace

void NotePageSetup::setDialogHook(DialogHook hook) { dialogHook() = std::move(hook); }

// Note unit 1 is inches and 0 is centimetres. A margin of 2 inches under a metric locale gives 2 *
// 2540 = 5080 hundredths of a millimetre, or 50.8 mm. When the units already agree, 1000 fits both
// cases: 2 cm gives 2000, or 20 mm, and 2 inches gives 2000 thousandths.
int NotePageSetup::marginFactor(int noteUnit, QLocale::MeasurementSystem system)
{
    const bool metric = system == QLocale::MetricSystem;
    if (metric && noteUnit == 1)
        return 2540;  // inches to hundredths of millimetres
    if (!metric && noteUnit == 0)
        return 393;  // centimetres to thousandths of inches
    return 1000;
}

QPageSize::PageSizeId NotePageSetup::paperId(const QString& name)
{
    for (const Paper& paper : kPapers)
        if (name == QLatin1String(paper.name))
            return paper.id;
    return QPageSize::Custom;
}

QString NotePageSetup::paperName(QPageSize::PageSizeId id)
{
    for (const Paper& paper : kPapers)
        if (paper.id == id)
            return QString::fromLatin1(paper.name);
    return QString();
}

bool NotePageSetup::run(NOTESINFO& note, QWidget* parent)
{
    NotePageLayout& page = note.NoteHeader;
    const QLocale::MeasurementSystem system = QLocale().measurementSystem();
    const bool metric = system == QLocale::MetricSystem;
    // The dialog's unit: hundredths of millimetres or thousandths of inches.
    const QPageLayout::Unit unit = metric ? QPageLayout::Millimeter : QPageLayout::Inch;
    const double perUnit = metric ? 100.0 : 1000.0;
    const int factor = marginFactor(page.unitOfMeasure, system);
    // The cast drops the fraction of the small unit before dividing: 2.54 cm shown in inches is
    // 2.54 * 393 = 998.22, cut to 998 and shown as 0.998.
    const auto shown = [&](float margin) { return double(int(margin * float(factor))) / perUnit; };

    QPrinter printer;
    ApplicationPrinter& application = applicationPrinter();
    // The printer is chosen before the layout is read and set, because changing the printer can
    // change its page layout.
    if (!application.printerName.isEmpty())
        printer.setPrinterName(application.printerName);
    const QPageSize::PageSizeId stored = paperId(page.paperSize);
    // The note's own paper comes first, then the size last confirmed in the program, then the
    // printer's default. A stored name that is not in kPapers counts as no paper.
    QPageSize size = printer.pageLayout().pageSize();
    if (stored != QPageSize::Custom)
        size = QPageSize(stored);
    else if (application.pageSize)
        size = *application.pageSize;
    printer.setPageLayout(QPageLayout(size, page.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(shown(page.left), shown(page.top), shown(page.right),
                                                shown(page.bottom)),
                                      unit));
    // Other source names leave the printer's own setting alone.
    if (page.paperSource == QLatin1String("Auto Select"))
        printer.setPaperSource(QPrinter::Auto);
    else if (page.paperSource == QLatin1String("Manual"))
        printer.setPaperSource(QPrinter::Manual);

    bool confirmed = false;
    if (dialogHook()) {
        confirmed = dialogHook()(printer);
    } else {
        QPageSetupDialog dialog(&printer, parent);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (!confirmed)
        return false;

    const QPageLayout chosen = printer.pageLayout();
    application.printerName = printer.printerName();
    application.pageSize = chosen.pageSize();
    const QMarginsF margins = chosen.margins(unit);
    // Reverses the conversion for matching units: 20 mm * 100 = 2000, stored as 2.0 cm, and 1.5
    // inches * 1000 = 1500, stored as 1.5. Rounding comes first, so three decimals are kept.
    const auto stored1000 = [&](double value) { return float(std::lround(value * perUnit)) / 1000.0f; };
    page.left = stored1000(margins.left());
    page.top = stored1000(margins.top());
    page.right = stored1000(margins.right());
    page.bottom = stored1000(margins.bottom());
    // Has to change along with the margins, which are now in the locale's unit: a note kept in
    // inches becomes one in centimetres after an OK under a metric locale.
    page.unitOfMeasure = metric ? 0 : 1;
    page.orientation = chosen.orientation() == QPageLayout::Landscape ? 2 : 1;
    const QPrinter::PaperSource source = printer.paperSource();
    // Notes know two sources, so the envelope feeds are stored as "Manual" and the remaining trays
    // as "Auto Select".
    page.paperSource = source == QPrinter::Manual || source == QPrinter::Envelope
                               || source == QPrinter::EnvelopeManual
                           ? QStringLiteral("Manual")
                           : QStringLiteral("Auto Select");
    // A size without a name in kPapers leaves the note's earlier paper name in place.
    const QString name = paperName(chosen.pageSize().id());
    if (!name.isEmpty())
        page.paperSize = name;
    return true;
}

}  // namespace notes
