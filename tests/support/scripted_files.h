#pragma once
// Stands in for the user at every file chooser while alive: records each
// request and answers from a script (cancelled, an empty path, when the
// script has run out).

#include "platform/file_chooser.h"

#include <QMutex>
#include <QStringList>
#include <deque>
#include <vector>

namespace ht::test {

class ScriptedFiles {
public:
    ScriptedFiles();
    ~ScriptedFiles();
    ScriptedFiles(const ScriptedFiles&) = delete;
    ScriptedFiles& operator=(const ScriptedFiles&) = delete;

    // The next chooser answers this path; an empty path is a cancel.
    void chooseNext(const QString& path);
    // The next chooser of several files answers these.
    void chooseNextFiles(const QStringList& paths);
    std::vector<FileChooserRequest> asked() const;

private:
    QString answer(const FileChooserRequest& request);
    mutable QMutex m_mutex;
    std::deque<QString> m_paths;
    std::vector<FileChooserRequest> m_asked;
};

}  // namespace ht::test
