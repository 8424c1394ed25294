#include "tests/system/report_view_steps.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Transactions/views/transaction_window.h"
#include "controls/wnd_hyperlink.h"
#include "platform/app_folders.h"
#include "platform/settings_store.h"
#include "platform/zip_package.h"
#include "tests/support/pdf/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace systest {

namespace {

const QByteArray kHistoryReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<jasperReport name="TenantAccountHistory">
  <parameter name="HT_TenantID" class="java.lang.Integer"/>
  <queryString><![CDATA[SELECT Amount FROM tenanthistory WHERE Code = 4 AND TenantID = $P{HT_TenantID}]]></queryString>
  <field name="Amount" class="java.math.BigDecimal"/>
  <title><band><staticText><text><![CDATA[Tenant Account History]]></text></staticText></band></title>
  <columnHeader><band><staticText><text><![CDATA[Charged]]></text></staticText></band></columnHeader>
</jasperReport>
)";

QString locationKey() { return ht::SettingsStore::rootKey() + QStringLiteral("\\Location"); }

}  // namespace

std::vector<Step> reportViewSteps(QWidget* mainWindow)
{
    // The viewer folder holds a stand-in that notes its arguments and runs the real viewer for a PDF.
    auto folder = std::make_shared<QTemporaryDir>();
    return {
        {QStringLiteral("the tenant's account history is asked for from the transaction window"),
         [mainWindow, folder] {
             auto* window = visible<CTransactionMain>("CTransactionMain", mainWindow);
             DBPERM* db = session();
             if (!window || !db)
                 return false;
             ht::ZipPackage package(QByteArray{});
             package.add("TenantAccountHistory.jrxml", kHistoryReport);
             package.setComment("TenantAccountHistory.jrxml");
             db->PerformQuickQuery(ht::sql("INSERT INTO reports (Name, IndividualRecord, reportfile) VALUES (?, 4, ?)",
                                           QStringLiteral("Tenant Account History"), package.close()));
             QFile script(folder->filePath(QStringLiteral("htviewer")));
             script.open(QIODevice::WriteOnly);
             script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/arguments.txt'\n"
                                         "exec '%2' \"$@\" -pdf '%1/history.pdf'\n")
                              .arg(folder->path(), QDir(ht::programFolder()).filePath(QStringLiteral("htviewer")))
                              .toUtf8());
             script.close();
             script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             ht::SettingsStore::writeString(locationKey(), QStringLiteral("Viewer"), folder->path());
             window->historyLink->click();
             return true;
         }},
        {QStringLiteral("the viewer shows the history's rows from the program's data"),
         [folder] {
             const QString text = ht::test::pdfText(folder->filePath(QStringLiteral("history.pdf")));
             if (!text.contains(QStringLiteral("Tenant Account History")))
                 return false;
             ht::SettingsStore::remove(locationKey(), QStringLiteral("Viewer"));
             const QString charged = value(ht::sql("SELECT CAST(SUM(Amount) AS DECIMAL(12, 2)) FROM tenanthistory "
                                                   "WHERE Code = 4"));
             if (charged.isEmpty() || !text.contains(charged))
                 fail(QStringLiteral("the viewed history does not show the charge %1: %2").arg(charged, text));
             QFile file(folder->filePath(QStringLiteral("arguments.txt")));
             file.open(QIODevice::ReadOnly);
             const QStringList arguments = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
             if (arguments.size() != 5 || !arguments.value(0).endsWith(QStringLiteral("/TenantAccountHistory.jrxml")) ||
                 arguments.value(1) != QLatin1String("-host") || arguments.value(3) != QLatin1String("-port"))
                 fail(QStringLiteral("the viewer was started with: %1").arg(arguments.join(u' ')));
             return true;
         },
         60},
    };
}

}  // namespace systest
