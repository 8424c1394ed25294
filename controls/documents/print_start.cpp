/*
 * Settles where a print goes, opens the painter on it and tells the user about most failures. The
 * caller sets up printer(), calls begin(), then draws with painter() and newPage(). While a
 * PrintRun exists on the thread, its jobs share one printer, one dialog decision and one stopped
 * state. Each new outcome of begin() passes through answer(), which updates the run and the counts
 * of the active watches.
 */
#include "controls/documents/print_start.h"

#include "controls/documents/pdf_location.h"
#include "platform/prompt_service.h"
#include "platform/user_wait_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <mutex>

namespace ht {

namespace {

// Runs and watches belong to the thread that prints: prints run on the UI thread.
thread_local PrintRun* t_run = nullptr;
// Head of a chain: the innermost watch, linked outward through m_outer.
thread_local PrintWatch* t_watch = nullptr;

// Unlike runs and watches, the set-up is shared by all threads, so access to it is locked.
std::mutex g_setUpLock;
PrintStart::SetUp g_setUp;

// Returns a copy so that begin() calls the set-up with the lock released; a set-up that calls
// setSetUp would otherwise deadlock.
PrintStart::SetUp currentSetUp()
{
    const std::lock_guard guard(g_setUpLock);
    return g_setUp;
}

QString shownTitle(const PrintJob& job)
{
    return job.title.isEmpty() ? QStringLiteral("the document") : QLatin1Char('"') + job.title + QLatin1Char('"');
}

void tell(const PrintJob& job, const QString& text)
{
    PromptService::show(text, PromptButtons::Ok, PromptIcon::Warning, job.parent);
}

// The printer writes a PDF file: the caller's, a test's set-up's, or the one chosen.
bool aimedAtFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// Points the printer at a PDF file; the page layout the caller gave it stays.
void aimAtPdf(QPrinter& printer, const QString& path)
{
    // Read before the output format changes, because the switch replaces the print engine that
    // holds these settings.
    const QPageLayout layout = printer.pageLayout();
    const bool fullPage = printer.fullPage();
    const int copies = printer.copyCount();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(layout);
    printer.setFullPage(fullPage);
    printer.setCopyCount(copies);
}

}  // namespace

// The run is held as a plain pointer and its printer may be in use by the painter, so a run must
// outlive the jobs begun in it.
PrintStart::PrintStart(PrintJob job) : m_job(std::move(job)), m_run(t_run), m_painter(std::make_unique<QPainter>())
{
    if (!m_run)
        return;
    if (!m_run->m_printer)
        m_run->m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Nothing of the run's last print carries over but the printer and where it goes.
    m_run->m_printer->setFullPage(false);
    // begin() fills in the title only when the name is empty; without this the second job would
    // carry the first one's name.
    m_run->m_printer->setDocName(QString());
}

PrintStart::~PrintStart()
{
    // The pages go out; quietly, as a destructor tells nothing.
    if (m_painter->isActive())
        m_painter->end();
}

QPrinter& PrintStart::printer()
{
    if (m_run)
        return *m_run->m_printer;
    if (!m_own)
        m_own = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_own;
}

QPainter& PrintStart::painter() { return *m_painter; }

bool PrintStart::newPage() { return m_started != PrintStarted::No && printer().newPage(); }

bool PrintStart::printerInstalled()
{
    // Any value but an empty one or "0" makes the program act as if no printer were installed.
    const QByteArray forced = qgetenv("HT_NO_PRINTER");
    if (!forced.isEmpty() && forced != "0")
        return false;
    return !QPrinterInfo::availablePrinters().isEmpty();
}

// Hands back the previous set-up, which the caller can pass in again to restore it.
PrintStart::SetUp PrintStart::setSetUp(SetUp setUp)
{
    const std::lock_guard guard(g_setUpLock);
    std::swap(g_setUp, setUp);
    return setUp;
}

PrintStarted PrintStart::begin()
{
    // A repeated call after a successful start neither opens the painter again nor adds to the
    // watches' counts.
    if (m_started != PrintStarted::No)
        return m_started;
    // A run that stopped has said why once.
    if (m_run && m_run->m_stopped)
        return answer(PrintStarted::No);
    if (!UserWaitGuard::mayWait(QStringLiteral("printing ") + shownTitle(m_job)))
        return answer(PrintStarted::No);
    QPrinter& paper = printer();
    if (paper.docName().isEmpty())
        paper.setDocName(m_job.title);

    // Read before answer() sets the flag, so within a run only the first job can show the dialog.
    // A set-up replaces the dialog and is called for each job that gets this far.
    const bool decided = m_run && m_run->m_decided;
    if (const SetUp setUp = currentSetUp()) {
        if (!setUp(paper, m_job))
            return answer(PrintStarted::No);
    } else if (m_job.withDialog && !decided && printerInstalled()) {
        QPrintDialog dialog(&paper, m_job.parent);
        // The user's own cancel: nothing to tell.
        if (dialog.exec() != QDialog::Accepted)
            return answer(PrintStarted::No);
    }

    // An earlier job of this run had its file chosen by the user; this one gets a numbered name
    // beside it, as the same name would overwrite the earlier pages.
    if (m_run && !m_run->m_pdfFile.isEmpty()) {
        aimAtPdf(paper, m_run->nextPdfFile());
    } else if (!aimedAtFile(paper) && !printerInstalled()) {
        // Without a printer Qt's printer is a PDF writer with no file: the user chooses the file.
        if (!aimAtChosenFile())
            return answer(PrintStarted::No);
    }

    if (!m_painter->begin(&paper)) {
        // The file is tested first, since a printer writing a PDF may have no printer name and
        // would be reported as a missing default printer.
        if (aimedAtFile(paper))
            tell(m_job,
                 QStringLiteral("The PDF file %1 could not be written: %2 was not printed.")
                     .arg(QDir::toNativeSeparators(paper.outputFileName()), shownTitle(m_job)));
        else if (paper.printerName().isEmpty())
            tell(m_job, QStringLiteral("No default printer is set up: %1 was not printed.").arg(shownTitle(m_job)));
        else
            tell(m_job,
                 QStringLiteral("The printer \"%1\" could not be used: %2 was not printed.")
                     .arg(paper.printerName(), shownTitle(m_job)));
        return answer(PrintStarted::No);
    }
    return answer(paper.outputFormat() == QPrinter::PdfFormat ? PrintStarted::PdfFile : PrintStarted::Printer);
}

bool PrintStart::aimAtChosenFile()
{
    const QString path = choosePdfFile(
        m_job.parent, QStringLiteral("No printer is installed: save %1 as a PDF file").arg(shownTitle(m_job)),
        m_job.title);
    // Unlike a cancelled print dialog, a cancelled file choice is told, because the user had asked
    // for a print and not for a file.
    if (path.isEmpty()) {
        tell(m_job,
             QStringLiteral("No printer is installed and no PDF file was chosen: %1 was not printed.")
                 .arg(shownTitle(m_job)));
        return false;
    }
    aimAtPdf(printer(), path);
    if (m_run) {
        // The count starts at 1 because this job already takes the chosen name, so the next job
        // gets "-2".
        m_run->m_pdfFile = path;
        m_run->m_pdfFiles = 1;
    }
    return true;
}

// One No stops the whole run: later jobs in it return No from begin() without asking or telling
// again.
PrintStarted PrintStart::answer(PrintStarted started)
{
    m_started = started;
    if (m_run) {
        m_run->m_decided = true;
        if (started == PrintStarted::No)
            m_run->m_stopped = true;
    }
    // Walks the whole chain, so an outer watch also counts the prints seen by the watches inside
    // it.
    for (PrintWatch* watch = t_watch; watch; watch = watch->m_outer)
        ++(started == PrintStarted::No ? watch->m_notStarted : watch->m_started);
    return started;
}

// Only the outermost run registers itself; jobs begun under a nested run attach to the outer one.
PrintRun::PrintRun() : m_outer(t_run)
{
    if (!m_outer)
        t_run = this;
}

PrintRun::~PrintRun()
{
    if (!m_outer)
        t_run = nullptr;
}

// A nested run's own flag is never set, so the question goes out to the run that jobs use.
bool PrintRun::stopped() const { return m_outer ? m_outer->stopped() : m_stopped; }

QString PrintRun::nextPdfFile()
{
    // With "Rent.pdf" chosen and a count of 1, the test fails, the count becomes 2 and the name is
    // "Rent-2.pdf", then "Rent-3.pdf".
    if (m_pdfFiles++ == 0)
        return m_pdfFile;
    const QFileInfo chosen(m_pdfFile);
    const QString suffix = chosen.suffix().isEmpty() ? QString() : QLatin1Char('.') + chosen.suffix();
    return chosen.dir().filePath(chosen.completeBaseName() + QStringLiteral("-%1").arg(m_pdfFiles) + suffix);
}

// Watches form a stack, so they must be destroyed in reverse order on the thread that made them.
PrintWatch::PrintWatch() : m_outer(t_watch) { t_watch = this; }

PrintWatch::~PrintWatch() { t_watch = m_outer; }

}  // namespace ht
