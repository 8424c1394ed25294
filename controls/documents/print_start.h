#pragma once
// The one road by which a print reaches paper. A print names itself, may ask
// for the print dialog and gets a painter on the printer; with no printer
// installed the user is offered a PDF file in its place, suggested where
// every saved PDF is (pdf_location.h). Whatever keeps a
// print from starting (no file chosen, a printer that refuses, a file that
// cannot be written) is told here, and begin() answers it, so that the caller
// marks, sends or files nothing for a print that did not start.
//
// "No printer installed": Qt's print support lists no printer
// (QPrinterInfo::availablePrinters()), or the environment variable
// HT_NO_PRINTER is set to anything but "0" (the tests set it, so that no test
// reaches a printer of the machine it runs on).

#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace ht {

enum class PrintStarted {
    No,       // nothing printed: the user was told why, or cancelled the print dialog
    Printer,  // the printer takes the pages
    PdfFile,  // the pages go into a PDF file: the one chosen in place of a missing printer
};

struct PrintJob {
    QString title;              // names the print job, the suggested PDF file and the messages
    QWidget* parent = nullptr;  // of the print dialog, the file chooser and the messages
    bool withDialog = false;    // the print dialog first; with no printer installed there is none
};

class PrintRun;

// One print. Set the printer up (page layout, paper source) before begin(),
// paint on painter(), and call newPage() between pages; the pages go out when
// the print is destroyed.
class PrintStart {
public:
    explicit PrintStart(PrintJob job);
    ~PrintStart();
    PrintStart(const PrintStart&) = delete;
    PrintStart& operator=(const PrintStart&) = delete;

    // The printer of this print: the run's when a PrintRun lives on this thread.
    QPrinter& printer();
    // Starts the print, or tells why it did not start; every PrintWatch of
    // this thread hears the answer. Nothing starts while this thread holds
    // the database connection (platform/user_wait_guard.h).
    PrintStarted begin();
    PrintStarted started() const { return m_started; }
    // Valid once begin() has started the print.
    QPainter& painter();
    // The next page, at the printer's page layout as it is now.
    bool newPage();

    static bool printerInstalled();

    // Where printing meets the printer, replaceable by tests: gets the
    // prepared printer and the job, may aim the printer at a file, and says
    // whether to print. It stands in for the print dialog. Returns the one it
    // replaces; an empty one restores the dialog.
    using SetUp = std::function<bool(QPrinter& printer, const PrintJob& job)>;
    static SetUp setSetUp(SetUp setUp);

private:
    PrintStarted answer(PrintStarted started);
    bool aimAtChosenFile();

    PrintJob m_job;
    PrintRun* m_run;
    std::unique_ptr<QPrinter> m_own;
    std::unique_ptr<QPainter> m_painter;
    PrintStarted m_started = PrintStarted::No;
};

// While one lives, the prints of this thread go one way: they share one
// printer, looked up once, and the first print decides where the run goes.
// With no printer installed the user chooses one PDF file for the whole run:
// the first print goes into it, each later one into a file of its own beside
// it ("letters.pdf", "letters-2.pdf", ...). A print that does not start stops
// the run: the later ones start nothing, and nothing more is told. A run made
// while another lives on the thread is part of that one.
class PrintRun {
public:
    PrintRun();
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    bool stopped() const;

private:
    friend class PrintStart;
    QString nextPdfFile();

    std::unique_ptr<QPrinter> m_printer;
    bool m_decided = false;
    bool m_stopped = false;
    QString m_pdfFile;  // chosen in place of the missing printer
    int m_pdfFiles = 0;
    PrintRun* m_outer;
};

// Hears how every print that this thread tries while it lives began: for a
// caller whose print starts beyond a call it cannot get an answer from (a
// module's export, a view the frame opens).
class PrintWatch {
public:
    PrintWatch();
    ~PrintWatch();
    PrintWatch(const PrintWatch&) = delete;
    PrintWatch& operator=(const PrintWatch&) = delete;

    int started() const { return m_started; }
    int notStarted() const { return m_notStarted; }
    // At least one print, and every one started.
    bool allStarted() const { return m_started > 0 && m_notStarted == 0; }

private:
    friend class PrintStart;
    int m_started = 0;
    int m_notStarted = 0;
    PrintWatch* m_outer;
};

}  // namespace ht
