#pragma once
// An SQL update file run against the database: UTF-16LE text whose
// statements end at each ';', exactly as written (there is no quoting of the
// file's own, so a ';' inside a value ends the statement there; text after the
// last ';' is no statement). Nothing runs unless the file's first line signs
// the rest. A failed statement does not stop the run, as later statements of a
// file may still be wanted, but every failure is kept, with its number and
// the server's text, and the run counts as failed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class DBPERM;
class QIODevice;

namespace ht::update {

// The statements of an update file's text (the bytes after its signature
// line): an odd final byte is no character.
QStringList updateFileStatements(const QByteArray& utf16le);

class UpdateFileRun {
public:
    // Files larger than this are refused unread.
    static constexpr qint64 kMaxFileBytes = 50'000'000;

    struct Failure {
        int number = 0;  // 1 for the file's first statement
        QString serverText;
    };

    explicit UpdateFileRun(DBPERM& session);

    // Reads the device to its end and runs the file; true when its signature
    // held and every statement succeeded.
    bool run(QIODevice& file);
    bool run(const QByteArray& file);

    // Why nothing ran (unreadable, too large, not signed as ours); empty
    // when the statements ran.
    const QString& refusal() const { return m_refusal; }
    int statementsRun() const { return m_statementsRun; }
    const std::vector<Failure>& failures() const { return m_failures; }
    // What the user is told of a run that failed; empty after a clean run.
    QString failureText() const;

private:
    DBPERM& m_session;
    QString m_refusal;
    int m_statementsRun = 0;
    std::vector<Failure> m_failures;
};

}  // namespace ht::update
