#pragma once
// A temporary program folder for the shell tests, filled with copies of the
// test modules (or any file of the program folder) under the names a test
// chooses. Copies, not links: each name must be a module of its own.

#include "shell/tests/plugins/shell_test_log.h"

#include <QString>
#include <QTemporaryDir>

namespace ht::test {

class ShellTestFolder {
public:
    ShellTestFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const;
    // Copies the test module `module` (e.g. "ht_shell_menu") as `name`.
    void addModule(const QString& module, const QString& name) const;
    // Copies the program folder's file `file` as `name`.
    void addProgramFile(const QString& file, const QString& name) const;
    // The log of the module file `name` of this folder (loading it when the passes did not).
    ShellTestLog* log(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

}  // namespace ht::test
