#pragma once
// Stands in for the user at every file chooser while alive: records each
// request and answers from a script (cancelled, an empty path, when the
// script has run out). Outside its life a chooser fails the test that shows
// it (refuseUnscriptedFiles), so none ever waits on screen.

#include "platform/file_chooser.h"

#include <QMutex>
#include <QStringList>
#include <deque>
#include <vector>

namespace ht::test {

// A file chooser that no ScriptedFiles answers fails the running test and is cancelled.
void refuseUnscriptedFiles();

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
