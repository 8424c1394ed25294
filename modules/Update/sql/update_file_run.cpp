/*
 * Reads an update file into memory under a size cap, checks its signature, cuts the signed text
 * into statements and sends them to the database one after another. A refusal before the first
 * statement and the failures of single statements are kept apart, and the failure text is built
 * from whichever is there. Counts and failures add up in the object, so one object serves one
 * file.
 */
#include "modules/Update/sql/update_file_run.h"

#include "core/db/dbperm.h"
#include "core/update/update_signature.h"

#include <QIODevice>

namespace ht::update {

namespace {

constexpr qint64 kReadBlock = 4096;
// A box lists this many failures and counts the rest.
constexpr int kFailuresListed = 20;

QString utf16leText(const QByteArray& bytes)
{
    // Halving drops an odd last byte: 5 bytes give 2 characters.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    // The low byte comes first, so the bytes 3B 00 become the character 003B, a semicolon.
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(char16_t(data[2 * i] | (data[2 * i + 1] << 8)));
    return text;
}

}  // namespace

QStringList updateFileStatements(const QByteArray& utf16le)
{
    const QString text = utf16leText(utf16le);
    QStringList statements;
    qsizetype from = 0;
    for (qsizetype end = text.indexOf(u';'); end >= 0; end = text.indexOf(u';', from)) {
        // The semicolon stays in the statement: "A;B;C" gives "A;" and "B;", and "C" is left out.
        statements << text.mid(from, end + 1 - from);
        from = end + 1;
    }
    return statements;
}

UpdateFileRun::UpdateFileRun(DBPERM& session) : m_session(session) {}

bool UpdateFileRun::run(QIODevice& file)
{
    QByteArray bytes;
    char block[kReadBlock];
    for (;;) {
        const qint64 read = file.read(block, kReadBlock);
        if (read < 0) {
            m_refusal = QStringLiteral("Habitrack could not read the update file: %1").arg(file.errorString());
            return false;
        }
        if (read == 0)
            break;
        // Tested before the block is appended, so the buffer never grows past the cap; a file of
        // exactly the cap is still taken.
        if (bytes.size() + read > kMaxFileBytes) {
            m_refusal =
                QStringLiteral("Habitrack did not use the update file: it is larger than %1 bytes.").arg(kMaxFileBytes);
            return false;
        }
        bytes.append(block, read);
    }
    return run(bytes);
}

bool UpdateFileRun::run(const QByteArray& file)
{
    QByteArray body;
    const SignatureCheck check = verifySqlFile(file, &body);
    if (!check.ok()) {
        m_refusal = check.userText(QStringLiteral("the update file"));
        return false;
    }
    const QStringList statements = updateFileStatements(body);
    for (const QString& statement : statements) {
        // Counted before the statement is sent, so a failure recorded below carries a number that
        // starts at 1.
        ++m_statementsRun;
        // A SELECT that repeats the one before still runs: it may set a variable.
        m_session.ForgetLastQuery();
        m_session.PerformQuickQuery(statement);
        const int error = m_session.LastError();
        if (error != 0)
            m_failures.push_back({m_statementsRun, m_session.LastErrorMessage()});
        // What a statement returned is not wanted.
        m_session.GetResult(QString()).Reset();
    }
    return m_failures.empty();
}

QString UpdateFileRun::failureText() const
{
    if (!m_refusal.isEmpty())
        return m_refusal;
    if (m_failures.empty())
        return QString();
    QString text = QStringLiteral("The database update ran with errors: %1 of its %2 statements failed, and the "
                                  "database may be only partly updated.")
                       .arg(m_failures.size())
                       .arg(m_statementsRun);
    int listed = 0;
    for (const Failure& failure : m_failures) {
        // With 25 failures, 20 are listed and the line says 5 more; with exactly 20 the loop ends
        // first and no such line appears.
        if (listed++ == kFailuresListed) {
            text += QStringLiteral("\n(and %1 more)").arg(m_failures.size() - kFailuresListed);
            break;
        }
        text += QStringLiteral("\nStatement %1: %2").arg(failure.number).arg(failure.serverText);
    }
    return text;
}

}  // namespace ht::update
