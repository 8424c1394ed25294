#pragma once
// The update service as the form and report updaters see it, held in memory:
// texts by path, FTP files by folder with their times and bytes. Records each
// request; a path can be made to fail as a transfer of a given kind does.

#include "modules/Update/service/update_source.h"

#include <QStringList>

#include <map>

namespace ht::test {

class FakeUpdateSource : public ht::update::UpdateSource {
public:
    struct File {
        QByteArray bytes;
        COleDateTime modified;
    };

    std::map<QString, QByteArray> texts;                       // HTTP path -> body
    std::map<QString, std::map<QString, File>> ftp;            // folder -> name -> file
    std::map<QString, ht::update::Transfer::Outcome> failing;  // path or folder -> how it fails
    QStringList requests;  // "get <path>", "list <folder> <password>", "retrieve <path> <password>"

    void putFile(const QString& folder, const QString& name, const QByteArray& bytes, const COleDateTime& modified)
    {
        ftp[folder][name] = {bytes, modified};
    }

    ht::update::Transfer get(const QString& path) override
    {
        requests << QStringLiteral("get ") + path;
        if (const auto failure = failing.find(path); failure != failing.end())
            return ht::update::Transfer::failed(failure->second, QStringLiteral("the test made it fail"));
        const auto text = texts.find(path);
        if (text == texts.end())
            return ht::update::Transfer::failed(ht::update::Transfer::Failed, QStringLiteral("404 Not Found"));
        return ht::update::Transfer::done(text->second);
    }

    ht::update::Transfer list(const QString& folder, const QString& extension, const QString& password,
                              std::vector<ht::update::RemoteFile>* files) override
    {
        requests << QStringLiteral("list %1 %2").arg(folder, password);
        if (const auto failure = failing.find(folder); failure != failing.end())
            return ht::update::Transfer::failed(failure->second, QStringLiteral("the test made it fail"));
        files->clear();
        for (const auto& [name, file] : ftp[folder])
            if (name.endsWith(extension, Qt::CaseInsensitive))
                files->push_back({folder + u'/' + name, name, file.modified});
        return ht::update::Transfer::done(QByteArray());
    }

    ht::update::Transfer retrieve(const QString& path, const QString& password, qint64 maxBytes) override
    {
        requests << QStringLiteral("retrieve %1 %2").arg(path, password);
        if (const auto failure = failing.find(path); failure != failing.end())
            return ht::update::Transfer::failed(failure->second, QStringLiteral("the test made it fail"));
        const qsizetype slash = path.lastIndexOf(u'/');
        QString folder = path.left(slash);
        const auto inFolder = ftp.find(folder);
        const auto withRoot = ftp.find(u'/' + folder);
        const auto& files = inFolder != ftp.end() ? inFolder->second
            : withRoot != ftp.end()               ? withRoot->second
                                                  : ftp[folder];
        const auto file = files.find(path.mid(slash + 1));
        if (file == files.end())
            return ht::update::Transfer::failed(ht::update::Transfer::Failed, QStringLiteral("550 No such file"));
        if (file->second.bytes.size() > maxBytes)
            return ht::update::Transfer::failed(ht::update::Transfer::Failed, QStringLiteral("too large"));
        return ht::update::Transfer::done(file->second.bytes);
    }

    QString ftpHost() const override { return QStringLiteral("ftp.test"); }
};

}  // namespace ht::test
