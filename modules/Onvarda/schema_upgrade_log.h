#pragma once
// The upgrade's own record of its work in the database: per script, how many
// of its statements have finished and whether the whole step has. A step that
// stopped halfway resumes after its last finished statement; a finished step
// never runs again. With the progress it keeps the user variables that the
// finished statements set, for the statements still to come.

#include <QHash>
#include <QString>
#include <optional>

class DBPERM;

namespace ht::onvarda {

class SchemaUpgradeLog {
public:
    struct Entry {
        int statementsDone = 0;
        bool finished = false;
        // SessionVariables::toText of the finished statements; none for an
        // entry written before the log kept them.
        std::optional<QString> variables;
    };

    explicit SchemaUpgradeLog(DBPERM& session) : m_session(session) {}

    // Creates the table when missing and reads it; false when that fails.
    bool load();
    // The entry of `script`; none for a step that never started.
    std::optional<Entry> entry(const QString& script) const;
    // Write the entry; false when the database refused (nothing may run then).
    bool recordProgress(const QString& script, const QString& version, int statementsDone, const QString& variables);
    bool recordFinished(const QString& script, const QString& version, int statementsDone, const QString& variables);

    static QString tableName() { return QString::fromLatin1("schema_upgrade_log"); }

private:
    bool write(const QString& script, const QString& version, int statementsDone, bool finished,
               const QString& variables);

    DBPERM& m_session;
    QHash<QString, Entry> m_entries;
};

}  // namespace ht::onvarda
