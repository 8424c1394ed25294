/*
 * Fills a temporary folder with copies from the real program folder and reaches the log inside a
 * copied module. A file has to be added before log can open it by the same name. Failures throw
 * std::runtime_error, so a test does not go on with a half-filled folder.
 */
#include "shell/tests/shell_test_folder.h"

#include "platform/app_folders.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>
#include <stdexcept>

namespace ht::test {

ShellTestFolder::ShellTestFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

QString ShellTestFolder::filePath(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

void ShellTestFolder::addModule(const QString& module, const QString& name) const
{
    addProgramFile(QStringLiteral("shell_test_modules/") + module + QStringLiteral(".so"), name);
}

void ShellTestFolder::addProgramFile(const QString& file, const QString& name) const
{
    const QString source = QDir(ht::programFolder()).filePath(file);
    // QFile::copy does not overwrite, so using a name twice throws as well.
    if (!QFile::copy(source, filePath(name)))
        throw std::runtime_error("cannot copy " + source.toStdString());
}

ShellTestLog* ShellTestFolder::log(const QString& name) const
{
    // Kept loaded: the module's threads may still run.
    void* module = dlopen(QFile::encodeName(filePath(name)).constData(), RTLD_NOW);
    // dlopen gives the library already loaded for this file, if there is one, so this is the log
    // its earlier calls wrote to.
    const auto fn = module ? reinterpret_cast<ShellTestLogFn>(dlsym(module, "ht_shell_test_log")) : nullptr;
    if (!fn)
        throw std::runtime_error("no test log in " + name.toStdString());
    return fn();
}

}  // namespace ht::test
