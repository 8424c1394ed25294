/*
 * Builds the list of modules the update service offers, each with its installed and its published
 * version. GetModuleList fetches the name list, parseModuleList sorts its lines into usable and
 * refused names, and a small version file is then fetched for each usable name. Refused text
 * passes through shownServiceText before it is shown. One module's failure leaves the others in
 * the list.
 */
#include "modules/Update/module_updates/module_list.h"

#include "core/update/update_names.h"
#include "core/update/update_settings.h"
#include "modules/Update/module_updates/module_service.h"
#include "platform/prompt_service.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace update {

namespace {

constexpr qsizetype kListBytesUsed = 4096;
constexpr qsizetype kLongestName = 499;
constexpr qint64 kListBytesRead = 1'000'000;
constexpr qint64 kVersionBytes = 500;

// A module's version: a whole number, blanks and line ends around it allowed.
bool parseModuleVersion(const QByteArray& bytes, int& version)
{
    // At most nine digits, so toInt cannot overflow: 999999999 still fits an int. " 12\r\n" gives
    // 12, while "1.2", "-1" and an empty file are refused and leave `version` as it was.
    static const QRegularExpression number(QStringLiteral("\\A\\s*([0-9]{1,9})\\s*\\z"));
    const QRegularExpressionMatch match = number.match(QString::fromLatin1(bytes));
    if (!match.hasMatch())
        return false;
    version = match.captured(1).toInt();
    return true;
}

}  // namespace

// Makes control characters visible, so that a name ending in a carriage return does not look like
// a good one. A line feed comes out as \x0a; a backslash in the text is not doubled.
QString shownServiceText(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (c == u'\r')
            shown += QStringLiteral("\\r");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

ListedNames parseModuleList(const QByteArray& file)
{
    ListedNames listed;
    // 8-bit text: each byte one character, so that any byte that is no name's shows as it came.
    const QString text = QString::fromLatin1(file.left(kListBytesUsed));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // An over-long line ends the reading: it and all lines after it are dropped without being
        // listed as refused, while the names before it stay.
        if (line.size() > kLongestName)
            break;
        if (line.isEmpty())
            continue;
        (ht::update::isSafeName(line) ? listed.names : listed.refused) << line;
    }
    return listed;
}

ModuleList GetModuleList(Asker asker)
{
    ModuleList list;
    const ht::HttpClient::Fetched file = fetchModuleFile(QStringLiteral("/modules/modules.xml"), kListBytesRead, true);
    if (!file.ok()) {
        tellServiceFailure(file, QStringLiteral(" in updating modules : Error 166"));
        return list;
    }
    list.reached = true;
    const ListedNames listed = parseModuleList(file.body);
    for (const QString& refused : listed.refused)
        list.refused << QStringLiteral("%1 (not a module name)").arg(shownServiceText(refused));
    for (const QString& name : listed.names) {
        ModuleVersion module;
        module.name = name;
        // No installed version counts as 0. The cap comes before the cast, as 3000000000 would
        // otherwise turn negative and make the module look outdated.
        module.installed = int(std::min<quint32>(ht::update::installedModuleVersion(name).value_or(0), INT_MAX));
        const ht::HttpClient::Fetched version = fetchModuleFile(modulePath(name, QStringLiteral("version.txt")),
                                                                kVersionBytes);
        if (!version.ok())
            tellServiceFailure(version, QStringLiteral(" in %1: Error 132").arg(name));
        else if (!parseModuleVersion(version.body, module.latest))
            list.refused << QStringLiteral("the version %1 of %2 (not a whole number)")
                                .arg(shownServiceText(QString::fromLatin1(version.body)), name);
        // Added even when its version was not fetched or not understood; `latest` then keeps the
        // value a new ModuleVersion has.
        list.modules.push_back(module);
    }
    // Plain character order, capitals before small letters; a name listed twice keeps both entries
    // in the service's order.
    std::stable_sort(list.modules.begin(), list.modules.end(),
                     [](const ModuleVersion& a, const ModuleVersion& b) { return a.name < b.name; });
    if (asker == Asker::User && !list.refused.isEmpty())
        ht::PromptService::show(QStringLiteral("The update service sent what cannot be used; it was skipped:\n")
                                    + list.refused.join(QLatin1Char('\n')),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning);
    return list;
}

}  // namespace update
