/*
 * Builds the two usage reports and posts them as forms to the address in the settings. Each sender
 * first asks for its full address and stops there if it is empty; only then is the body put
 * together from the session's values and a line describing this system. The version report differs
 * by its path and the added screen size. The result of the post is not looked at, so the caller
 * learns nothing of a failure.
 */
#include "shell/usage_report.h"

#include "core/db/dbperm.h"
#include "platform/http_client.h"
#include "platform/settings_store.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

namespace ht {

namespace {

// The full address of `path` at the service, or empty when none is set.
QString usageReportUrl(const QString& path)
{
    QString base = SettingsStore::readString(SettingsStore::optionsKey(), UsageReport::addressSetting())
                       .value_or(QString())
                       .trimmed();
    if (base.isEmpty())
        return QString();
    // Trailing slashes go because the path brings its own: host// and /disconnect.php give
    // host/disconnect.php.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

QString usageProcessor(const QString& architecture)
{
    static const std::pair<const char*, const char*> names[] = {
        {"x86_64", "x86-64"}, {"i386", "x86-32"}, {"arm64", "ARM64"}, {"arm", "ARM"},     {"ia64", "IA64 Itanium[2]"},
        {"mips", "MIPS"},     {"mips64", "MIPS"}, {"power", "PPC"},   {"power64", "PPC"},
    };
    // Only an exact name matches, so x86_64 gives x86-64, while riscv64, which is not listed,
    // gives Unknown.
    for (const auto& [name, text] : names)
        if (architecture == QLatin1String(name))
            return QString::fromLatin1(text);
    return QStringLiteral("Unknown");
}

}  // namespace

QString UsageReport::systemDescription(const QString& osRelease, const QString& architecture, const QString& kernel)
{
    QString name;
    // MultilineOption lets ^ and $ match at each line, so the key is found wherever it stands in
    // the file.
    static const QRegularExpression pretty(QStringLiteral("^PRETTY_NAME=(.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pretty.match(osRelease);
    if (match.hasMatch()) {
        name = match.captured(1).trimmed();
        // Quotes go only as a matching pair, and the length check keeps a lone quote from counting
        // as both ends. 'Fedora Linux 40' has 17 characters with its quotes and keeps the middle
        // 15.
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') && name.back() == name.front())
            name = name.mid(1, name.size() - 2);
    }
    // Reached by a missing key and by an empty quoted value alike.
    if (name.isEmpty())
        name = QStringLiteral("Linux");
    QString line = name + QStringLiteral(", (") + usageProcessor(architecture) + QStringLiteral(" Processor)");
    if (!kernel.isEmpty())
        line += QStringLiteral(" Linux ") + kernel;
    return line + u'\n';
}

QString UsageReport::systemDescription()
{
    QFile file(QStringLiteral("/etc/os-release"));
    // If neither file opens, readAll returns nothing and the name falls back to Linux.
    if (!file.open(QIODevice::ReadOnly)) {
        file.setFileName(QStringLiteral("/usr/lib/os-release"));
        file.open(QIODevice::ReadOnly);
    }
    return systemDescription(QString::fromUtf8(file.readAll()), QSysInfo::currentCpuArchitecture(),
                             QSysInfo::kernelVersion());
}

QByteArray UsageReport::body(DBPERM& session, bool withScreen)
{
    HttpClient::Form fields = {
        {QStringLiteral("serverversion"), session.GetServerVersion()},
        {QStringLiteral("db"), session.GetDatabase()},
        {QStringLiteral("user"), session.GetUser()},
        {QStringLiteral("server"), session.GetHost()},
        {QStringLiteral("ht_version"), session.options.value(QStringLiteral("version"))},
        {QStringLiteral("version"), systemDescription()},
    };
    if (withScreen) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the two fields are still sent, as 0.
        const QSize size = screen ? screen->size() : QSize(0, 0);
        fields.emplace_back(QStringLiteral("res_width"), QString::number(size.width()));
        fields.emplace_back(QStringLiteral("res_height"), QString::number(size.height()));
    }
    return HttpClient::formBody(fields);
}

void UsageReport::sendVersionReport(DBPERM& session)
{
    const QString url = usageReportUrl(QStringLiteral("/version_report.php"));
    if (!url.isEmpty())
        HttpClient::post(url, QStringLiteral("Habitrack"), body(session, true), kTimeoutMs);
}

void UsageReport::sendDisconnectReport(DBPERM& session)
{
    const QString url = usageReportUrl(QStringLiteral("/disconnect.php"));
    if (!url.isEmpty())
        HttpClient::post(url, QStringLiteral("Habitrack"), body(session, false), kTimeoutMs);
}

}  // namespace ht
