/*
 * Turns a question for a file or folder into a path through one funnel. The public calls pick a
 * mode and hand over to choose, which asks the wait guard, copies the installed handler, and runs
 * either that handler or a Qt dialog on the UI thread. The answer comes back as one string, empty
 * for a cancel or a refusal; several files share it, joined by line breaks and split again in
 * openFiles. The handler is the only state kept between calls, and a mutex guards it.
 */
#include "platform/file_chooser.h"

#include "platform/ui_thread.h"
#include "platform/user_wait_guard.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMutex>

namespace ht {
namespace {

QMutex g_chooserMutex;
FileChooser::Handler g_chooserHandler;

QString chooseOnScreen(const FileChooserRequest& r)
{
    // Widgets need a QApplication; under a plain QCoreApplication, or with no application object,
    // the answer is the same empty string as a cancel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QString();
    if (r.mode == FileChooserRequest::Mode::Open && r.defaultSuffix.isEmpty())
        return QFileDialog::getOpenFileName(r.parent, r.caption, r.directory, r.filter);
    // The static getOpenFileName has no parameter for a default suffix, so this case builds the
    // dialog itself. value(0) gives an empty string rather than failing if the selection is empty.
    if (r.mode == FileChooserRequest::Mode::Open) {
        QFileDialog dialog(r.parent, r.caption, r.directory, r.filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(r.defaultSuffix);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    if (r.mode == FileChooserRequest::Mode::OpenMany)
        return QFileDialog::getOpenFileNames(r.parent, r.caption, r.directory, r.filter).join(QLatin1Char('\n'));
    if (r.mode == FileChooserRequest::Mode::Folder)
        return QFileDialog::getExistingDirectory(r.parent, r.caption, r.directory);
    const QFileDialog::Options options = r.askBeforeReplacing ? QFileDialog::Options()
                                                              : QFileDialog::DontConfirmOverwrite;
    if (r.defaultSuffix.isEmpty())
        return QFileDialog::getSaveFileName(r.parent, r.caption, r.directory, r.filter, nullptr, options);
    // The dialog adds the extension itself, so that the question before a
    // replace is asked about the file that will be written.
    QFileDialog dialog(r.parent, r.caption, r.directory, r.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(options);
    dialog.setDefaultSuffix(r.defaultSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// A name chosen without an extension gets the default one.
QString withDefaultSuffix(const QString& path, const QString& suffix)
{
    // With suffix "pdf", "report" becomes "report.pdf" and "report.txt" stays. Whatever follows
    // the last dot counts as an extension, so "notes.v2" stays too. An empty path must stay empty,
    // or a cancel would turn into the name ".pdf".
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString choose(FileChooserRequest::Mode mode, QWidget* parent, const QString& caption, const QString& directory,
               const QString& filter, bool askBeforeReplacing = true, const QString& defaultSuffix = QString())
{
    // Asked before anything else, so a refusal holds for an installed handler as well as for the
    // screen.
    if (!UserWaitGuard::mayWait(QStringLiteral("the file chooser \"") + caption + QStringLiteral("\"")))
        return QString();
    const FileChooserRequest request{mode, parent, caption, directory, filter, askBeforeReplacing, defaultSuffix};
    FileChooser::Handler handler;
    {
        // The handler is copied under the lock and called after its release, so it may call
        // setHandler or open another chooser without blocking on this mutex, which is not
        // recursive.
        QMutexLocker lock(&g_chooserMutex);
        handler = g_chooserHandler;
    }
    // The lambda writes here and reads the request by reference, so runOnUiThread has to finish it
    // before returning.
    QString path;
    // A worker waits for the UI thread, where dialogs live.
    runOnUiThread([&] { path = handler ? handler(request) : chooseOnScreen(request); });
    if (mode == FileChooserRequest::Mode::Save)
        return withDefaultSuffix(path, defaultSuffix);
    // An existing file without an extension, such as "README", is returned as it is; the suffix is
    // tried only when the name matches nothing on disk.
    if (mode == FileChooserRequest::Mode::Open && !path.isEmpty() && !QFileInfo::exists(path))
        return withDefaultSuffix(path, defaultSuffix);
    return path;
}

}  // namespace

QString FileChooser::openFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                              const QString& defaultSuffix)
{
    return choose(FileChooserRequest::Mode::Open, parent, caption, directory, filter, true, defaultSuffix);
}

QString FileChooser::saveFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                              bool askBeforeReplacing, const QString& defaultSuffix)
{
    return choose(FileChooserRequest::Mode::Save, parent, caption, directory, filter, askBeforeReplacing,
                  defaultSuffix);
}

QStringList FileChooser::openFiles(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter)
{
    // Splitting an empty answer would otherwise give a list holding one empty path; skipping empty
    // parts makes a cancel an empty list.
    return choose(FileChooserRequest::Mode::OpenMany, parent, caption, directory, filter)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString FileChooser::folder(QWidget* parent, const QString& caption, const QString& directory)
{
    return choose(FileChooserRequest::Mode::Folder, parent, caption, directory, QString());
}

void FileChooser::setHandler(Handler handler)
{
    QMutexLocker lock(&g_chooserMutex);
    g_chooserHandler = std::move(handler);
}

}  // namespace ht
