#include "core/support/support_commands.h"

#include "core/modules/module_call.h"

#include "platform/app_folders.h"
#include "platform/ui_thread.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <type_traits>

HT_CHECK_EXPORT(ht::functions::kReportProblem, ReportProblem);
HT_CHECK_EXPORT(ht::functions::kSubmitTicket, SubmitTicket);
HT_CHECK_EXPORT(ht::functions::kDesktopSharing, DesktopSharing);

namespace {

// Both forms of Castova take the session and three texts.
using CastovaFormFn = ReportProblem2Fn;
static_assert(std::is_same_v<SubmitTicket2Fn, CastovaFormFn>);

// Castova shows its form; the module stays loaded, its export found or not.
void callCastovaHere(const ht::ModuleExport<CastovaFormFn>& function, DBPERM* session, const QString& text1,
                     const QString& text2, const QString& text3)
{
    ht::BoundExport form(QStringLiteral("Castova"), function);
    form.keepLoaded();
    if (!form)
        return;
    form(session, QString(text1), QString(text2), QString(text3));
}

void callCastova(const ht::ModuleExport<CastovaFormFn>& function, DBPERM* session, const QString& text1,
                 const QString& text2, const QString& text3)
{
    // The form is a window: a report raised on a query's own thread is shown
    // on the UI thread, and that thread waits until it is done.
    ht::runOnUiThread([&] { callCastovaHere(function, session, text1, text2, text3); });
}

}  // namespace

extern "C" bool ReportProblem(DBPERM* session, const QString& text1, const QString& text2, const QString& text3)
{
    callCastova(ht::castova::kReportProblem2, session, text1, text2, text3);
    return false;
}

extern "C" bool ReportProblemExport(DBPERM* session) { return ReportProblem(session, QString(), QString(), QString()); }

extern "C" bool SubmitTicket(DBPERM* session, QWidget*)
{
    callCastova(ht::castova::kSubmitTicket2, session, QString(), QString(), QString());
    return false;
}

QString ht::desktopSharingProgram(const QString& programFolder)
{
    const QFileInfo program(QDir(programFolder).filePath(QStringLiteral("Veloscreen")));
    return program.isFile() && program.isExecutable() ? program.filePath() : QString();
}

bool ht::startDesktopSharing(const QString& programFolder)
{
    const QString program = desktopSharingProgram(programFolder);
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

extern "C" void DesktopSharing(int, int) { ht::startDesktopSharing(ht::programFolder()); }

extern "C" bool inWine() { return false; }
