/*
 * Runs each FTP request as one blocking libcurl transfer. The three public calls encode the URL
 * with address, take a handle with the common options from ftpClientHandle, add the options for
 * their own command, and let ftpClientRun perform it and sort the result code into the outcome's
 * flags. Each call then finishes the outcome itself: names are filtered, a time is read from the
 * handle, a download is checked against its limit. Only the server and login outlast a call, and
 * these methods just read them.
 */
#include "platform/ftp_client.h"

#include "platform/curl_transfer.h"

#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace ht {

namespace {

using CurlHandle = curl_transfer::Handle;

// A handle with what every call shares: the login, passive mode, ftp alone, the time limit.
CurlHandle ftpClientHandle(const QByteArray& url, const FtpClient::Login& login, char* errorText)
{
    // On null, errorText has not been written, so callers test the handle before using either.
    CurlHandle curl = curl_transfer::newHandle();
    if (!curl)
        return curl;
    // libcurl reads a total timeout of 0 as no limit, so zero and negative values become 1 ms.
    const long total = std::max(login.timeoutMs, 1);
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    // libcurl copies string options, so these local byte arrays may end with the function.
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl.get(), CURLOPT_FTP_USE_EPSV, 0L);
    // Changes to the target folder with one CWD command instead of one for each level of the path.
    curl_easy_setopt(curl.get(), CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Keeps libcurl from using signals for timeouts, which is needed when other threads are
    // running.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // With the default 60000 ms, connecting may take 20000 of them; with a limit of 5000, both
    // limits are 5000.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, std::min(total, 20000L));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, total);
    // Unlike the strings above, this buffer is not copied: libcurl writes into it during the
    // transfer, so the caller's array must outlive the handle's use. Callers declare it before the
    // handle for that reason.
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorText);
    errorText[0] = '\0';
    return curl;
}

// Returns the raw code as well, because retrieve needs one that no flag here covers. The flags
// keep their false defaults on success, and libcurl's detailed message is preferred to the general
// text for the code.
CURLcode ftpClientRun(CURL* curl, const char* errorText, FtpClient::Outcome& outcome)
{
    const CURLcode result = curl_easy_perform(curl);
    outcome.ok = result == CURLE_OK;
    if (!outcome.ok) {
        outcome.hostNotFound = result == CURLE_COULDNT_RESOLVE_HOST;
        outcome.timedOut = result == CURLE_OPERATION_TIMEDOUT;
        outcome.reset = curl_transfer::connectionReset(result);
        outcome.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    }
    return result;
}

}  // namespace

FtpClient::FtpClient(const QString& server, Login login) : m_server(server), m_login(std::move(login)) {}

QByteArray FtpClient::address(const QString& path) const
{
    // "pub/a.txt" and "//pub/a.txt" both end as "/pub/a.txt" after the host. Leaving a second
    // slash would make libcurl start from the server's root instead of the login folder. setPath
    // takes decoded text, so a "%" or "#" in a file name is escaped.
    QUrl url(m_server);
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    url.setPath(QLatin1Char('/') + relative);
    return url.toEncoded();
}

FtpClient::Names FtpClient::names(const QString& folder, const QString& pattern) const
{
    Names outcome;
    QString listed = folder;
    // The closing slash tells libcurl that the last part is a folder; without it, "letters" in
    // "pub/letters" would be taken as a file name.
    if (!listed.endsWith(QLatin1Char('/')))
        listed += QLatin1Char('/');
    char errorText[CURL_ERROR_SIZE];
    CurlHandle curl = ftpClientHandle(address(listed), m_login, errorText);
    if (!curl) {
        outcome.error = QStringLiteral("The FTP library could not be started.");
        return outcome;
    }
    curl_transfer::CappedBody body;
    body.limit = 10'000'000;
    curl_easy_setopt(curl.get(), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &curl_transfer::keepCapped);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    if (ftpClientRun(curl.get(), errorText, outcome) != CURLE_OK)
        return outcome;
    const QRegularExpression wanted(QRegularExpression::wildcardToRegularExpression(pattern));
    for (const QByteArray& line : body.bytes.split('\n')) {
        // Trimming removes the carriage return left by CRLF line ends. For "pub/a.txt" the next
        // step keeps "a.txt"; with no slash, lastIndexOf gives -1, so mid starts at 0 and keeps
        // the whole name.
        QString name = QString::fromUtf8(line.trimmed());
        name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
            && wanted.match(name).hasMatch())
            outcome.names << name;
    }
    return outcome;
}

FtpClient::Time FtpClient::modified(const QString& path) const
{
    Time outcome;
    char errorText[CURL_ERROR_SIZE];
    CurlHandle curl = ftpClientHandle(address(path), m_login, errorText);
    if (!curl) {
        outcome.error = QStringLiteral("The FTP library could not be started.");
        return outcome;
    }
    // No file content is transferred; FILETIME must be requested here for the later getinfo call
    // to have a time.
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_FILETIME, 1L);
    // The library writes the file's length and time as header lines: not wanted.
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &curl_transfer::discard);
    if (ftpClientRun(curl.get(), errorText, outcome) != CURLE_OK)
        return outcome;
    // A transfer can succeed without yielding a time, which libcurl reports as -1, so ok is taken
    // back in that case.
    curl_off_t seconds = -1;
    curl_easy_getinfo(curl.get(), CURLINFO_FILETIME_T, &seconds);
    if (seconds < 0) {
        outcome.ok = false;
        outcome.error = QStringLiteral("The server gave no time for %1.").arg(path);
        return outcome;
    }
    outcome.modified = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    return outcome;
}

FtpClient::Download FtpClient::retrieve(const QString& path, qint64 maxBytes) const
{
    Download outcome;
    char errorText[CURL_ERROR_SIZE];
    CurlHandle curl = ftpClientHandle(address(path), m_login, errorText);
    if (!curl) {
        outcome.error = QStringLiteral("The FTP library could not be started.");
        return outcome;
    }
    curl_transfer::CappedBody body;
    body.limit = std::max<qint64>(maxBytes, 0);
    curl_easy_setopt(curl.get(), CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(body.limit));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &curl_transfer::keepCapped);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    // Past the limit: announced by the server (SIZE) or found while reading.
    outcome.tooLarge = ftpClientRun(curl.get(), errorText, outcome) == CURLE_FILESIZE_EXCEEDED || body.full;
    // A full body counts as too large even if the transfer reported another result, and this
    // message replaces libcurl's own.
    if (outcome.tooLarge) {
        outcome.ok = false;
        outcome.error = QStringLiteral("%1 is larger than %2 bytes.").arg(path).arg(maxBytes);
    }
    // Partial data from a failed transfer stays in the local body and is dropped with it.
    if (outcome.ok)
        outcome.bytes = std::move(body.bytes);
    return outcome;
}

}  // namespace ht
