#include "modules/Zelmont/writer/bank_file_text.h"

#include "modules/Zelmont/writer/bank_template.h"

#include <cmath>
#include <map>

namespace ht::zelmont {

namespace {

constexpr int kSegmentsPerRecord = 6;
constexpr int kBlankSegment = 240;
constexpr int kSettlementKeyWidth = 21;

// "%-w.ws": cut at w, blanks after.
QString left(const QString& text, int width) { return text.left(width).leftJustified(width, u' '); }
// "%w.ws": cut at w, blanks before.
QString right(const QString& text, int width) { return text.left(width).rightJustified(width, u' '); }

QString number(int value, int width) { return QString::asprintf("%0*d", width, value); }

// Whole cents, zero-filled to `width` digits at least.
QString cents(double dollars, int width)
{
    return QString::asprintf("%0*.0f", width, std::fabs(dollars * 100.0));
}

QString julian(const COleDateTime& day) { return day.Format(QStringLiteral("0%y%j")); }

// An institution of three characters is written with a leading zero.
QString institution4(const QString& institution)
{
    return left(institution.size() == 3 ? QLatin1Char('0') + institution : institution, 4);
}

QString settlementKey(const BANKINGITEM& item)
{
    return QLatin1Char('0') + left(item.institution, 3) + left(item.branch, 5) + right(item.account, 12);
}

QString itemOwnAccount(const BANKINGITEM& item)
{
    return institution4(item.institution) + left(item.branch, 5) + right(item.account, 12);
}

void setItemValues(PlaceholderMap& map, const BANKINGITEM& item, const std::map<QString, QString>& settlement)
{
    map[QStringLiteral("{TRANSTYPE}")] = isDebitKind(item.recordtype) ? QStringLiteral("450") : QStringLiteral("260");
    map[QStringLiteral("{AMOUNT}")] = cents(item.amount, 10);
    map[QStringLiteral("{ITEMDATE}")] = julian(item.post_date);
    map[QStringLiteral("{OTHER_INST}")] = institution4(item.cust_institution.trimmed());
    map[QStringLiteral("{OTHER_BRANCH}")] = left(item.cust_branch, 5);
    map[QStringLiteral("{OTHER_ACCOUNT}")] = right(item.cust_account, 12);
    map[QStringLiteral("{OTHER_ACCOUNTLEFT}")] = left(item.cust_account, 12);
    map[QStringLiteral("{OTHER_NAME}")] = left(item.name, 30);
    map[QStringLiteral("{REF_ID}")] = left(item.ref_id, 19);
    map[QStringLiteral("{REF_ID12}")] = left(item.ref_id, 12);
    map[QStringLiteral("{RET_INSTITUTION}")] = institution4(item.institution);
    map[QStringLiteral("{RET_BRANCH}")] = left(item.branch, 5);
    map[QStringLiteral("{RET_ACCOUNT}")] = right(item.account, 12);
    map[QStringLiteral("{RET_ACCOUNTLEFT}")] = left(item.account, 12);
    const auto settled = settlement.find(itemOwnAccount(item));
    map[QStringLiteral("{SETTLE_NUM}")] = settled == settlement.end() ? QStringLiteral("00") : settled->second;
    map[QStringLiteral("{SUNDRY}")] = left(item.sundry, 15);
}

struct Group {
    QString head;
    QString segment;
    QString body;
    int items = 0;
    double total = 0.0;
};

}  // namespace

BankFileText buildBankFileText(const std::vector<BANKINGITEM>& items, const BankFormat& format,
                               const BankIdentity& identity, int batch, const COleDateTime& today)
{
    for (const QString* text : {&format.header, &format.debitHead, &format.debitSegment, &format.creditHead,
                                &format.creditSegment, &format.trailer, &format.lineFeed})
        if (!fillersClosed(*text))
            return {{}, QStringLiteral("The bank format is damaged: a {SPACE or {ZERO filler has no closing \"}\". "
                                       "Nothing was written.")};
    for (const BANKINGITEM& item : items)
        if (item.recordtype < kTenantDebitToPost || item.recordtype > kTenantDebitPosted)
            return {{}, QStringLiteral("The item for %1 is of an unknown kind (%2). Nothing was written.")
                            .arg(item.name)
                            .arg(item.recordtype)};

    // The office's accounts, numbered in the order the items name them.
    std::map<QString, QString> settlement;
    QString accounts;
    for (const BANKINGITEM& item : items) {
        const QString key = settlementKey(item);
        if (settlement.count(key))
            continue;
        if (int(settlement.size()) == kMaxSettlementAccounts)
            return {{}, QStringLiteral("The items are paid from or into more than %1 of your accounts, and a bank file "
                                       "holds %1 at most. Send them in smaller files. Nothing was written.")
                            .arg(kMaxSettlementAccounts)};
        settlement[key] = number(int(settlement.size()) + 1, 2);
        accounts += key;
    }
    accounts += QString(kSettlementKeyWidth * (kMaxSettlementAccounts - int(settlement.size())), u' ');

    PlaceholderMap map;
    map[QStringLiteral("{SETTLE_TOTAL}")] = number(int(settlement.size()), 2);
    map[QStringLiteral("{SETTLE_ACCTS}")] = accounts;
    map[QStringLiteral("{CUST_NUM}")] = left(identity.customer, 10);
    map[QStringLiteral("{FILE_NUM}")] = number(batch, 4);
    map[QStringLiteral("{FILE_CREATE_DATE}")] = julian(today);
    map[QStringLiteral("{DATA_CENTRE}")] = left(identity.dataCentre, 5);
    map[QStringLiteral("{SHORT_NAME}")] = left(identity.shortName, 15);
    map[QStringLiteral("{LONG_NAME}")] = left(identity.longName, 30);
    QString text = expandTemplate(map, format.header);

    Group debits{format.lineFeed + format.debitHead, format.debitSegment, {}, 0, 0.0};
    Group credits{format.lineFeed + format.creditHead, format.creditSegment, {}, 0, 0.0};
    int record = 2;
    for (const BANKINGITEM& item : items) {
        Group& group = isDebitKind(item.recordtype) ? debits : credits;
        group.total += item.amount;
        if (group.items % kSegmentsPerRecord == 0) {
            map[QStringLiteral("{LINENUMBER}")] = number(record++, 9);
            group.body += expandTemplate(map, group.head);
        }
        ++group.items;
        setItemValues(map, item, settlement);
        group.body += expandTemplate(map, group.segment);
    }
    for (Group* group : {&debits, &credits}) {
        const int filled = group->items % kSegmentsPerRecord;
        if (filled != 0)
            group->body += QString(kBlankSegment * (kSegmentsPerRecord - filled), u' ');
        text += group->body;
    }

    map[QStringLiteral("{LINENUMBER}")] = number(record, 9);
    map[QStringLiteral("{DEBIT_TOTAL}")] = cents(debits.total, 14);
    map[QStringLiteral("{DEBIT_NUM}")] = number(debits.items, 8);
    map[QStringLiteral("{CREDIT_TOTAL}")] = cents(credits.total, 14);
    map[QStringLiteral("{CREDIT_NUM}")] = number(credits.items, 8);
    text += expandTemplate(map, format.lineFeed + format.trailer);
    return {text, {}};
}

QString proposedBankFileName(int batch, const COleDateTime& today)
{
    return QStringLiteral("banking%1_%2").arg(batch).arg(today.Format(QStringLiteral("%Y%m%d")));
}

}  // namespace ht::zelmont
