#pragma once
// The one-time move of the blank PDF forms out of the saved legal-form
// packages into the shared `legalform_cache`, with the compression of every
// other note (first pass, after the user agrees), and the repair of packages
// that an earlier converter wrote badly (second pass). The setting
// `form_cache` tells how far the database is: below 1 nothing done, 1 the
// cache in use, 3 the packages repaired.

#include "core/records/sql_fragment.h"

#include <QByteArray>
#include <QSet>
#include <QString>

class DBPERM;

namespace ht::onvarda {

class FormCacheMigration {
public:
    explicit FormCacheMigration(DBPERM& session) : m_session(session) {}

    // Runs the passes that the setting `form_cache` still asks for.
    void run();

    static QString question();
    // The member name under which the earlier converter stored "options.txt":
    // the file's full path in the temporary folder without its first three characters.
    static QByteArray misplacedOptionsName();

private:
    bool convert();
    void repair();
    void convertNote(const QByteArray& note, int id);
    bool storeInCache(const QString& digest, const QByteArray& pdf);
    void writeNote(int id, const QByteArray& package);
    // `statementBefore` runs first in the same transaction, when there is one.
    bool setFormCache(const QString& value, const ht::SqlFragment& statementBefore = {});

    DBPERM& m_session;
    QSet<QString> m_cached;  // digests stored in this run
};

}  // namespace ht::onvarda
