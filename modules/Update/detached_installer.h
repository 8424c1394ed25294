#pragma once
// An installer that has passed its signature check, started as the user's
// own program: written under a name of ours into the run's private temporary
// folder, owner-only and executable, and started silently ("/S") without
// waiting for it.

#include <QByteArray>
#include <QString>

namespace update {

struct StartedInstaller {
    QString path;   // the file it was started from; empty when it was not
    QString error;  // why it did not start
    bool ok() const { return error.isEmpty(); }
};

// `prefix` begins the file's name ("module-installer-").
StartedInstaller startDetachedInstaller(const QByteArray& bytes, const QString& prefix);

}  // namespace update
