#include "core/util/temp_file.h"

#include "core/util/temp_directory.h"

#include <QRandomGenerator>
#include <QTemporaryFile>

#include <functional>
#include <memory>

namespace ht {

namespace {

// Tries names from `open` until one file is made that is no other's, writes
// `bytes` into it and keeps it. `open` hands back the file of one try, open
// when it was made.
NewFile makeFile(const QString& folder, const std::function<std::unique_ptr<QFile>()>& open, const QByteArray& bytes)
{
    NewFile made;
    while (made.tries < kNewFileTries) {
        ++made.tries;
        const std::unique_ptr<QFile> file = open();
        if (!file->isOpen()) {
            made.error = QStringLiteral("No new file can be made in \"%1\": %2").arg(folder, file->errorString());
            continue;
        }
        // A file that cannot hold its bytes is no use to the caller: removed and told.
        if (file->write(bytes) != bytes.size() || !file->flush()) {
            made.error = QStringLiteral("\"%1\" cannot be written: %2").arg(file->fileName(), file->errorString());
            file->remove();
            return made;
        }
        if (auto* temporary = dynamic_cast<QTemporaryFile*>(file.get()))
            temporary->setAutoRemove(false);
        made.path = file->fileName();
        made.error.clear();
        return made;
    }
    return made;
}

QString folderPrefix(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

NewFile makeNewFileIn(const QString& folder, const QString& prefix, const QString& suffix, const QByteArray& bytes)
{
    const QString pattern = folderPrefix(folder) + prefix + QStringLiteral("XXXXXX") + suffix;
    return makeFile(
        folder,
        [&] {
            auto file = std::make_unique<QTemporaryFile>(pattern);
            file->open();
            return std::unique_ptr<QFile>(std::move(file));
        },
        bytes);
}

NewFile makeLetterNamedFileIn(const QString& folder, const QString& suffix, const QByteArray& bytes)
{
    return makeFile(
        folder,
        [&] {
            QString name;
            for (int i = 0; i < 10; ++i)
                name += QChar(u'a' + QRandomGenerator::global()->bounded(26));
            auto file = std::make_unique<QFile>(folderPrefix(folder) + name + suffix);
            // NewOnly: a name another file holds already is drawn again, never truncated.
            file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return file;
        },
        bytes);
}

NewFile makeTempFile(const QString& prefix, const QString& suffix, const QByteArray& bytes)
{
    return makeNewFileIn(GetTempDirectory(), prefix, suffix, bytes);
}

NewFile makeLetterNamedTempFile(const QString& suffix, const QByteArray& bytes)
{
    return makeLetterNamedFileIn(GetTempDirectory(), suffix, bytes);
}

}  // namespace ht
