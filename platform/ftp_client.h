#pragma once
// Anonymous FTP over libcurl: the names of a folder (NLST), a file's time
// (MDTM) and a file's bytes (binary RETR). Passive mode only, only ftp
// addresses, and every call ends within its time limit whatever the server
// does. Paths are taken from the login folder, with or without a leading "/".

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ht {

class FtpClient {
public:
    struct Login {
        QString user = QStringLiteral("anonymous");
        QString password;
        int timeoutMs = 60000;  // for the whole call, connection included
    };

    struct Outcome {
        bool ok = false;
        bool hostNotFound = false;  // the server's name could not be resolved
        bool timedOut = false;      // the time limit ran out
        bool reset = false;         // the connection was dropped under the call
        QString error;              // why it failed
    };
    struct Names : Outcome {
        QStringList names;
    };
    struct Time : Outcome {
        QDateTime modified;  // UTC
    };
    struct Download : Outcome {
        QByteArray bytes;
        bool tooLarge = false;  // the file is longer than the call allowed; nothing is kept
    };

    // `server`: "ftp://host" or "ftp://host:port".
    FtpClient(const QString& server, Login login);

    // The file names in `folder` that match the wildcard `pattern` (case-sensitive),
    // in the server's order; folder parts of the names the server gives are dropped.
    Names names(const QString& folder, const QString& pattern = QStringLiteral("*")) const;
    Time modified(const QString& path) const;
    // The whole file, or a failure: a file longer than `maxBytes`, or shorter than
    // the server announced, keeps nothing.
    Download retrieve(const QString& path, qint64 maxBytes = 50'000'000) const;

private:
    QByteArray address(const QString& path) const;

    QString m_server;
    Login m_login;
};

}  // namespace ht
