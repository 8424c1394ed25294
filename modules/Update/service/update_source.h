#pragma once
// What the form and report updaters fetch from the update service: texts by
// HTTP, folder listings and files by anonymous FTP. The program's source goes
// over the network (service_source.h); the updaters never see the transport.

#include "platform/ole_date_time.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ht::update {

// What one request came to.
struct Transfer {
    enum Outcome {
        Done,
        HostNotFound,  // the host's name did not resolve
        TimedOut,
        Reset,   // the connection was dropped
        Failed,  // refused, an error answer, too large, ...
    };
    Outcome outcome = Failed;
    QByteArray bytes;
    QString error;  // why it failed, for the user
    // No connection to the service's HTTP host was made (its name unknown, or
    // it took none): the service was not reached.
    bool notConnected = false;

    bool ok() const { return outcome == Done; }
    static Transfer done(QByteArray body) { return {Done, std::move(body), QString()}; }
    static Transfer failed(Outcome outcome, QString error) { return {outcome, QByteArray(), std::move(error)}; }
};

struct RemoteFile {
    QString path;           // as the server listed it
    QString name;           // the file name alone
    COleDateTime modified;  // local time to the second; invalid when the server did not say
};

class UpdateSource {
public:
    virtual ~UpdateSource() = default;

    // A GET of `path` (beginning with '/') on the service's HTTP host.
    virtual Transfer get(const QString& path) = 0;
    // The files of the FTP folder `folder` whose names end in `extension`
    // (".pdf"; letter case aside), each with its time.
    virtual Transfer list(const QString& folder, const QString& extension, const QString& password,
                          std::vector<RemoteFile>* files) = 0;
    // The FTP file at `path`, whole; more than `maxBytes` fails.
    virtual Transfer retrieve(const QString& path, const QString& password, qint64 maxBytes) = 0;
    // The FTP host, as the items name it.
    virtual QString ftpHost() const = 0;
};

}  // namespace ht::update
