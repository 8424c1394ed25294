#pragma once
// The one road for "which file?" questions: open, save and folder choosers. Tests
// install a handler that sees each request and scripts the path, so no
// modal file dialog ever opens under test.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ht {

struct FileChooserRequest {
    // OpenMany is answered with one path per line (a chosen file's path holds no line break).
    enum class Mode { Open, Save, OpenMany, Folder };
    Mode mode = Mode::Open;
    QWidget* parent = nullptr;
    QString caption;
    QString directory;  // the folder shown first; for a save, may end in the suggested name
    QString filter;     // Qt filter text: "Pictures (*.png *.jpg);;All files (*)"
    // A save: whether choosing an existing file asks before it is replaced.
    bool askBeforeReplacing = true;
    // A save: the extension a name typed without one is given ("pdf"); empty adds none.
    QString defaultSuffix;
};

class FileChooser {
public:
    using Handler = std::function<QString(const FileChooserRequest&)>;

    // The chosen existing file, or empty when the user cancelled. A name typed
    // without an extension that names no file is read with `defaultSuffix`.
    static QString openFile(QWidget* parent, const QString& caption, const QString& directory = QString(),
                            const QString& filter = QString(), const QString& defaultSuffix = QString());
    // The file to write, or empty when the user cancelled.
    static QString saveFile(QWidget* parent, const QString& caption, const QString& directory = QString(),
                            const QString& filter = QString(), bool askBeforeReplacing = true,
                            const QString& defaultSuffix = QString());

    // The chosen existing files, in the chooser's order; empty when the user cancelled.
    static QStringList openFiles(QWidget* parent, const QString& caption, const QString& directory = QString(),
                                 const QString& filter = QString());
    // The chosen existing folder, or empty when the user cancelled.
    static QString folder(QWidget* parent, const QString& caption, const QString& directory = QString());

    // Replaces the on-screen choosers; an empty handler restores them.
    static void setHandler(Handler handler);
};

}  // namespace ht
