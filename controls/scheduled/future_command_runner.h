#pragma once
// The command string of a scheduled item (FutureItems.SQL and DeleteSql) and
// the runner that carries it out. Each command is its kind digit, its payload
// and ";":
//
//   1<statement>;                        the statement as it stands
//   2<module>,<function>,<a>,<b>;        function(session, parent, a, b) of the module
//   3<transaction descriptor>            posted through Transactions' ExecuteTransaction
//   4<module>,<function>,<a>,<b>,<c>;    function(session, parent, a, b, c)
//   5<id>; 6<id>; 7<id>;                 a copy of recurring payment, journal entry, sale <id>
//
// A ";" always ends a command. Texts inside a transaction descriptor carry
// their ";" as the descriptor's code (transaction_descriptor.h), so a note
// never ends a kind-3 command: its payload is read back by GetTransaction.
// Commands run one after another without a transaction around them: one that
// fails is reported by the session and the rest still run. A caller may run
// the statements alone inside its own transaction, where one that fails
// fails it, and the other kinds once it has ended. A kind-5 to 7 copy
// is written in one transaction of its own, all of it or nothing, run whole
// again when its commit lost to another client's (on a cluster, another node
// that took the same number of the series).

#include "core/records/sql_fragment.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <span>
#include <vector>

class DBPERM;
class QWidget;

struct FutureCommand {
    QChar kind;
    QString payload;
};

// The commands of `commands` in order; a last command without its ";" counts
// as ended. Empty commands come out with a null kind.
std::vector<FutureCommand> splitFutureCommands(QString commands);

// A text literal inside a statement that a kind-1 command carries: as
// sqlLiteral writes it, or a hex literal of its UTF-8 bytes when the text
// holds a ";", which would end the command.
ht::SqlFragment futureCommandText(const QString& text);

// The kind-1 commands that run `statements` in order, each ended by its ";".
QString futureStatementCommands(std::span<const ht::SqlFragment> statements);

// Functions that kind-2 and kind-4 commands call; "Notes,PrintNote" is called
// as the notes module declares it, filing its letter as a tenant's (table id 12).
using FutureCall2Fn = void (*)(DBPERM* session, QWidget* parent, int a, int b);
using FutureCall3Fn = void (*)(DBPERM* session, QWidget* parent, int a, int b, int c);

class FutureCommandRunner {
public:
    // `report`: a missing module or export is told to the user; a runner
    // that may open no window (a worker thread, an open transaction) only
    // counts it as a failure.
    FutureCommandRunner(DBPERM* session, QWidget* parent, bool report = true)
        : m_session(session), m_parent(parent), m_report(report)
    {
    }

    // Which commands of a string run: every one, the statements (kind 1) alone, or all but those.
    enum class Kinds { All, Statements, AllButStatements };

    // Runs every command of `commands` of `kinds`. `itemDate` is the scheduled item's
    // date, which kinds 5 to 7 give their copies; a null date (a deleted
    // item's DeleteSql) runs no command of those kinds. False when any
    // command failed: a statement, a refused posting, a module or copy that
    // could not be made; the others still ran.
    bool run(const QString& commands, const COleDateTime& itemDate, Kinds kinds = Kinds::All);

    // Each copies one recurring row dated `date`; false when nothing was written.
    bool copyPayment(int recurId, const COleDateTime& date);
    bool copyJournalEntry(int recurId, const COleDateTime& date);
    bool copySale(int recurId, const COleDateTime& date);

private:
    bool runStatement(const QString& payload);
    bool callModule(const FutureCommand& command);
    bool postTransaction(const QString& payload);

    DBPERM* m_session;
    QWidget* m_parent;
    bool m_report;
};
