// htviewer: shows, prints or writes as PDF one report, reading its data from
// the program's report data server.
//
//   htviewer REPORT.jrxml [-generate] [-host HOST] [-port PORT] [-pdf PATH]
//
// The data server's token comes in the environment variable HT_REPORT_TOKEN,
// the names of the request's own pairs in HT_REPORT_GIVEN (";" between them).

#include "modules/Reports/viewer/launch_window.h"
#include "modules/Reports/viewer/report_printing.h"
#include "modules/Reports/viewer/viewer_run.h"
#include "modules/Reports/viewer/viewer_window.h"
#include "platform/prompt_service.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The window system takes the launch's startup id at its start.
    ht::reports::keepStartupId(qgetenv("DESKTOP_STARTUP_ID"));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("htviewer"));
    QString error;
    std::optional<ht::reports::ViewerOptions> options =
        ht::reports::parseViewerArguments(QApplication::arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "htviewer: %s\n", qPrintable(error));
        return 2;
    }
    ht::reports::readViewerEnvironment(*options, QProcessEnvironment::systemEnvironment());

    ht::reports::ViewerRun run;
    // A report shown to the user first asks what it prompts for; printed or written unseen it takes what it was given.
    const bool shown = !options->generate && options->pdfPath.isEmpty();
    if (!run.load(*options, shown ? ht::reports::dialogPrompt() : ht::reports::ReportPrompt())) {
        if (run.cancelled())
            return 0;
        std::fprintf(stderr, "htviewer: %s\n", qPrintable(run.error()));
        if (options->pdfPath.isEmpty())
            ht::PromptService::show(run.error(), ht::PromptButtons::Ok, ht::PromptIcon::Error);
        return 1;
    }
    if (!options->pdfPath.isEmpty()) {
        if (!ht::reports::writeReportPdf(run.table(), options->pdfPath)) {
            std::fprintf(stderr, "htviewer: cannot write %s\n", qPrintable(options->pdfPath));
            return 1;
        }
        return 0;
    }
    // A print that does not start has told why.
    if (options->generate)
        return ht::reports::printReportTable(run.table(), run.printWithDialog()) ? 0 : 1;
    ht::reports::ViewerWindow window(run);
    window.present();
    return application.exec();
}
