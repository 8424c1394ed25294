#pragma once
// Starting the report viewer for one request: the report's package unpacked
// into a new folder under the temporary folder, the report variables the
// viewer reads, and the viewer program started on the package's main file
// with the data server's host and port and a token of its own.

#include "core/reports/saved_report.h"
#include "modules/Reports/launch/report_launch.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace ht::reports {

// The environment variable that carries the viewer's token for the data server.
inline constexpr char kReportTokenVariable[] = "HT_REPORT_TOKEN";
// The one that names the request's own pairs (";" between them): what the
// viewer asks for starts from these, not from what an earlier request left.
inline constexpr char kReportGivenVariable[] = "HT_REPORT_GIVEN";

struct ViewerCommand {
    QString program;
    QStringList arguments;  // main file, ["-generate"], "-host", host, "-port", port
    QString workingFolder;
    QProcessEnvironment environment;
};

// The viewer program: "htviewer" in the folder of the "Location" value
// "Viewer", or in the program folder's "Viewer" folder when that is missing
// or empty (core/reports/viewer_folder.h).
QString viewerProgram();

// Opens one report in the viewer: its package unpacked, its variables
// published and the viewer started on the package's main file.
class CJasperPrinter {
public:
    explicit CJasperPrinter(DBPERM* db);

    // Loads the package of param.report_id into report: true when the report
    // exists and its file is not empty.
    bool LoadReport();
    // Starts the viewer, printing without showing itself when `generate`; the
    // main file's name, or an empty text when the report is missing, its
    // package is refused or the viewer does not start (each told to the user).
    QString Run(bool generate);

    REPORT report;
    CReportParam param;
    DBPERM* session;
    QWidget* parent = nullptr;  // where its boxes show
};

// Starts `command` detached from this program; false when it did not start.
bool startViewerProcess(const ViewerCommand& command);
// Sends the viewer starts of CJasperPrinter::Run to `starter` instead; an empty one restores startViewerProcess.
void setViewerStarter(std::function<bool(const ViewerCommand&)> starter);

}  // namespace ht::reports
