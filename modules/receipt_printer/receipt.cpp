/*
 * Gathers what a tenant's payment receipt states and prints it as a one-column letter page.
 * readReceipt starts from the values the caller passes, then replaces the date and balance with
 * those of the stored transaction and works out which charges the payment settled. Without a
 * session or a stored transaction the receipt keeps the passed values and lists no charges.
 * printReceipt needs only the finished Receipt and a logo: it turns them into HTML and has that
 * painted on the printer, with no further database reads.
 */
#include "modules/receipt_printer/receipt.h"

#include "controls/documents/document_paginator.h"
#include "controls/documents/print_start.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace receipt {

namespace {

// Anything within half a cent of zero counts as nothing, which absorbs floating-point residue. The
// sign doesn't matter, so a negative amount counts too.
bool isAmount(double value) { return std::fabs(value) > 0.005; }

// "$1234.56", and "-$20.00" for a credit.
QString money(double amount)
{
    const QString text = ht::moneyText(amount);
    return text.startsWith(u'-') ? QStringLiteral("-$") + text.mid(1) : QStringLiteral("$") + text;
}

// The charges `paid` settled: credits settle the tenancy's charges oldest
// first (as the amounts owing are kept), each credit in its turn by date and
// id, so this payment's share is the stretch of the charges that the credits
// before it had not reached.
std::vector<PaidCharge> settledCharges(DBPERM& session, int tenantId, const QString& date, int id, double paid)
{
    // Charges are laid end to end by a running sum, and the payment covers the stretch from
    // `earlier` to `earlier` + paid. With charges of 1000 and 1000, earlier credits of 700 and a
    // payment of 800, the stretch is 700 to 1500: the first charge gets 1000 - 700 = 300, the
    // second 1500 - 1000 = 500. Codes with PlusMinus 0 are left out on both sides, and credits are
    // stored as negative amounts. Charges aren't limited by date, so one dated after the payment
    // can take part of it.
    CResultSet rows = session.MakeResultSet(ht::sql(
        "SELECT DATE_FORMAT(charges.`Date`, '%Y-%m-%d'), charges.Name, ROUND(LEAST(charges.upto, credits.earlier + ?) "
        "- GREATEST(charges.upto - charges.Amount, credits.earlier), 2) FROM (SELECT t.ID, t.`Date`, c.Name, t.Amount, "
        "SUM(t.Amount) OVER (ORDER BY t.`Date`, t.ID) AS upto FROM tenanthistory t JOIN codes c ON c.ID = t.Code WHERE "
        "t.TenantID = ? AND c.PlusMinus <> 0 AND t.Amount > 0) charges, (SELECT IFNULL(SUM(-t.Amount), 0) AS earlier "
        "FROM tenanthistory t JOIN codes c ON c.ID = t.Code WHERE t.TenantID = ? AND c.PlusMinus <> 0 AND t.Amount < 0 "
        "AND (t.`Date` < ? OR (t.`Date` = ? AND t.ID < ?))) credits WHERE LEAST(charges.upto, credits.earlier + ?) - "
        "GREATEST(charges.upto - charges.Amount, credits.earlier) > 0.005 ORDER BY charges.`Date`, charges.ID",
        ht::money(paid), tenantId, tenantId, date, date, id, ht::money(paid)));
    std::vector<PaidCharge> charges;
    while (const CRow row = rows.GetNextRow())
        charges.push_back({row(0).str(), row(1).str(), row(2).doubleVal()});
    return charges;
}

// The company of the unit's property, with its address as a tenant's receipt shows it.
void readCompany(DBPERM& session, int unitId, Receipt& r)
{
    // Unit, building and company must all exist for a row to come back; otherwise the receipt's
    // company fields stay as they were. A missing province only leaves its short form empty.
    CResultSet rows = session.MakeResultSet(
        ht::sql("SELECT c.Name, c.Address, c.City, IFNULL(p.ShortForm, ''), c.postal FROM apts a JOIN buildings b ON "
                "b.ID = a.BuildingID JOIN companies c ON c.ID = b.CompanyID LEFT JOIN provinces p ON p.ID = "
                "c.province WHERE a.ID = ?",
                unitId));
    const CRow row = rows.GetNextRow();
    if (!row)
        return;
    r.companyName = row(0).str().trimmed();
    const QString street = row(1).str().trimmed();
    // Trimming after each join removes the separator an empty part would leave. Toronto, ON and
    // M5V 1A1 give "Toronto ON  M5V 1A1"; without a postal code the line ends at "ON".
    const QString town = QStringList{row(2).str().trimmed(), row(3).str().trimmed()}.join(u' ').trimmed();
    const QString place = QStringList{town, row(4).str().trimmed()}.join(QStringLiteral("  ")).trimmed();
    // The stored street may span several lines, and each becomes its own address line. The town
    // line goes last and is dropped when blank.
    for (const QString& line :
         street.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts) + QStringList{place})
        if (!line.trimmed().isEmpty())
            r.companyAddress << line.trimmed();
}

// Expects plain text: it is escaped here, so a name containing & or < prints as typed and doesn't
// break the page.
QString paragraph(const QString& text) { return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"); }

QString receiptHtml(const Receipt& r, bool withLogo)
{
    QString html = QStringLiteral("<html><body style=\"font-family: Helvetica, Arial, sans-serif; font-size: 11pt\">");
    // The image name must match the resource name that printReceipt registers.
    if (withLogo)
        html += QStringLiteral("<p><img src=\"receipt-logo\"></p>");
    if (!r.companyName.isEmpty())
        html += QStringLiteral("<p><b>") + r.companyName.toHtmlEscaped() + QStringLiteral("</b></p>");
    for (const QString& line : r.companyAddress)
        html += paragraph(line);
    html += QStringLiteral("<h2>Receipt</h2>");
    if (r.transactionId > 0)
        html += paragraph(QStringLiteral("Receipt no. %1").arg(r.transactionId));
    html += paragraph(QStringLiteral("Date: ") + r.date);
    html += paragraph(QStringLiteral("Received from: ") + r.receivedFrom);
    html += paragraph(QStringLiteral("Property: ") + r.property);
    html += paragraph(QStringLiteral("Unit: ") + r.unit);
    html += paragraph(QStringLiteral("Amount received: ") + money(r.amount));
    if (!r.payment.isEmpty())
        html += paragraph(QStringLiteral("Paid by: ") + r.payment);
    // The heading also appears when no charge was settled but money is left on account.
    if (!r.paid.empty() || isAmount(r.onAccount)) {
        html += QStringLiteral("<p><b>Applied to</b></p>");
        for (const PaidCharge& charge : r.paid)
            html += paragraph(QStringLiteral("%1 %2: %3").arg(charge.date, charge.name, money(charge.amount)));
        if (isAmount(r.onAccount))
            html += paragraph(QStringLiteral("On account: ") + money(r.onAccount));
    }
    html += paragraph(QStringLiteral("Balance after this payment: ") + money(r.balanceAfter));
    html += QStringLiteral("</body></html>");
    return html;
}

}  // namespace

Receipt readReceipt(const ht::shell::ReceiptInfo& info, const QDate& today)
{
    Receipt r;
    r.transactionId = info.transactionId;
    r.receivedFrom = info.occupant;
    r.property = info.property;
    r.unit = info.unit;
    r.payment = info.payment;
    r.amount = info.paid;
    // Today's date stands only until a stored transaction supplies its own.
    r.date = today.toString(Qt::ISODate);
    // Used when there is no stored transaction to go by: a balance of 1200 less 500 paid gives
    // 700.
    r.balanceAfter = info.balance - info.paid;
    if (info.session && info.unitId > 0)
        readCompany(*info.session, info.unitId, r);
    if (!info.session || info.transactionId <= 0)
        return r;

    // The outer join still returns a transaction whose code isn't found; its PlusMinus then reads
    // as 0, and it is treated as moving no money.
    CResultSet stored = info.session->MakeResultSet(
        ht::sql("SELECT th.TenantID, DATE_FORMAT(th.`Date`, '%Y-%m-%d'), th.Amount, IFNULL(c.PlusMinus, 0) FROM "
                "tenanthistory th LEFT JOIN codes c ON c.ID = th.Code WHERE th.ID = ?",
                info.transactionId));
    const CRow row = stored.GetNextRow();
    if (!row)
        return r;
    const int tenantId = row(0).intVal();
    if (!row(1).str().isEmpty())
        r.date = row(1).str();
    // A code that moves no money leaves the balance where it was.
    const bool moves = row(3).intVal() != 0;
    // The stored amount carries its own sign, negative for a payment, so it is added: 1200 +
    // (-500) = 700.
    r.balanceAfter = moves ? info.balance + row(2).doubleVal() : info.balance;
    if (!moves)
        return r;
    // r.date must already hold the stored date, because it decides, together with the id, which
    // credits came before this one.
    r.paid = settledCharges(*info.session, tenantId, r.date, info.transactionId, info.paid);
    double settled = 0.0;
    for (const PaidCharge& charge : r.paid)
        settled += charge.amount;
    // What the charges didn't use up: 1000 paid with 300 and 500 settled leaves 200 on account.
    // Rounding to cents removes the residue of adding doubles.
    r.onAccount = std::round((info.paid - settled) * 100.0) / 100.0;
    // Rounding a tiny negative difference can give a negative zero; this makes it a plain one.
    if (!isAmount(r.onAccount))
        r.onAccount = 0.0;
    return r;
}

bool printReceipt(const Receipt& receipt, const QImage& logo)
{
    ht::PrintStart print({QStringLiteral("Receipt"), nullptr, false});
    // Margins of 54 points are three quarters of an inch. The layout is set before printing
    // begins, since the page is painted to it.
    print.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(54, 54, 54, 54), QPageLayout::Point));
    // Nothing has been painted when this returns false.
    if (print.begin() == ht::PrintStarted::No)
        return false;
    QTextDocument document;
    document.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Receipt"));
    // Registered before the HTML is set, so the image is there when the text refers to it. The
    // same null test decides whether the HTML mentions a logo at all, so the page never refers to
    // an image that wasn't added.
    if (!logo.isNull())
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("receipt-logo")), logo);
    document.setHtml(receiptHtml(receipt, !logo.isNull()));
    ht::DocumentPaginator::paintPlain(document, print);
    return true;
}

}  // namespace receipt
