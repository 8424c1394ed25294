#include "modules/Reports/launch/viewer_start.h"

#include "core/db/dbperm.h"
#include "core/reports/saved_report.h"
#include "core/reports/viewer_folder.h"
#include "core/util/temp_directory.h"
#include "modules/Reports/launch/report_package.h"
#include "modules/Reports/request/report_variables.h"
#include "modules/Reports/server/report_server.h"
#include "modules/Reports/server/report_server_instance.h"
#include "platform/launch_token.h"
#include "platform/prompt_service.h"
#include "platform/zip_package.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include <mutex>

namespace ht::reports {

namespace {

std::mutex g_starterLock;
std::function<bool(const ViewerCommand&)> g_starter;

void tell(const QString& text, QWidget* parent)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
}

// A folder of ten random lower-case letters under the temporary folder, made new for this report.
QString newReportFolder()
{
    const QDir temp(GetTempDirectory());
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name(10, u'a');
        for (QChar& letter : name)
            letter = QChar(u'a' + QRandomGenerator::global()->bounded(26));
        if (temp.mkdir(name))
            return temp.filePath(name);
    }
    return QString();
}

// Host and port of the data server, and a token it will admit.
struct ServerAddress {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = CReportSocket::kDefaultPort;
    QString token;
};

ServerAddress serverAddress()
{
    ServerAddress address;
    CReportSocket* server = reportServer();
    if (!server || !server->isListening())
        return address;
    const QHostAddress listening = server->serverAddress();
    address.host = listening.isNull() ? QStringLiteral("localhost") : listening.toString();
    address.port = server->serverPort();
    address.token = server->issueToken();
    return address;
}

}  // namespace

QString viewerProgram() { return ht::reportViewerProgram(); }

CJasperPrinter::CJasperPrinter(DBPERM* db) : session(db) {}

bool CJasperPrinter::LoadReport()
{
    report.reportfile.clear();
    if (!session || param.report_id == 0)
        return false;
    report.SetDB(session);
    report.ID = param.report_id;
    report.GetReport();
    return !report.reportfile.isEmpty();
}

QString CJasperPrinter::Run(bool generate)
{
    if (!LoadReport()) {
        tell(QStringLiteral("Error 113: The selected report cannot be found."), parent);
        return QString();
    }
    QString folder;
    QString mainFile;
    try {
        folder = newReportFolder();
        if (folder.isEmpty())
            throw ZipError("cannot make a folder in " + GetTempDirectory().toStdString());
        mainFile = unpackReportPackage(report.reportfile, folder);
    } catch (const std::exception& error) {
        tell(QStringLiteral("The report cannot be opened: %1").arg(QString::fromUtf8(error.what()).left(500)), parent);
        return QString();
    }

    // The request's own pairs win over values an earlier request left;
    // "reportid" is always the report's own id, whatever the request said.
    ReportVariables::instance().update([&](ReportVariables::Map& variables) {
        for (const auto& [name, value] : param.parameters)
            variables[name] = value;
        variables[QStringLiteral("reportid")] = QString::number(param.report_id);
        variables[QStringLiteral("api_key")] = session ? session->options.value(QStringLiteral("api_key")) : QString();
    });

    // Host and port always go along: the server may not have the usual port.
    const ServerAddress server = serverAddress();
    ViewerCommand command;
    command.program = viewerProgram();
    command.arguments << QDir::toNativeSeparators(mainFile);
    if (generate)
        command.arguments << QStringLiteral("-generate");
    command.arguments << QStringLiteral("-host") << server.host << QStringLiteral("-port")
                      << QString::number(server.port);
    command.workingFolder = GetTempDirectory();
    command.environment = QProcessEnvironment::systemEnvironment();
    command.environment.insert(QString::fromLatin1(kReportTokenVariable), server.token);
    QStringList given;
    for (const auto& [name, value] : param.parameters)
        given << name;
    command.environment.insert(QString::fromLatin1(kReportGivenVariable), given.join(u';'));
    // Ties the viewer's window to the user's click: a window manager that
    // prevents focus stealing keeps an untied window behind the program's.
    ht::addStartupId(command.environment, QStringLiteral("htviewer"));

    std::function<bool(const ViewerCommand&)> starter;
    {
        const std::lock_guard guard(g_starterLock);
        starter = g_starter;
    }
    const bool started = starter ? starter(command) : startViewerProcess(command);
    if (!started) {
        tell(QStringLiteral("The report viewer %1 could not be started, so the report cannot be shown or printed.")
                 .arg(QDir::toNativeSeparators(command.program)),
             parent);
        return QString();
    }
    // The name the archive gives its main file, under the launch's own folder.
    return QDir(folder).relativeFilePath(mainFile);
}

bool startViewerProcess(const ViewerCommand& command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(command.workingFolder);
    process.setProcessEnvironment(command.environment);
    return process.startDetached();
}

void setViewerStarter(std::function<bool(const ViewerCommand&)> starter)
{
    const std::lock_guard guard(g_starterLock);
    g_starter = std::move(starter);
}

}  // namespace ht::reports
