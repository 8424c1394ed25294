#include "modules/Zelmont/writer/bank_file_text.h"

#include "modules/Zelmont/writer/bank_template.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

namespace ht::zelmont {

namespace {

constexpr int kSegmentsPerRecord = 6;
constexpr int kBlankSegment = 240;
constexpr int kSettlementKeyWidth = 21;

// The writers put a value into a text of its own in place: a file sets thousands of values, and each value's text
// serves again at its width without being made anew.

// "%-w.ws": cut at w, blanks after.
void writeLeft(QChar* to, QStringView text, int width)
{
    const qsizetype kept = std::min<qsizetype>(text.size(), width);
    std::copy_n(text.data(), kept, to);
    std::fill(to + kept, to + width, QChar(u' '));
}
// "%w.ws": cut at w, blanks before.
void writeRight(QChar* to, QStringView text, int width)
{
    const qsizetype kept = std::min<qsizetype>(text.size(), width);
    std::fill(to, to + (width - kept), QChar(u' '));
    std::copy_n(text.data(), kept, to + (width - kept));
}
// An institution of three characters is written with a leading zero, in four.
void writeInstitution4(QChar* to, QStringView institution)
{
    if (institution.size() == 3) {
        *to = QChar(u'0');
        std::copy_n(institution.data(), 3, to + 1);
    } else {
        writeLeft(to, institution, 4);
    }
}

void putLeft(QString& out, QStringView text, int width)
{
    out.resize(width);
    writeLeft(out.data(), text, width);
}
void putRight(QString& out, QStringView text, int width)
{
    out.resize(width);
    writeRight(out.data(), text, width);
}
void putInstitution4(QString& out, QStringView institution)
{
    out.resize(4);
    writeInstitution4(out.data(), institution);
}

// The digits of `value` (0 or more), zero-filled to `width` at least.
void putDigits(QString& out, qint64 value, int width)
{
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    const int size = std::max(width, count);
    out.resize(size);
    QChar* to = out.data();
    std::fill(to, to + (size - count), QChar(u'0'));
    for (int at = 0; at < count; ++at)
        to[size - 1 - at] = QChar(digits[at]);
}

// "%0*d".
void putNumber(QString& out, int value, int width)
{
    if (value < 0)
        out = QString::asprintf("%0*d", width, value);
    else
        putDigits(out, value, width);
}

// Whole cents, zero-filled to `width` digits at least, as "%0*.0f" writes them: half a cent rounds away from zero.
void putCents(QString& out, double dollars, int width)
{
    const double cents = std::fabs(dollars * 100.0);
    if (cents < 1e15)
        putDigits(out, qint64(std::round(cents)), width);
    else
        out = QString::asprintf("%0*.0f", width, cents);
}

// "0", the year's last two digits and the day of the year in three, as Format's "0%y%j" writes them.
void putJulian(QString& out, const COleDateTime& day)
{
    const int year = day.GetStatus() == COleDateTime::valid ? day.GetYear() : -1;
    const int dayOfYear = year >= 0 ? day.GetDayOfYear() : -1;
    if (dayOfYear < 0) {
        out = day.Format(QStringLiteral("0%y%j"));
        return;
    }
    const char16_t text[] = {u'0',
                             char16_t(u'0' + year % 100 / 10),
                             char16_t(u'0' + year % 10),
                             char16_t(u'0' + dayOfYear / 100),
                             char16_t(u'0' + dayOfYear / 10 % 10),
                             char16_t(u'0' + dayOfYear % 10)};
    out.resize(qsizetype(std::size(text)));
    std::copy_n(reinterpret_cast<const QChar*>(text), std::size(text), out.data());
}

template <class Put, class... Args>
QString made(Put put, const Args&... args)
{
    QString out;
    put(out, args...);
    return out;
}

QString left(const QString& text, int width) { return made(putLeft, text, width); }
QString number(int value, int width) { return made(putNumber, value, width); }
QString cents(double dollars, int width) { return made(putCents, dollars, width); }
QString julian(const COleDateTime& day) { return made(putJulian, day); }

// The office's account an item is paid from or into, in the settlement list's width.
void writeOwnAccount(QChar* to, const BANKINGITEM& item)
{
    writeInstitution4(to, item.institution);
    writeLeft(to + 4, item.branch, 5);
    writeRight(to + 9, item.account, 12);
}

// The key of an item's own account in the settlement list, kSettlementKeyWidth characters.
QString SettlementKey(const BANKINGITEM& item)
{
    QString key(kSettlementKeyWidth, Qt::Uninitialized);
    key[0] = QLatin1Char('0');
    writeLeft(key.data() + 1, item.institution, 3);
    writeLeft(key.data() + 4, item.branch, 5);
    writeRight(key.data() + 9, item.account, 12);
    return key;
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
        putCents(value(Amount), item.amount, 10);
        putItemDate(item.post_date);
        putInstitution4(value(OtherInst), QStringView(item.cust_institution).trimmed());
        putLeft(value(OtherBranch), item.cust_branch, 5);
        putRight(value(OtherAccount), item.cust_account, 12);
        putLeft(value(OtherAccountLeft), item.cust_account, 12);
        putLeft(value(OtherName), item.name, 30);
        putLeft(value(RefId), item.ref_id, 19);
        putLeft(value(RefId12), item.ref_id, 12);
        putInstitution4(value(RetInstitution), item.institution);
        putLeft(value(RetBranch), item.branch, 5);
        putRight(value(RetAccount), item.account, 12);
        putLeft(value(RetAccountLeft), item.account, 12);
        m_ownAccount.resize(kSettlementKeyWidth);
        writeOwnAccount(m_ownAccount.data(), item);
        const auto settled = settlement.find(m_ownAccount);
        value(SettleNum) = settled == settlement.end() ? QStringLiteral("00") : settled->second;
        putLeft(value(Sundry), item.sundry, 15);
    }

private:
    QString& value(ItemKey key) { return *m_values[size_t(key)]; }

    // A file's items fall on a few days: each day's text is made once.
    void putItemDate(const COleDateTime& day)
    {
        if (day.GetStatus() != COleDateTime::valid) {
            putJulian(value(ItemDate), day);
            return;
        }
        QString& known = m_dates[double(day)];
        if (known.isEmpty())
            putJulian(known, day);
        value(ItemDate) = known;
    }

    PlaceholderMap& m_map;
    std::array<QString*, kItemKeys> m_values{};
    QString m_ownAccount;  // the settlement list's key of the item's own account
    std::map<double, QString> m_dates;  // the item date's text of each valid day met
};

struct Group {
    TemplateExpander head;
    TemplateExpander segment;
    QString body;
    int items = 0;
    double total = 0.0;
};

// The keys of the office's accounts the items are paid from or into, each once, in the order the items first name
// them; one more than a file holds at most, enough to tell that there are too many.
std::vector<QString> ownAccounts(const std::vector<BANKINGITEM>& items)
{
    std::vector<QString> keys;
    for (const BANKINGITEM& item : items) {
        QString key = SettlementKey(item);
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(std::move(key));
        if (int(keys.size()) > kMaxSettlementAccounts)
            break;
    }
    return keys;
}

}  // namespace

QString bankFileRefusal(const std::vector<BANKINGITEM>& items, const BankFormat& format)
{
    for (const QString* text : {&format.header, &format.debitHead, &format.debitSegment, &format.creditHead,
                                &format.creditSegment, &format.trailer, &format.lineFeed})
        if (!fillersClosed(*text))
            return QStringLiteral("The bank format is damaged: a {SPACE or {ZERO filler has no closing \"}\". "
                                  "Nothing was written.");
    for (const BANKINGITEM& item : items)
        if (item.recordtype < kTenantDebitToPost || item.recordtype > kTenantDebitPosted)
            return QStringLiteral("The item for %1 is of an unknown kind (%2). Nothing was written.")
                .arg(item.name)
                .arg(item.recordtype);
    if (int(ownAccounts(items).size()) > kMaxSettlementAccounts)
        return QStringLiteral("The items are paid from or into more than %1 of your accounts, and a bank file "
                              "holds %1 at most. Send them in smaller files. Nothing was written.")
            .arg(kMaxSettlementAccounts);
    return QString();
}

BankFileText buildBankFileText(const std::vector<BANKINGITEM>& items, const BankFormat& format,
                               const BankIdentity& identity, int batch, const COleDateTime& today)
{
    if (QString refusal = bankFileRefusal(items, format); !refusal.isEmpty())
        return {{}, std::move(refusal)};

    // The office's accounts, numbered in the order the items name them.
    std::map<QString, QString> settlement;
    QString accounts;
    for (const QString& key : ownAccounts(items)) {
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
    QString text = format.header;
    ExpandTemplate(map, text);

    Group debits{{map, format.lineFeed + format.debitHead}, {map, format.debitSegment}, {}, 0, 0.0};
    Group credits{{map, format.lineFeed + format.creditHead}, {map, format.creditSegment}, {}, 0, 0.0};
    ItemValues itemValues(map);
    const size_t debitItems = size_t(std::count_if(
        items.begin(), items.end(), [](const BANKINGITEM& item) { return isDebitKind(item.recordtype); }));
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
        // A body of thousands of segments takes its room at once, from its first record (a head and a segment
        // per item at most), rather than growing by copies.
        if (group.items == 1)
            group.body.reserve(group.body.size() * qsizetype(&group == &debits ? debitItems : items.size() - debitItems) + 1);
    }
    qsizetype size = text.size();
    for (Group* group : {&debits, &credits}) {
        // A body of line breaks alone (no format chosen) stays as it is.
        const auto printed = [](QChar c) { return c != u'\n' && c != u'\r'; };
        const auto first = std::find_if(group->body.cbegin(), group->body.cend(), printed);
        const bool holdsText = first != group->body.cend()
            && std::find_if(first + 1, group->body.cend(), printed) != group->body.cend();
        const int filled = group->items % kSegmentsPerRecord;
        if (filled != 0 && holdsText)
            group->body += QString(kBlankSegment * (kSegmentsPerRecord - filled), u' ');
        size += group->body.size();
    }
    text.reserve(size + 2 * (format.lineFeed.size() + format.trailer.size()) + 256);
    for (Group* group : {&debits, &credits})
        text += group->body;

    map[QStringLiteral("{LINENUMBER}")] = number(record, 9);
    map[QStringLiteral("{DEBIT_TOTAL}")] = cents(debits.total, 14);
    map[QStringLiteral("{DEBIT_NUM}")] = number(debits.items, 8);
    map[QStringLiteral("{CREDIT_TOTAL}")] = cents(credits.total, 14);
    map[QStringLiteral("{CREDIT_NUM}")] = number(credits.items, 8);
    QString trailer = format.lineFeed + format.trailer;
    ExpandTemplate(map, trailer);
    text += trailer;
    return {text, {}};
}

QString proposedBankFileName(int batch, const COleDateTime& today)
{
    return QStringLiteral("banking%1_%2").arg(batch).arg(today.Format(QStringLiteral("%Y%m%d")));
}

}  // namespace ht::zelmont
