#include "core/support/support_commands.h"

#include "core/modules/module_loader.h"
#include "core/support/module_alias.h"

#include "platform/ui_thread.h"

#include <type_traits>

static_assert(std::is_same_v<decltype(&ReportProblem), ReportProblemFn>,
              "the session calls ReportProblem through ReportProblemFn");

namespace {

// Castova shows its form; the module stays loaded for the next report.
void callCastovaHere(const QString& function, DBPERM* session, const QString& text1, const QString& text2,
                     const QString& text3)
{
    HMODULE module = nullptr;
    LoadDll(module, ht::moduleAlias(QStringLiteral("Castova")));
    auto form = reinterpret_cast<ReportProblem2Fn>(LoadFunction(module, function, true));
    if (!form) {
        FreeDll(module);
        return;
    }
    form(session, QString(text1), QString(text2), QString(text3));
}

void callCastova(const QString& function, DBPERM* session, const QString& text1, const QString& text2,
                 const QString& text3)
{
    // The form is a window: a report raised on a query's own thread is shown
    // on the UI thread, and that thread waits until it is done.
    ht::runOnUiThread([&] { callCastovaHere(function, session, text1, text2, text3); });
}

}  // namespace

extern "C" void ReportProblem(DBPERM* session, const QString& text1, const QString& text2, const QString& text3)
{
    callCastova(QStringLiteral("ReportProblem2"), session, text1, text2, text3);
}

extern "C" bool ReportProblemExport(DBPERM* session)
{
    ReportProblem(session, QString(), QString(), QString());
    return false;
}

extern "C" bool SubmitTicket(DBPERM* session, QWidget*)
{
    callCastova(QStringLiteral("SubmitTicket2"), session, QString(), QString(), QString());
    return false;
}

extern "C" bool inWine() { return false; }
