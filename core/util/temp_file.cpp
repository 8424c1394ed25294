#include "core/util/temp_file.h"

#include "core/util/temp_directory.h"

#include <QTemporaryFile>

namespace ht {

NewFile makeNewFileIn(const QString& folder, const QString& prefix, const QString& suffix, const QByteArray& bytes)
{
    QString pattern = folder;
    if (!pattern.endsWith(u'/'))
        pattern += u'/';
    pattern += prefix + QStringLiteral("XXXXXX") + suffix;

    NewFile made;
    while (made.tries < kNewFileTries) {
        ++made.tries;
        QTemporaryFile file(pattern);
        if (!file.open()) {
            made.error = QStringLiteral("No new file can be made in \"%1\": %2").arg(folder, file.errorString());
            continue;
        }
        // A file that cannot hold its bytes is no use to the caller: removed and told.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            made.error = QStringLiteral("\"%1\" cannot be written: %2").arg(file.fileName(), file.errorString());
            return made;
        }
        file.setAutoRemove(false);
        made.path = file.fileName();
        made.error.clear();
        return made;
    }
    return made;
}

NewFile makeTempFile(const QString& prefix, const QString& suffix, const QByteArray& bytes)
{
    return makeNewFileIn(GetTempDirectory(), prefix, suffix, bytes);
}

}  // namespace ht
