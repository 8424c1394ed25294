/*
 * Installs a FileChooser handler that logs each request and answers it from a queue, first in,
 * first out. One mutex guards both queue and log, so choosers and the test may run on different
 * threads. The destructor puts the failing handler back.
 */
#include "tests/support/scripted_files.h"

#include <gtest/gtest.h>

namespace ht::test {

void refuseUnscriptedFiles()
{
    FileChooser::setHandler([](const FileChooserRequest& request) {
        ADD_FAILURE() << "a file chooser nobody scripted: " << request.caption.toStdString();
        return QString();
    });
}

ScriptedFiles::ScriptedFiles()
{
    FileChooser::setHandler([this](const FileChooserRequest& r) { return answer(r); });
}

ScriptedFiles::~ScriptedFiles() { refuseUnscriptedFiles(); }

void ScriptedFiles::chooseNext(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_paths.push_back(path);
}

// Several files travel as one queue entry: a and b become "a\nb" and answer a single chooser.
void ScriptedFiles::chooseNextFiles(const QStringList& paths) { chooseNext(paths.join(QLatin1Char('\n'))); }

std::vector<FileChooserRequest> ScriptedFiles::asked() const
{
    QMutexLocker lock(&m_mutex);
    return m_asked;
}

QString ScriptedFiles::answer(const FileChooserRequest& request)
{
    QMutexLocker lock(&m_mutex);
    m_asked.push_back(request);
    if (m_paths.empty())
        return QString();
    QString path = m_paths.front();
    m_paths.pop_front();
    return path;
}

}  // namespace ht::test
