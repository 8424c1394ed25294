#pragma once
// What the form and report updaters tell: the problems of a run, gathered and
// told one box each, and the count of what a run brought in, as a notice of the
// main frame.

#include "core/update/update_signature.h"
#include "modules/Update/service/update_source.h"

#include <QString>
#include <QStringList>
#include <vector>

class DBPERM;
class QWidget;

namespace ht::update {

// A failed transfer as told: its error text, cut at 500 characters, followed by `suffix`.
QString transferProblemText(const QString& error, const QString& suffix);
// Adds why a transfer failed (the transfer's own error text), followed by `suffix`, to `problems`.
// A host that does not resolve or a request that timed out is never told,
// nor a dropped connection when `resetTold` is false.
void noteTransferProblem(const Transfer& transfer, const QString& suffix, bool resetTold, QStringList* problems);
// Adds why `what` was not used; a missing key is not told (nothing fetched is
// used until one is set up).
void noteSignatureProblem(const SignatureCheck& check, const QString& what, QStringList* problems);

// Why `statements` cannot be sent, naming `what`; empty when each fits in
// what the server takes.
QString statementTooLargeText(DBPERM& session, const std::vector<QString>& statements, const QString& what);

// One box for each problem after the first `*told` of them, whether or not
// the run has a window; `*told` then counts them all.
void tellNewProblems(const QStringList& problems, qsizetype* told);
// The main frame's notice.
void tellNotice(const QString& text);

}  // namespace ht::update
