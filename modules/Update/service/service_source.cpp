/*
 * Carries out the updaters' requests with the HTTP and FTP clients and turns their differing
 * results into a Transfer. The methods share no state: each call reads the service's address from
 * the settings and makes its own client or request, so they can be called in any order.
 */
#include "modules/Update/service/service_source.h"

#include "core/update/update_settings.h"
#include "platform/ftp_client.h"
#include "platform/http_client.h"

#include <QUrl>

namespace ht::update {

namespace {

// The transport's own account of a failure, so the updaters keep quiet what their steps keep quiet.
template <typename Failure>
Transfer failedTransfer(const Failure& failure, const QString& error)
{
    // The first flag that is set decides: a failure flagged both as host not found and as timed
    // out is reported as HostNotFound. Any result type with these three flags fits the template.
    const Transfer::Outcome outcome = failure.hostNotFound ? Transfer::HostNotFound
        : failure.timedOut                                 ? Transfer::TimedOut
        : failure.reset                                    ? Transfer::Reset
                                                           : Transfer::Failed;
    return Transfer::failed(outcome, error);
}

FtpClient ftpAs(const QString& password)
{
    // Only the password is set; the login's other fields keep their defaults.
    FtpClient::Login login;
    login.password = password;
    return FtpClient(ftpUrl(), login);
}

}  // namespace

Transfer ServiceSource::get(const QString& path)
{
    HttpClient::Download request;
    request.url = serviceUrl() + path;
    request.userAgent = QStringLiteral("Habitrack/2.0");
    const HttpClient::Fetched fetched = HttpClient::fetch(request);
    if (!fetched.ok()) {
        // A reply with an error status may carry no error text, so the status stands in for it, as
        // in "HTTP status 404".
        Transfer failed = failedTransfer(fetched,
                                         fetched.error.isEmpty() ? QStringLiteral("HTTP status %1").arg(fetched.status)
                                                                 : fetched.error);
        // Copied here because failedTransfer, shared with the FTP results, does not pass this flag
        // on.
        failed.notConnected = fetched.notConnected;
        return failed;
    }
    return Transfer::done(fetched.body);
}

Transfer ServiceSource::list(const QString& folder, const QString& extension, const QString& password,
                             std::vector<RemoteFile>* files)
{
    files->clear();
    const FtpClient ftp = ftpAs(password);
    const FtpClient::Names names = ftp.names(folder, u'*' + extension);
    if (!names.ok)
        return failedTransfer(names, names.error);
    for (const QString& name : names.names) {
        const QString path = folder + u'/' + name;
        // The listing gives names without times, so each file costs one more request, and the
        // first that fails ends the listing. If the second of three fails, `files` holds one
        // entry, so look at the returned Transfer before using it.
        const FtpClient::Time time = ftp.modified(path);
        if (!time.ok)
            return failedTransfer(time, time.error);
        // In local time, so the day compared later is this machine's: at UTC+1, 23:30 UTC on 4 May
        // is 00:30 on 5 May.
        files->push_back({path, name, COleDateTime(time.modified.toLocalTime())});
    }
    // The result is in `files`; the empty body only goes with the success.
    return Transfer::done(QByteArray());
}

Transfer ServiceSource::retrieve(const QString& path, const QString& password, qint64 maxBytes)
{
    const FtpClient::Download download = ftpAs(password).retrieve(path, maxBytes);
    if (!download.ok)
        return failedTransfer(download, download.error);
    return Transfer::done(download.bytes);
}

QString ServiceSource::ftpHost() const { return QUrl(ftpUrl()).host(); }

}  // namespace ht::update
