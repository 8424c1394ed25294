#include "core/menu/module_icon.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace ht {

namespace {

// Each icon id of the modules' ribbon rows: its theme name and a plainer one.
const struct {
    int id;
    const char* name;
    const char* fallback;
} kRibbonIcons[] = {
    // Buildings and units
    {11015, "system-search", "edit-find"},              // Vacancy List
    {11016, "go-home", "user-home"},                    // Units
    {11017, "user-home", "go-home"},                    // Properties, Property Setup
    {11018, "changes-prevent", "security-high"},        // Lockers
    {11021, "mark-location", "emblem-generic"},         // Parking
    {11022, "folder", "inode-directory"},               // Property Groups
    {11023, "security-high", "dialog-password"},        // Security Deposits
    {11024, "document-new", "list-add"},                // New Property Wizard
    {11027, "document-properties", "text-x-generic"},   // Unit Details
    // Tenants
    {17046, "appointment-missed", "x-office-calendar"},  // Expiring Leases
    {17047, "view-refresh", "system-software-update"},   // LMR Update
    {17048, "mail-send", "document-send"},               // Send Increase Notices
    {17049, "go-up", "list-add"},                        // Apply Increases
    {17050, "appointment-soon", "x-office-calendar"},    // Prompt Payment
    {17053, "contact-new", "avatar-default"},            // Pending Occupants
    {17054, "system-users", "avatar-default"},           // Add/View/Edit Tenants
    // Transactions
    {23020, "dialog-warning", "emblem-important"},            // NSF Charges, Late Payment Notices
    {23021, "edit-delete", "list-remove"},                    // Delete Transactions
    {23022, "list-add", "document-new"},                      // Add Transactions
    {23024, "go-down", "list-remove"},                        // Decrease Rent
    {23026, "accessories-calculator", "x-office-spreadsheet"},  // Tenant Payments
    {23029, "x-office-spreadsheet", "text-x-generic"},         // Transactions
    // Accounting
    {1059, "package-x-generic", "x-office-document"},        // Purchase/Receive Inventory
    {1060, "mail-forward", "document-send"},                  // Distribute Cheque
    {1062, "mail-send-receive", "document-send"},             // Batch Owner Invoicing
    {1063, "document-save", "go-down"},                       // Deposits
    {1065, "dialog-warning", "emblem-important"},             // Outstanding Invoices
    {1066, "x-office-document", "text-x-generic"},            // Owner Invoicing
    {1067, "mail-send", "document-send"},                     // Payments
    {1068, "document-print", "printer"},                      // Print Cheques
    {1069, "document-properties", "text-x-generic"},          // Purchase Orders
    {1070, "document-edit", "text-x-generic"},                // Sales Invoicing
    {1071, "accessories-calculator", "x-office-spreadsheet"},  // GST/HST Payment
    {1075, "object-select", "emblem-default"},                // Reconcile Statement
    {1076, "edit-undo", "edit-clear"},                        // Unreconcile Bank
    {1078, "preferences-system", "emblem-system"},            // the "Setup" drop-down
    {1079, "accessories-text-editor", "text-x-generic"},      // General Journal
    {1080, "insert-text", "document-edit"},                   // Rename Fields
    {1081, "x-office-calendar", "appointment-new"},           // Close Year
    // Legal forms
    {26003, "x-office-document", "text-x-generic"},  // Legal Forms
    {26004, "folder-documents", "folder"},           // Pending Legal Forms
    // Payroll
    {2008, "mail-send", "document-send"},  // Payroll Remittance
    // Direct banking
    {5004, "document-send", "mail-send"},                 // Submit Banking
    {5005, "preferences-system", "document-properties"},  // Direct Banking Defaults
    // Reports
    {24017, "x-office-document", "text-x-generic"},  // Reports
    // Messages and reprints
    {29087, "mail-unread", "mail-read"},                      // Inbox
    {29088, "mail-message-new", "mail-send"},                 // New Message
    {29090, "x-office-address-book", "mail-send"},            // Mail Merge
    {29091, "document-print", "printer"},                     // Reprint Batch
    {29092, "text-x-generic-template", "x-office-document"},  // Templates
    // Users and permissions
    {6002, "system-users", "avatar-default"},  // Users
};

// The theme the program installs, for where no desktop names one.
constexpr const char* kInstalledTheme = "Adwaita";

void chooseTheme()
{
    static const bool chosen = [] {
        const QString installed = QString::fromLatin1(kInstalledTheme);
        QStringList paths = QIcon::themeSearchPaths();
        if (!paths.contains(QStringLiteral("/usr/share/icons"))) {
            paths << QStringLiteral("/usr/share/icons");
            QIcon::setThemeSearchPaths(paths);
        }
        // Headless or on a desktop without a theme of its own, Qt names none (or only the base theme).
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(installed);
        QIcon::setFallbackThemeName(installed);
        return true;
    }();
    (void)chosen;
}

}  // namespace

QString moduleNameOf(HMODULE module)
{
    if (!module)
        return QString();
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return QString();
    QString name = QFileInfo(QFile::decodeName(map->l_name)).fileName();
    if (name.endsWith(QLatin1String(".so")))
        name.chop(3);
    if (name.startsWith(QLatin1String("lib")))
        name.remove(0, 3);
    return name;
}

QIcon themeIcon(const QString& name, const QString& fallback)
{
    chooseTheme();
    QIcon icon = QIcon::fromTheme(name);
    return icon.isNull() ? QIcon::fromTheme(fallback) : icon;
}

QIcon LoadModuleIcon(HMODULE module, int id)
{
    if (!module || (id & 0xFFFF) == 0)
        return QIcon();
    for (const auto& row : kRibbonIcons)
        if (row.id == (id & 0xFFFF))
            return themeIcon(QString::fromLatin1(row.name), QString::fromLatin1(row.fallback));
    return QIcon();
}

}  // namespace ht
