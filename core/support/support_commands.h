#pragma once
// Problem reports and support tickets. The form lives in the buildings module
// Castova; Functions only forwards to it by name, so that any part of the
// program can raise a report without linking that module.

#include "core/modules/module_export.h"
#include "core/support/report_problem.h"

#include <QString>

class QWidget;

// The exports of Castova that show the form and send it: the session, then
// name, doing and error for ReportProblem2; name, an unused text and doing for
// SubmitTicket2.
using ReportProblem2Fn = void (*)(DBPERM*, const QString&, const QString&, const QString&);
using SubmitTicket2Fn = void (*)(DBPERM*, const QString&, const QString&, const QString&);

namespace ht::castova {
inline constexpr ModuleExport<ReportProblem2Fn> kReportProblem2{"ReportProblem2"};
inline constexpr ModuleExport<SubmitTicket2Fn> kSubmitTicket2{"SubmitTicket2"};
}  // namespace ht::castova

// The problem-report form of Castova, prefilled with the three texts. The
// module stays loaded. Bound by name (ReportProblemFn). The form is shown on
// the UI thread; a caller on another thread waits until it is done. Always
// false.
extern "C" bool ReportProblem(DBPERM* session, const QString& text1, const QString& text2, const QString& text3);

// An empty problem-report form. Always false.
extern "C" bool ReportProblemExport(DBPERM* session);

// The support-ticket form of Castova; the ribbon's "Submit a Ticket". The
// frame is not used. Always false.
extern "C" bool SubmitTicket(DBPERM* session, QWidget* frame);

// The ribbon binds it by name from its menu entry (call type 1).
using SubmitTicketFn = bool (*)(DBPERM* session, QWidget* frame);
namespace ht::functions {
inline constexpr ModuleExport<SubmitTicketFn> kSubmitTicket{"SubmitTicket"};
}  // namespace ht::functions

// The ribbon's "Desktop Sharing", call form 2 (its two numbers are not used):
// starts the remote-support program of the program folder. Nothing is told
// when it does not start.
extern "C" void DesktopSharing(int recordId, int buildingId);

using DesktopSharingFn = void (*)(int recordId, int buildingId);
namespace ht::functions {
inline constexpr ModuleExport<DesktopSharingFn> kDesktopSharing{"DesktopSharing"};
}  // namespace ht::functions

namespace ht {
// The remote-support program "Veloscreen" of `programFolder` when it is a file
// the user may run; empty otherwise. Only the program folder is looked in: a
// program of that name in the current folder is nobody's to trust.
QString desktopSharingProgram(const QString& programFolder);
// Starts that program, detached and without arguments; whether it started.
bool startDesktopSharing(const QString& programFolder);
}  // namespace ht

// Whether the program runs under Wine: never on this platform.
extern "C" bool inWine();
