#pragma once
// Running the XSL-FO processor that turns a report's document into a PDF:
// Debian's fop by default, or the program the setting "FO Processor" names,
// started with an argument list and waited for behind a wait dialog while the
// program keeps answering, for at most the time limit, then stopped.

#include <QString>
#include <QtGlobal>

class QWidget;

namespace ht::reports {

// Settings of the Options key: the program, and the limit in seconds.
QString foProcessorSetting();
QString foTimeLimitSetting();
inline constexpr int kFoDefaultTimeLimitSeconds = 120;

struct FoOutcome {
    bool ok = false;
    QString pdf;      // base + "pdf", made by the processor
    QString problem;  // what went wrong, with the processor's first error lines
};

// Runs the processor on base + "xml" and base + "xsl" into base + "pdf". The
// run counts only when the processor ended normally with exit code 0 and left
// a non-empty PDF. `running`, when given, holds the processor's id while it
// is waited for, and 0 again once it has ended.
FoOutcome runFoProcessor(const QString& base, QWidget* parent, qint64* running = nullptr);

// The processor's first error lines out of its whole output, at most `count`.
QString firstErrorLines(const QString& output, int count = 3);

}  // namespace ht::reports
