/*
 * Turns links and open commands into actions. onDdeCommand() takes the quoted text out of a
 * command and passes it to openDocumentFile(), which sends links to followLink() and other paths
 * to the package import. followLink() parses the link, looks its keyword up in a table and gives
 * the frame a filled menu entry to run; TNJ is handled apart, by calling its module's export
 * directly. An unknown keyword does nothing and is not reported.
 */
#include "shell/links.h"

#include "core/accounting/transaction.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/text/number.h"
#include "platform/host_frame.h"
#include "shell/outside_exports.h"
#include "shell/report_package_import.h"

#include <QUrl>

namespace ht {

namespace {

// Maps a keyword to the module function that opens it. The keyword must be written in upper case,
// because parse() raises the link's keyword before the two are compared.
struct LinkTarget {
    const char* keyword;
    const char* module;
    const char* function;
    int callType;
    // Where the link's "id" goes.
    enum { Nowhere, Building, Record } id;
};

// "Future Items" is an outside module: its link does nothing when it is not there.
constexpr LinkTarget kLinkTargets[] = {
    {"VACANCIES", "Castova", "VacancyList", 3, LinkTarget::Nowhere},
    {"WORKORDERS", "Future Items", "FutureItemsType", 0, LinkTarget::Nowhere},
    {"CDJ", "Accounting", "Payments", 0, LinkTarget::Record},
    {"PRJ", "payroll", "Payroll", 0, LinkTarget::Record},
    {"GNJ", "Accounting", "GenJournal", 0, LinkTarget::Record},
    {"SLJ", "Accounting", "SalesInvoicing", 0, LinkTarget::Record},
    {"INJ", "Accounting", "InvoiceDlg", 0, LinkTarget::Record},
    {"DPJ", "Accounting", "Deposits", 0, LinkTarget::Record},
    {"TENANT", "Mirolda", "ViewTenant", 0, LinkTarget::Building},
    {"VENDOR", "Accounting", "Vendors", 0, LinkTarget::Building},
    {"ACCOUNT", "Accounting", "ChartOfAccounts", 0, LinkTarget::Building},
    {"REPORT", "Reports", "PrintReport", 4, LinkTarget::Nowhere},
    {"REPORTVIEW", "Reports", "ViewReport", 4, LinkTarget::Nowhere},
};

QString linkDecoded(const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); }

void followLink(DBPERM* session, QWidget* mainWindow, const QString& path)
{
    const HabitrackLink link = HabitrackLink::parse(path);
    const auto idIt = link.parameters.find(QStringLiteral("id"));
    // A link without an id goes on with 0. The key is looked up in lower case only, as keys keep
    // their case.
    const int id = idIt == link.parameters.end() ? 0 : CNumber::parseInt(idIt->second);

    if (link.keyword == QLatin1String("TNJ")) {
        // The module stays loaded: its window outlives this call.
        BoundExport view(QStringLiteral("Transactions"), shell::kViewTransaction);
        view.keepLoaded();
        if (view) {
            // A local passed by address: it is gone once this block ends, although the window may
            // stay open.
            TRANSACTION transaction;
            transaction.ID = id;
            transaction.action = 32;
            view(session, mainWindow, &transaction);
        }
        return;
    }
    for (const LinkTarget& target : kLinkTargets) {
        if (link.keyword != QLatin1String(target.keyword))
            continue;
        EXPORTMENU entry;
        entry.module = QString::fromLatin1(target.module);
        entry.function = QString::fromLatin1(target.function);
        entry.call_type = target.callType;
        if (target.id == LinkTarget::Building)
            entry.building_id = id;
        else if (target.id == LinkTarget::Record)
            entry.record_id = id;
        // The keywords below need more than the table holds. A REPORT link ending in "a=1/b=2"
        // gives the argument "a=1;b=2;HT_DirectPrint=2;", while REPORTVIEW gets "a=1;b=2;".
        if (link.keyword == QLatin1String("WORKORDERS"))
            entry.building_id = 4;
        else if (link.keyword == QLatin1String("REPORT"))
            entry.string_arg = link.parameterText + QStringLiteral("HT_DirectPrint=2;");
        else if (link.keyword == QLatin1String("REPORTVIEW"))
            entry.string_arg = link.parameterText;
        // With no frame set the link is dropped.
        if (HostFrame* frame = hostFrame())
            frame->runExportMenu(entry);
        return;
    }
}

}  // namespace

// Splits before it decodes. For "habitrack:gnj/id=42" the colon is at 9 and the slash at 13, which
// gives the keyword "GNJ", the parameter id = "42" and the text "id=42;". Without a colon the
// result is empty; without a slash it has a keyword only.
HabitrackLink HabitrackLink::parse(const QString& text)
{
    HabitrackLink link;
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return link;
    const qsizetype slash = text.indexOf(u'/', colon + 1);
    link.keyword = text.mid(colon + 1, slash < 0 ? -1 : slash - colon - 1).toUpper();
    if (slash < 0)
        return link;
    for (const QString& token : text.mid(slash + 1).split(u'/')) {
        // The first empty part ends the parse: a trailing "/" adds nothing, and in "id=5//x=1" the
        // x is not read.
        if (token.isEmpty())
            break;
        const qsizetype equals = token.indexOf(u'=');
        // Without "=" the position is -1 and left() returns the whole part, which becomes a key
        // with an empty value.
        const QString key = linkDecoded(token.left(equals));
        const QString value = equals < 0 ? QString() : linkDecoded(token.mid(equals + 1));
        // A repeated key keeps its last value here, while parameterText lists each occurrence.
        link.parameters[key] = value;
        link.parameterText += key + u'=' + value + u';';
    }
    return link;
}

void openDocumentFile(DBPERM* session, QWidget* mainWindow, const QString& path)
{
    if (path.contains(QLatin1String("habitrack:")))
        followLink(session, mainWindow, path);
    else
        importReportPackage(session, path);
}

bool onDdeCommand(DBPERM* session, QWidget* mainWindow, const QString& command)
{
    QString rest;
    // The 7 and the 6 are the lengths of the two openings, quote included. [open("a.htr")] leaves
    // a.htr")] here, and a.htr once cut at the closing quote.
    if (command.startsWith(QLatin1String("[open(\"")))
        rest = command.mid(7);
    else if (command.startsWith(QLatin1String("link(\"")))
        rest = command.mid(6);
    else
        return false;
    const qsizetype quote = rest.indexOf(u'"');
    if (quote < 0)
        return false;
    rest.truncate(quote);
    // Both tests are case-sensitive. A well-formed command naming anything else still returns
    // true, though nothing is opened.
    if (rest.endsWith(QLatin1String(".htr")) || rest.startsWith(QLatin1String("habitrack:")))
        openDocumentFile(session, mainWindow, rest);
    return true;
}

}  // namespace ht
