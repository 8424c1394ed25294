/*
 * Takes one viewer run from its command line to a table ready to show, print or mail. The options
 * are filled first from the arguments and then from the environment, and load() reads the report
 * file, connects to the data server, fetches the variables, lets the user answer prompts, and runs
 * the filled query. What load() leaves in the members is what email() and printWithDialog() work
 * from, so it has to succeed before them. The steps report failure through fail(), which keeps the
 * text for error().
 */
#include "modules/Reports/viewer/viewer_run.h"

#include "core/util/temp_file.h"
#include "modules/Reports/viewer/dataset_reader.h"
#include "modules/Reports/viewer/report_printing.h"
#include "modules/Reports/viewer/report_query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ht::reports {

// Walks the list once; a switch that takes a value also consumes the argument after it, whatever
// that looks like, so "-host -generate" sets the host to "-generate" and does not turn printing
// on.
std::optional<ViewerOptions> parseViewerArguments(const QStringList& arguments, QString* error)
{
    ViewerOptions options;
    // `error` may be null, in which case the caller only learns that parsing failed.
    const auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-generate")) {
            options.generate = true;
            continue;
        }
        if (argument == QLatin1String("-host") || argument == QLatin1String("-port") ||
            argument == QLatin1String("-pdf")) {
            if (i + 1 >= arguments.size())
                return failWith(QStringLiteral("%1 needs a value").arg(argument));
            // Stepping `i` here keeps the value from being read again as the report file on the
            // next turn.
            const QString& value = arguments.at(++i);
            if (argument == QLatin1String("-host")) {
                options.host = value;
            } else if (argument == QLatin1String("-pdf")) {
                options.pdfPath = value;
            } else {
                bool ok = false;
                const uint port = value.toUInt(&ok);
                // The range is checked while the number is still wide: cast to quint16 first,
                // 65536 would become 0 and 65537 would pass as port 1.
                if (!ok || port == 0 || port > 65535)
                    return failWith(QStringLiteral("the port %1 is no port number").arg(value));
                options.port = quint16(port);
            }
            continue;
        }
        // One report is opened per run, so a second bare argument is refused instead of replacing
        // the first.
        if (!options.mainFile.isEmpty())
            return failWith(QStringLiteral("unknown argument %1").arg(argument));
        options.mainFile = argument;
    }
    if (options.mainFile.isEmpty())
        return failWith(QStringLiteral("no report file was named"));
    return options;
}

void readViewerEnvironment(ViewerOptions& options, const QProcessEnvironment& environment)
{
    options.token = environment.value(QStringLiteral("HT_REPORT_TOKEN"));
    // Skipping empty parts makes an unset variable an empty list and not a list holding one empty
    // name; "A;;B" gives A and B.
    options.given = environment.value(QStringLiteral("HT_REPORT_GIVEN")).split(u';', Qt::SkipEmptyParts);
}

// Returns false so that a failing step can record its text and leave in one statement.
bool ViewerRun::fail(const QString& text)
{
    m_error = text;
    return false;
}

bool ViewerRun::load(const ViewerOptions& options, const ReportPrompt& prompt)
{
    QFile file(options.mainFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The report %1 cannot be read: %2").arg(options.mainFile, file.errorString()));
    QString problem;
    std::optional<JrxmlReport> report = readJrxmlReport(file.readAll(), &problem);
    if (!report)
        return fail(QStringLiteral("The report %1 cannot be read: %2").arg(options.mainFile, problem));
    // The report and the given names are stored before any prompting, because askPrompted() reads
    // both from the members.
    m_report = std::move(*report);
    m_given = options.given;

    if (!m_client.connectTo(options.host, options.port, options.token))
        return fail(QStringLiteral("The report data cannot be reached at %1 port %2.").arg(options.host).arg(options.port));
    const std::optional<QByteArray> parameters = m_client.requestBytes(QStringLiteral("break"));
    if (!parameters)
        return fail(QStringLiteral("The report data server did not answer."));
    m_variables = readParameterDataset(*parameters);
    // askPrompted() has already set the error, and the cancelled flag if it applies, so nothing is
    // added here.
    if (prompt && !askPrompted(prompt))
        return false;

    std::vector<DatasetRow> rows;
    // A report without a query is still built, from no rows.
    if (!m_report.query.isEmpty()) {
        // Filled only after the prompt, so the query sees the variables as they stand once the
        // user has answered.
        m_query = fillReportQuery(m_report, m_variables);
        const std::optional<QByteArray> result = m_client.requestBytes(m_query);
        if (!result)
            return fail(QStringLiteral("The report data server did not answer the report's query."));
        std::optional<std::vector<DatasetRow>> read = readDataset(*result);
        if (!read)
            return fail(QStringLiteral("The report data server's answer cannot be read."));
        rows = std::move(*read);
    }
    m_table = buildReportTable(m_report, rows, m_variables);
    const QString asOf = QStringLiteral("HT_Date_As_Of");
    // Both conditions count: the variable must have a value and the request must have named it.
    // With the title "Rent Roll" and the value " 2031-05-31 ", the name ends in " as of
    // 2031-05-31".
    if (const auto day = m_variables.find(asOf); m_given.contains(asOf) && day != m_variables.end())
        m_table.documentName += QStringLiteral(" as of ") + day->second.trimmed();
    return true;
}

bool ViewerRun::askPrompted(const ReportPrompt& prompt)
{
    const std::vector<PromptedValue> asked = promptedValues(m_report, m_variables, m_given);
    if (asked.empty())
        return true;
    const std::optional<std::vector<PromptedValue>> chosen = prompt(m_report.title(), asked);
    if (!chosen) {
        // Cancelling returns false like a failure does; this flag is what lets the caller tell the
        // two apart.
        m_cancelled = true;
        return fail(QStringLiteral("The report was not opened."));
    }
    QStringList pairs;
    for (const PromptedValue& value : *chosen)
        pairs << value.name + QLatin1Char('=') + value.value;
    // Two answers A=1 and B=2 go out as "set ht variables;A=1;B=2".
    const std::optional<QByteArray> parameters =
        m_client.requestBytes(QStringLiteral("set ht variables;") + pairs.join(QLatin1Char(';')));
    if (!parameters)
        return fail(QStringLiteral("The report data server did not answer."));
    // The server's reply replaces the whole map, so what follows uses the values it reports back
    // and not the raw answers.
    m_variables = readParameterDataset(*parameters);
    return true;
}

bool ViewerRun::printWithDialog() const
{
    const auto found = m_variables.find(QStringLiteral("HT_DirectPrint"));
    return found != m_variables.end() && found->second.trimmed() == QLatin1String("2");
}

bool ViewerRun::email(const QString& address, const QString& folder)
{
    if (address.trimmed().isEmpty())
        return fail(QStringLiteral("No e-mail address was given."));
    // The program mails a file of its temporary folder, named without a path.
    const NewFile file = makeNewFileIn(folder, QStringLiteral("report-"), QStringLiteral(".pdf"));
    if (!file.ok())
        return fail(file.error);
    if (!writeReportPdf(m_table, file.path))
        return fail(QStringLiteral("The report cannot be written to %1.").arg(file.path));
    // Only the bare file name is sent, so `folder` must be the one in which the receiving program
    // looks for it.
    if (!m_client.request(QStringLiteral("send %1 TO %2").arg(QFileInfo(file.path).fileName(), address.trimmed())))
        return fail(QStringLiteral("The report data server did not answer."));
    // Recorded only once the request went through; a failed attempt leaves the previous path in
    // place.
    m_emailedFile = file.path;
    return true;
}

}  // namespace ht::reports
