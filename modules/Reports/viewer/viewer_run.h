#pragma once
// One run of the report viewer: its command line, the report file it opens,
// and the data it reads through the data server: the report variables
// ("break"), then the rows of the report's filled query.

#include "modules/Reports/client/report_data_client.h"
#include "modules/Reports/viewer/jrxml_report.h"
#include "modules/Reports/viewer/report_prompt.h"
#include "modules/Reports/viewer/report_table.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace ht::reports {

struct ViewerOptions {
    QString mainFile;
    bool generate = false;  // print without showing the report
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 48145;
    QString pdfPath;  // write this PDF and end
    QString token;    // from the environment
    QStringList given;  // the names of the request's pairs, from the environment
};

// The token and the request's names the launch puts into the viewer's environment.
void readViewerEnvironment(ViewerOptions& options, const QProcessEnvironment& environment);

// `arguments` without the program's name: the main file, "-generate",
// "-host" HOST, "-port" PORT, "-pdf" PATH in any order. None with `error` set
// when one is missing its value, a port is no number or there is no main file.
std::optional<ViewerOptions> parseViewerArguments(const QStringList& arguments, QString* error);

class ViewerRun {
public:
    // Reads the report and its data; false with `error()` set when any step
    // fails. With `prompt`, what the report asks for when it opens is asked
    // first and handed to the data server; false with `cancelled()` when the
    // user cancelled it.
    bool load(const ViewerOptions& options, const ReportPrompt& prompt = {});
    bool cancelled() const { return m_cancelled; }

    const QString& error() const { return m_error; }
    const JrxmlReport& report() const { return m_report; }
    const ReportTable& table() const { return m_table; }
    const std::map<QString, QString>& variables() const { return m_variables; }
    const QString& query() const { return m_query; }
    // "2" asks for the printer dialog when the viewer prints unseen.
    bool printWithDialog() const;

    // Writes the report as a PDF into `folder` (the viewer's working folder,
    // the program's temporary folder, where the program takes it from) and asks
    // the program to mail it to `address`; false with `error()` set on failure.
    bool email(const QString& address, const QString& folder);
    // The PDF the last e-mail sent.
    const QString& emailedFile() const { return m_emailedFile; }

private:
    bool fail(const QString& text);
    // Asks what the report prompts for and sets it as report variables; false when cancelled or failed.
    bool askPrompted(const ReportPrompt& prompt);

    ReportDataClient m_client;
    QStringList m_given;
    JrxmlReport m_report;
    ReportTable m_table;
    std::map<QString, QString> m_variables;
    QString m_query;
    QString m_error;
    QString m_emailedFile;
    bool m_cancelled = false;
};

}  // namespace ht::reports
