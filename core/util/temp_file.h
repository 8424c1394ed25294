#pragma once
// New files of the run's temporary folder. Each is made exclusively under a
// unique name, so two runs or two threads never share one and no other file
// is ever truncated; a name is only handed out once its file exists.

#include <QByteArray>
#include <QString>

namespace ht {

// Attempts at making a file before the caller is told it could not be made.
inline constexpr int kNewFileTries = 8;

struct NewFile {
    QString path;   // the file made and kept; empty when none could be made
    QString error;  // why nothing was made
    int tries = 0;  // attempts used
    bool ok() const { return !path.isEmpty(); }
};

// Makes "<folder>/<prefix>XXXXXX<suffix>" holding `bytes` and keeps it.
NewFile makeNewFileIn(const QString& folder, const QString& prefix, const QString& suffix = {},
                      const QByteArray& bytes = {});

// The same in the run's folder, GetTempDirectory().
NewFile makeTempFile(const QString& prefix, const QString& suffix = {}, const QByteArray& bytes = {});

// Makes "<folder>/<ten random letters a-z><suffix>" holding `bytes` and keeps
// it; a name already taken is drawn again.
NewFile makeLetterNamedFileIn(const QString& folder, const QString& suffix = {}, const QByteArray& bytes = {});

// The same in the run's folder, GetTempDirectory().
NewFile makeLetterNamedTempFile(const QString& suffix = {}, const QByteArray& bytes = {});

}  // namespace ht
