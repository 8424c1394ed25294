/*
 * Turns the outcome of a transfer, a signature check or a size check into text for the user.
 * Problems are gathered in a list the caller owns and shown later, with a counter marking how far
 * the telling has come. A notice goes straight to the main frame, and is dropped when there is
 * none.
 */
#include "modules/Update/service/update_notices.h"

#include "core/db/connection_turn.h"
#include "core/db/server_packet_limit.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

namespace ht::update {

QString transferProblemText(const QString& error, const QString& suffix) { return error.left(500) + suffix; }

void noteTransferProblem(const Transfer& transfer, const QString& suffix, bool resetTold, QStringList* problems)
{
    switch (transfer.outcome) {
    case Transfer::Done:
    case Transfer::HostNotFound:
    case Transfer::TimedOut: return;
    case Transfer::Reset:
        if (!resetTold)
            return;
        break;
    case Transfer::Failed: break;
    }
    *problems << transferProblemText(transfer.error, suffix);
}

void noteSignatureProblem(const SignatureCheck& check, const QString& what, QStringList* problems)
{
    if (check.ok() || check.status == SignatureStatus::NoKey)
        return;
    *problems << check.userText(what);
}

QString statementTooLargeText(DBPERM& session, const std::vector<QString>& statements, const QString& what)
{
    qint64 largest = 0;
    for (const QString& statement : statements)
        largest = qMax(largest, statementPacketSize(statement));
    const qint64 limit = serverPacketLimit(session);
    // A limit of zero or less counts as unknown and refuses nothing. A statement exactly as long
    // as the limit is refused: with 65536, one of 65535 bytes passes and one of 65536 does not.
    if (limit <= 0 || largest < limit)
        return QString();
    return QStringLiteral("Habitrack could not store %1: the database server takes statements shorter than %2 "
                          "bytes (its max_allowed_packet), and this one needs %3. Ask the server's administrator "
                          "to raise max_allowed_packet.")
        .arg(what)
        .arg(limit)
        .arg(largest);
}

void tellNewProblems(const QStringList& problems, qsizetype* told)
{
    // With 5 problems and 2 already told, those at positions 2 to 4 are shown and the counter
    // becomes 5.
    for (const QString& problem : problems.mid(*told))
        tellWhenFree(problem, PromptIcon::Warning);
    *told = problems.size();
}

void tellNotice(const QString& text)
{
    if (HostFrame* frame = hostFrame())
        frame->showNotification(text);
}

}  // namespace ht::update
