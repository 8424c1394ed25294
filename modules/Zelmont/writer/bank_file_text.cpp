#include "modules/Zelmont/writer/bank_file_text.h"

#include "modules/Zelmont/writer/bank_template.h"

#include <array>
#include <cmath>
#include <iterator>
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
QString cents(double dollars, int width) { return QString::asprintf("%0*.0f", width, std::fabs(dollars * 100.0)); }

// "0", the year's last two digits and the day of the year in three, as Format's "0%y%j" writes them.
QString julian(const COleDateTime& day)
{
    const int year = day.GetStatus() == COleDateTime::valid ? day.GetYear() : -1;
    const int dayOfYear = year >= 0 ? day.GetDayOfYear() : -1;
    // Written directly: a file dates each of thousands of items.
    if (dayOfYear < 0)
        return day.Format(QStringLiteral("0%y%j"));
    const char16_t text[] = {u'0',
                             char16_t(u'0' + year % 100 / 10),
                             char16_t(u'0' + year % 10),
                             char16_t(u'0' + dayOfYear / 100),
                             char16_t(u'0' + dayOfYear / 10 % 10),
                             char16_t(u'0' + dayOfYear % 10)};
    return QString(reinterpret_cast<const QChar*>(text), qsizetype(std::size(text)));
}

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

// The keys an item gives values to, in the order they first go into the map.
enum ItemKey {
    TransType,
    Amount,
    ItemDate,
    OtherInst,
    OtherBranch,
    OtherAccount,
    OtherAccountLeft,
    OtherName,
    RefId,
    RefId12,
    RetInstitution,
    RetBranch,
    RetAccount,
    RetAccountLeft,
    SettleNum,
    Sundry,
    kItemKeys
};
constexpr const char16_t* kItemKeyNames[kItemKeys] = {
    u"{TRANSTYPE}",    u"{AMOUNT}",          u"{ITEMDATE}",          u"{OTHER_INST}",
    u"{OTHER_BRANCH}", u"{OTHER_ACCOUNT}",   u"{OTHER_ACCOUNTLEFT}", u"{OTHER_NAME}",
    u"{REF_ID}",       u"{REF_ID12}",        u"{RET_INSTITUTION}",   u"{RET_BRANCH}",
    u"{RET_ACCOUNT}",  u"{RET_ACCOUNTLEFT}", u"{SETTLE_NUM}",        u"{SUNDRY}"};

// An item's values in the map, their places found when the first item puts them in: a file sets them for
// thousands of items.
class ItemValues {
public:
    explicit ItemValues(PlaceholderMap& map) : m_map(map) {}

    void set(const BANKINGITEM& item, const std::map<QString, QString>& settlement)
    {
        if (!m_values[0])
            for (int key = 0; key < kItemKeys; ++key)
                m_values[size_t(key)] = &m_map[QString::fromUtf16(kItemKeyNames[key])];
        value(TransType) = isDebitKind(item.recordtype) ? QStringLiteral("450") : QStringLiteral("260");
        value(Amount) = cents(item.amount, 10);
        value(ItemDate) = julian(item.post_date);
        value(OtherInst) = institution4(item.cust_institution.trimmed());
        value(OtherBranch) = left(item.cust_branch, 5);
        value(OtherAccount) = right(item.cust_account, 12);
        value(OtherAccountLeft) = left(item.cust_account, 12);
        value(OtherName) = left(item.name, 30);
        value(RefId) = left(item.ref_id, 19);
        value(RefId12) = left(item.ref_id, 12);
        value(RetInstitution) = institution4(item.institution);
        value(RetBranch) = left(item.branch, 5);
        value(RetAccount) = right(item.account, 12);
        value(RetAccountLeft) = left(item.account, 12);
        const auto settled = settlement.find(itemOwnAccount(item));
        value(SettleNum) = settled == settlement.end() ? QStringLiteral("00") : settled->second;
        value(Sundry) = left(item.sundry, 15);
    }

private:
    QString& value(ItemKey key) { return *m_values[size_t(key)]; }

    PlaceholderMap& m_map;
    std::array<QString*, kItemKeys> m_values{};
};

struct Group {
    TemplateExpander head;
    TemplateExpander segment;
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
            return {{},
                    QStringLiteral("The bank format is damaged: a {SPACE or {ZERO filler has no closing \"}\". "
                                   "Nothing was written.")};
    for (const BANKINGITEM& item : items)
        if (item.recordtype < kTenantDebitToPost || item.recordtype > kTenantDebitPosted)
            return {{},
                    QStringLiteral("The item for %1 is of an unknown kind (%2). Nothing was written.")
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
            return {{},
                    QStringLiteral("The items are paid from or into more than %1 of your accounts, and a bank file "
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

    Group debits{{map, format.lineFeed + format.debitHead}, {map, format.debitSegment}, {}, 0, 0.0};
    Group credits{{map, format.lineFeed + format.creditHead}, {map, format.creditSegment}, {}, 0, 0.0};
    ItemValues itemValues(map);
    int record = 2;
    for (const BANKINGITEM& item : items) {
        Group& group = isDebitKind(item.recordtype) ? debits : credits;
        group.total += item.amount;
        if (group.items % kSegmentsPerRecord == 0) {
            map[QStringLiteral("{LINENUMBER}")] = number(record++, 9);
            group.head.appendTo(group.body);
        }
        ++group.items;
        itemValues.set(item, settlement);
        group.segment.appendTo(group.body);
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
