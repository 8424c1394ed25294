/*
 * Moves the blank PDFs of legal form notes into a shared cache table, compresses the other notes,
 * and then repairs form packages. Progress is kept in the form_cache option: below 1 the user is
 * asked and the conversion runs, 1 or 2 leads to the repair, and 3 ends the work. run() drives
 * both stages, and setFormCache is the one place that advances the option, in the table as well as
 * in the session's copy.
 */
#include "modules/Onvarda/form_cache_migration.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/temp_directory.h"
#include "modules/Onvarda/form_package.h"
#include "platform/prompt_service.h"
#include "platform/zip_package.h"

namespace ht::onvarda {
namespace {

// The SQL in setFormCache spells this name out again; the two must stay equal, or the session and
// the table would hold different options.
const QString kFormCache = QString::fromLatin1("form_cache");

int formCacheState(const DBPERM& session) { return CNumber::parseInt(session.options.value(kFormCache)); }

}  // namespace

QString FormCacheMigration::question()
{
    return QString::fromLatin1(
        "Habitrack has a new feature that will save space and speed up many legal form processing called the "
        "'Form Cache'.\n\nTo apply this update, you need to on the same network as the server (i.e. in the same "
        "office). This update may also take some time to apply and will affect your computer's performance during "
        "that time.\n\nWould you like to perform this update now? If you select no, you will be asked to perform "
        "this update later.");
}

QByteArray FormCacheMigration::misplacedOptionsName()
{
    // Cuts the first three characters, the length of a drive prefix: a temporary directory of
    // "C:\Temp\" would give "Temp\options.txt".
    return (GetTempDirectory() + QString::fromLatin1("options.txt")).mid(3).toUtf8();
}

void FormCacheMigration::run()
{
    // A refusal or a failed conversion leaves the option below 1, so the next run asks again.
    if (formCacheState(m_session) < 1 && !convert())
        return;
    // Read anew because a successful convert() has just set it to 1, which lets the repair follow
    // in the same run.
    const int state = formCacheState(m_session);
    if (state == 1 || state == 2)
        repair();
}

bool FormCacheMigration::convert()
{
    ht::PromptRequest request;
    request.text = question();
    request.buttons = ht::PromptButtons::YesNo;
    request.icon = ht::PromptIcon::Question;
    request.defaultAnswer = ht::IDNO;  // the conversion is never started by a stray Enter
    if (ht::PromptService::show(request) != ht::IDYES)
        return false;

    CResultSet notes = m_session.MakeResultSet(ht::sql("SELECT note,id FROM notes WHERE TableID IN(5000,5001)"));
    while (CRow row = notes.GetNextRow()) {
        const QByteArray note = row.GetMBS(0);
        if (!note.isEmpty())
            convertNote(note, row(1).intVal());
    }
    // Compressing the other notes and recording it are one transaction: done
    // twice, the notes would be compressed twice and unreadable.
    return setFormCache(QString::fromLatin1("1"),
                        ht::sql("UPDATE notes SET note=COMPRESS(note), lastchange=lastchange WHERE tableid < 5000"));
}

void FormCacheMigration::convertNote(const QByteArray& note, int id)
{
    // A package that cannot be read, or that runs out of memory, is left as it is.
    try {
        const std::optional<DetachedForm> form = detachBlankForm(note);
        // No detached form means there is nothing to move, and the note keeps its content.
        if (!form)
            return;
        // The package may only lose its PDF once the cache holds it.
        if (!m_cached.contains(form->digest) && !storeInCache(form->digest, form->pdf))
            return;
        writeNote(id, form->package);
    } catch (const std::exception&) {
    }
}

bool FormCacheMigration::storeInCache(const QString& digest, const QByteArray& pdf)
{
    m_session.PerformQuickQuery(ht::sql("REPLACE INTO legalform_cache SET file_hash=?, file=COMPRESS(?)", digest, pdf));
    if (m_session.LastError() != 0)
        return false;
    // Remembered only after the write succeeded, so a failed digest is tried again with the next
    // note that carries the same form. Notes that share a form then cost one upload between them.
    m_cached.insert(digest);
    return true;
}

void FormCacheMigration::writeNote(int id, const QByteArray& package)
{
    // Assigning lastchange to itself keeps its value even if the column is one that updates itself
    // on a change; repair() selects notes by that date.
    m_session.PerformQuery(ht::sql("UPDATE notes SET note=?,lastchange=lastchange WHERE id=?", package, id), nullptr,
                           1);
}

void FormCacheMigration::repair()
{
    m_session.PerformQuery(ht::sql("OPTIMIZE TABLE notes"), nullptr, 1);
    const QByteArray misplaced = misplacedOptionsName();
    CResultSet notes = m_session.MakeResultSet(ht::sql(
        "SELECT note,id FROM notes WHERE TableID IN(5000,5001) and length(note) > 0 and lastchange >= '2007-05-01'"));
    while (CRow row = notes.GetNextRow()) {
        const QByteArray note = row.GetMBS(0);
        if (note.isEmpty())
            continue;
        try {
            // An empty result means the package needs no new content, so the note is not written.
            // An exception is shown to the user and the loop goes on with the next note.
            if (const auto repaired = repairFormPackage(note, misplaced))
                writeNote(row(1).intVal(), *repaired);
        } catch (const std::exception& error) {
            ht::PromptService::show(QString::fromStdString(error.what()));
        }
    }
    setFormCache(QString::fromLatin1("3"));
}

bool FormCacheMigration::setFormCache(const QString& value, const ht::SqlFragment& statementBefore)
{
    // Statements of one transaction go through PerformQuickQuery: a lost
    // connection must end the transaction, not be retried on a new one.
    const auto run = [&](const QString& sql) {
        m_session.PerformQuickQuery(sql);
        return m_session.LastError() == 0;
    };
    // The && chain stops at the first failure, and the rollback below then undoes what ran before
    // it. Deleting before inserting leaves one form_cache row whether or not the option existed.
    const bool done = run(ht::sql("START TRANSACTION")) && (statementBefore.isEmpty() || run(statementBefore))
        && run(ht::sql("DELETE FROM options where name='form_cache'"))
        && run(ht::sql("INSERT INTO options set name='form_cache', value=?", value)) && run(ht::sql("COMMIT"));
    if (!done) {
        run(ht::sql("ROLLBACK"));
        return false;
    }
    // The session's copy changes only after the commit, so run() does not see a state that the
    // table has not stored.
    m_session.options.insert(kFormCache, value);
    return true;
}

}  // namespace ht::onvarda
