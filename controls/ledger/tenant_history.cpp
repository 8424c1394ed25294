#include "controls/ledger/tenant_history.h"

#include "controls/gridkit/grid_cell_base.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_model.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QDate>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace gridkit;

const QColor kLedgerBand(198, 255, 207);

const struct {
    const char* heading;
    int width;
} kLedgerColumns[] = {{"Date", 74}, {"Code", 80},    {"Credit", 68},    {"Debit", 68},        {"Description", 95},
                      {"Type", 50}, {"Balance", 60}, {"Entered by", 0}, {"Property-Unit", 0}, {"Name", 0},
                      {"Ref#", 0},  {"Entered", 0},  {"Last Change", 0}};
constexpr int kLedgerColumnCount = int(std::size(kLedgerColumns));

QString ledgerSettingsKey(int mode)
{
    return ht::SettingsStore::rootKey() + QStringLiteral("\\NewTransList%1").arg(mode);
}

// Writes dates in the user's short format (GetShortDateFormat('/')), read once for the many dates of a ledger,
// as COleDateTime::Format writes them. A format of day, month and year fields ("%d", "%m", "%Y") between other
// characters, which the short format is, is written directly; any other goes through Format. A ledger's dates
// repeat (a month's charges fall on one day): each day's text is made once and shared.
class LedgerDateWriter {
public:
    explicit LedgerDateWriter(const QString& format) : m_format(format)
    {
        for (qsizetype i = 0; i < format.size(); ++i) {
            if (format[i] != u'%') {
                m_plan.push_back(format[i]);
                continue;
            }
            const QChar field = i + 1 < format.size() ? format[i + 1] : QChar();
            if (field != u'd' && field != u'm' && field != u'Y') {
                m_direct = false;
                return;
            }
            m_plan.push_back(QChar(u'%'));
            m_plan.push_back(field);
            ++i;
        }
    }

    QString operator()(const COleDateTime& date)
    {
        if (date.GetStatus() != COleDateTime::valid || date.m_dt == 0.0)
            return QString();
        // Days after the epoch day: day, month and year follow from the day number alone, the day being the one
        // Format writes (a time of day rounded to the second, up to the next midnight from 23:59:59.5). Other values
        // (the days before 1899-12-30 with their mirrored fractions, the last day) go through Format.
        const double serial = date.m_dt;
        if (!m_direct || !(serial >= 1.0 && serial < kLastDay))
            return date.Format(m_format);
        int day = int(serial);
        if (std::llround((serial - day) * kSecondsPerDay) >= kSecondsPerDay)
            ++day;
        if (m_days.empty())
            m_days.resize(kDaySlots);
        DayText& slot = m_days[size_t(day) & (kDaySlots - 1)];
        if (slot.day != day) {
            slot.day = day;
            slot.text = write(day);
        }
        return slot.text;
    }

private:
    // 9999-12-31, the last valid day.
    static constexpr double kLastDay = 2958465.0;
    static constexpr int kSecondsPerDay = 86400;

    // The text of a day number (days after 1899-12-30), from its civil year, month and day.
    QString write(int serial) const
    {
        // Days since 0000-03-01 in the proleptic Gregorian calendar, counted in 400-year eras (serial >= 1 keeps
        // them positive).
        const int days = serial + 693899;
        const int era = days / 146097;
        const int ofEra = days - era * 146097;
        const int yearOfEra = (ofEra - ofEra / 1460 + ofEra / 36524 - ofEra / 146096) / 365;
        const int dayOfYear = ofEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const int shiftedMonth = (5 * dayOfYear + 2) / 153;  // March 0 ... February 11
        const int day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
        const int month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
        const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
        QString out(m_plan.size() + 8, Qt::Uninitialized);
        QChar* to = out.data();
        for (qsizetype i = 0; i < m_plan.size(); ++i) {
            if (m_plan[i] != u'%') {
                *to++ = m_plan[i];
                continue;
            }
            const QChar field = m_plan[++i];
            if (field == u'Y') {
                // Valid dates have years of 100 to 9999.
                char16_t digits[8];
                int count = 0;
                for (int rest = year; rest != 0 || count == 0; rest /= 10)
                    digits[count++] = char16_t(u'0' + rest % 10);
                while (count > 0)
                    *to++ = QChar(digits[--count]);
            } else {
                const int value = field == u'd' ? day : month;
                *to++ = QChar(char16_t(u'0' + value / 10));
                *to++ = QChar(char16_t(u'0' + value % 10));
            }
        }
        out.truncate(to - out.constData());
        return out;
    }

    // The texts of the days last written, by day number modulo the slots: a ledger runs in date order, so the days
    // near each other that it shows together keep their slots.
    static constexpr size_t kDaySlots = 1024;
    struct DayText {
        int day = 0;  // none: valid day numbers here start at 1
        QString text;
    };

    QString m_format;
    QString m_plan;  // the format's characters, each field as "%" and its letter
    bool m_direct = true;
    std::vector<DayText> m_days;
};

// The "property-unit" texts of a ledger, one shared text per distinct pair: they repeat down its rows. The texts
// last made are kept by the hash of their pair, a few thousand of them.
class LedgerPlaceTexts {
public:
    QString operator()(const QString& property, const QString& unit)
    {
        if (m_slots.empty())
            m_slots.resize(kSlots);
        QString& text = m_slots[qHash(unit, qHash(property)) & (kSlots - 1)];
        const qsizetype cut = property.size();
        const QStringView kept(text);
        if (kept.size() != cut + 1 + unit.size() || kept.left(cut) != property || kept[cut] != u'-'
            || kept.mid(cut + 1) != unit)
            text = property % QLatin1Char('-') % unit;
        return text;
    }

private:
    static constexpr size_t kSlots = 2048;
    std::vector<QString> m_slots;
};

// The width a column needs to show the text whole in a plain cell.
int ledgerCellWidth(const QFontMetrics& metrics, const QString& text)
{
    GridCell sample;
    sample.text = text;
    // One pixel more for the grid line between the columns.
    return CGridCell::Class()->GetCellExtent(metrics, sample).width() + 1;
}

QString ledgerShortDate(const COleDateTime& date)
{
    return LedgerDateWriter(GetShortDateFormat(QLatin1Char('/')))(date);
}

// The texts of a ledger row, in column order; the dates and property-unit texts of one ShowData are shared.
class LedgerRowTexts {
public:
    explicit LedgerRowTexts(const QString& dateFormat) : m_shortDate(dateFormat) {}

    void operator()(const TRANSACTION& t, const std::map<int, CODESDATA>& codes, std::span<QString> cells)
    {
        if (!m_code || m_code->ID != t.Code) {
            const auto found = codes.find(t.Code);
            m_code = found == codes.end() ? nullptr : &found->second;
        }
        const CODESDATA* code = m_code;
        // Payments show as credits, charges as debits, a row that is neither (a code of no sign) as both.
        const double signedAmount = (code ? code->PlusMinus : 0) * t.Amount;
        const bool credit = signedAmount <= 0;
        const bool debit = signedAmount >= 0;
        QString amount = credit || debit ? ht::moneyText(t.Amount) : QString();
        std::array<QString, kLedgerColumnCount> texts{m_shortDate(t.date),
                                                      code ? code->Name : QString(),
                                                      credit ? (debit ? amount : std::move(amount)) : QString(),
                                                      debit ? std::move(amount) : QString(),
                                                      t.Notes,
                                                      t.Type,
                                                      ht::moneyText(t.balance),
                                                      t.ChangedBy,
                                                      m_places(t.text3, t.text4),
                                                      t.text5,
                                                      t.chequenum,
                                                      t.text1,
                                                      t.text2};
        for (size_t c = 0; c < texts.size() && c < cells.size(); ++c)
            cells[c] = std::move(texts[c]);
    }

private:
    LedgerDateWriter m_shortDate;
    LedgerPlaceTexts m_places;
    const CODESDATA* m_code = nullptr;  // the code last looked up: rows of one code follow one another
};

// Reads the ledger statements' dates, written in the user's short format. The statements give them in date order:
// the date last read serves the rows after it that have the same bytes, which are not made into a text again.
class LedgerDateReader {
public:
    LedgerDateReader() : m_pattern(ht::shortDatePattern(QLatin1Char('/'))) {}

    // The date in `column` of `row` (none when the query has no such column).
    COleDateTime operator()(const CRow& row, int column)
    {
        const QByteArrayView bytes = column < 0 ? QByteArrayView() : row.GetBytes(column);
        if (m_read && bytes == m_bytes)
            return m_date;
        const QDate day = QDate::fromString(column < 0 ? QString() : row(column).str(), m_pattern);
        COleDateTime date;
        if (!day.isValid() || date.SetDate(day.year(), day.month(), day.day()) != 0)
            date.SetStatus(COleDateTime::invalid);
        m_bytes = bytes.toByteArray();
        m_date = date;
        m_read = true;
        return date;
    }

private:
    QString m_pattern;
    bool m_read = false;
    QByteArray m_bytes;
    COleDateTime m_date;
};

COleDateTime ledgerDateTime(const CValue& value)
{
    COleDateTime date;
    if (value.isNull() || !date.ParseDateTime(value.str()))
        date.SetStatus(COleDateTime::null);
    return date;
}

// The short dates of a time stamp column (date added, last change). Rows added or changed together share their
// stamp: the stamp last read serves the rows after it that have the same bytes, without reading them again.
class LedgerStampDates {
public:
    explicit LedgerStampDates(LedgerDateWriter& writer) : m_writer(writer) {}

    // The short date of the stamp in `column` of `row` (none when the query has no such column).
    QString operator()(const CRow& row, int column)
    {
        const bool null = column < 0 || row.IsNull(column);
        const QByteArrayView bytes = null ? QByteArrayView() : row.GetBytes(column);
        if (!m_read || null != m_null || bytes != m_bytes) {
            m_shown = m_writer(ledgerDateTime(null ? CValue() : row(column)));
            m_null = null;
            m_bytes = bytes.toByteArray();
            m_read = true;
        }
        return m_shown;
    }

private:
    LedgerDateWriter& m_writer;
    bool m_read = false;
    bool m_null = false;
    QByteArray m_bytes;
    QString m_shown;
};

// Where a ledger query's columns are, found by name once for all the rows of its result.
class LedgerColumns {
public:
    explicit LedgerColumns(const CColumnList& columns) : m_columns(columns) {}

    int operator()(const char* name) const { return m_columns(QLatin1StringView(name)); }

private:
    CColumnList m_columns;
};

// A row's value in a column found by LedgerColumns: null when the query has no such column.
CValue ledgerValue(const CRow& row, int column) { return column < 0 ? CValue() : row(column); }

// The same value's number, read without making its text.
int ledgerInt(const CRow& row, int column) { return column < 0 ? 0 : row.GetInt(column); }
double ledgerDouble(const CRow& row, int column) { return column < 0 ? 0.0 : row.GetDouble(column); }

// The same value's text, shared with the rows before that have the same text.
QString ledgerText(const CRow& row, int column, CSharedTexts& texts)
{
    return column < 0 ? QString() : texts(row, column);
}

// The fields that every ledger query gives of a line.
class LedgerLineReader {
public:
    explicit LedgerLineReader(const LedgerColumns& find)
        : m_date(find("Date")), m_code(find("CodeID")), m_amount(find("Amount")), m_notes(find("Notes")),
          m_type(find("Type")), m_changedBy(find("ChangedBy")), m_id(find("ID")), m_occupant(find("OccupantID")),
          m_deposit(find("DepositID")), m_tenant(find("TenantID")), m_chequenum(find("chequenum")),
          m_invoiceOwner(find("invoice_owner")), m_lockedEdit(find("locked_edit"))
    {
    }

    // Sets the fields into `t`, a default TRANSACTION.
    void operator()(DBPERM* db, const CRow& row, TRANSACTION& t)
    {
        t.db = db;
        t.date = m_dates(row, m_date);
        t.Code = ledgerInt(row, m_code);
        t.Amount = ledgerDouble(row, m_amount);
        t.Notes = ledgerText(row, m_notes, m_noteTexts);
        t.Type = ledgerText(row, m_type, m_typeTexts);
        t.ChangedBy = ledgerText(row, m_changedBy, m_userTexts);
        t.ID = ledgerInt(row, m_id);
        t.OccupantID = ledgerInt(row, m_occupant);
        t.DepositID = ledgerInt(row, m_deposit);
        t.TenantID = ledgerInt(row, m_tenant);
        t.chequenum = ledgerValue(row, m_chequenum).str();
        t.invoice_owner = static_cast<unsigned char>(ledgerInt(row, m_invoiceOwner));
        t.locked_edit = static_cast<unsigned char>(ledgerInt(row, m_lockedEdit));
    }

private:
    int m_date, m_code, m_amount, m_notes, m_type, m_changedBy, m_id, m_occupant, m_deposit, m_tenant, m_chequenum,
        m_invoiceOwner, m_lockedEdit;
    LedgerDateReader m_dates;
    // Notes, payment types and users repeat down a ledger.
    CSharedTexts m_noteTexts, m_typeTexts, m_userTexts;
};

int ledgerNumericCompare(const GridCell& first, const GridCell& second, qintptr param)
{
    return CGridCtrl::pfnCellNumericCompare(first, second, param);
}

}  // namespace

CTenantHistory::CTenantHistory(QWidget* parent) : CGridCtrl(parent)
{
    // Pressing a header chooses the comparison of the sort its click makes.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int column) {
        const bool numeric = column == 2 || column == 3 || column == 6 || column == 10;
        SetCompareFunction(numeric ? ledgerNumericCompare : pfnCellTextCompare);
    });
}

CTenantHistory::~CTenantHistory() = default;

void CTenantHistory::Init(DBPERM* session)
{
    DeleteAllItems();
    CreateColumns();
    SetEditable(false);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetColumnResize(true);
    SetRowResize(false);
    m_levels.clear();
    m_bands.clear();
    m_tree.TreeSetup(this, 1, 0, 1, nullptr, true, false);
    if (session)
        SetDB(session);
}

void CTenantHistory::PreSubclassWindow()
{
    CGridCtrl::PreSubclassWindow();
    Init(nullptr);
    ShowData();
}

void CTenantHistory::CreateColumns()
{
    for (const auto& column : kLedgerColumns)
        SetColumnWidth(InsertColumn(QString::fromLatin1(column.heading), Qt::AlignCenter), column.width);
    SetFixedRowCount(1);
    FitDateColumn();
}

void CTenantHistory::FitDateColumn()
{
    if (GetColumnCount() == 0 || GetColumnWidth(0) == 0)
        return;
    // Digits share one width in the fonts we show: one two-digit day and month stands for every date.
    const int needed = ledgerCellWidth(
        fontMetrics(), LedgerDateWriter(GetShortDateFormat(QLatin1Char('/')))(COleDateTime(2028, 12, 28, 0, 0, 0)));
    WidenColumn(0, needed);
}

// The kept widths were chosen for a smaller font or for other rows: the amounts widen them from the loaded rows,
// by one measure of the largest.
void CTenantHistory::FitAmountColumns()
{
    if (GetColumnCount() < kLedgerColumnCount)
        return;
    double largest = 0;
    for (const TRANSACTION& t : m_rows)
        largest = std::max({largest, std::abs(t.Amount), std::abs(t.balance)});
    // Digits share one width: the largest amount, negative, is the widest.
    const int amount = ledgerCellWidth(fontMetrics(), ht::moneyText(-largest));
    // Credit, debit and balance.
    for (const int column : {2, 3, 6})
        WidenColumn(column, amount);
}

void CTenantHistory::SetDB(DBPERM* session)
{
    // Rows still to make their texts make them with the codes they were shown with.
    FillPendingTexts();
    m_db = session;
    m_codes.clear();
    if (!m_db)
        return;
    CResultSet codes = m_db->MakeResultSet(ht::sql("SELECT ID, Name, PlusMinus FROM Codes"), this);
    for (CRow row = codes.GetNextRow(); row; row = codes.GetNextRow())
        m_codes[row(0).longVal()] = CODESDATA{row(1).str(), short(row(2).intVal()), row(0).longVal()};
    m_codes[kSummaryCode] = CODESDATA{QStringLiteral("Mul. Paid"), -1, kSummaryCode};
}

QString CTenantHistory::CodeName(int code) const
{
    const auto found = m_codes.find(code);
    return found == m_codes.end() ? QString() : found->second.Name;
}

short CTenantHistory::PlusMinus(int code) const
{
    const auto found = m_codes.find(code);
    return found == m_codes.end() ? short(0) : found->second.PlusMinus;
}

void CTenantHistory::SetData(long tenant, DBPERM* session, int mode, long deposit, long flag)
{
    TRANSACTION filter;
    filter.TenantID = int(tenant);
    filter.action = mode;
    filter.DepositID = int(deposit);
    filter.flag1 = static_cast<unsigned char>(flag);
    SetData(session, filter);
}

ht::SqlFragment CTenantHistory::LoadQuery(const TRANSACTION& filter) const
{
    const int mode = filter.action;
    const bool grouped = mode == 1 || mode == 2;
    // The filter's part: a deposit's choice of payments (mode 2) or one
    // tenancy's ledger.
    ht::SqlFragment filtered;
    if (mode == 2) {
        const ht::SqlFragment deposits =
            filter.DepositID > 0 ? ht::sql(" in (0,?)", filter.DepositID) : ht::trustedSql("= 0 ");
        const int group = filter.number3;
        const int property = filter.number1;
        // The installation's own payment codes are named "Payment" and
        // "Miscellaneous Payment", not "... Paid": without them no payment
        // the rent screens post could ever be deposited.
        filtered = ht::sql(
            "LEFT JOIN sales_tenanthistory st ON st.tenanthistory_id=tenanthistory.id LEFT JOIN "
            "building_building_group bbg ON bbg.buildingid=apts.buildingid AND IF(?>0,bbg.groupid=?,0) WHERE "
            "TenantHistory.DepositID ? AND IF(tenanthistory.depositid=0,locked_edit=0,1) AND (? < 0 OR "
            "Apts.BuildingID = ?) AND (Codes.name  LIKE '% Paid' OR codes.name='Paid' OR codes.name IN ('Payment', "
            "'Miscellaneous Payment')) AND Buildings.CompanyID=? AND tenanthistory.`date` >= ? AND st.sales_id is "
            "null and (tenanthistory.amount<=0 or codes.plusminus=0 or (tg.id IS NOT NULL AND codes.plusminus=-1))",
            group, group, deposits, property, property, filter.number4,
            m_db ? m_db->options.value(QStringLiteral("2.1_upgrade_date")) : QString());
    } else {
        // Payments mode lists what can still bounce: a payment that a row
        // already reverses, or one of a group where a member is reversed, is gone.
        const ht::SqlFragment stillBounces =
            mode == 1 ? ht::trustedSql(" AND (tenanthistory.amount < 0 OR (Codes.PlusMinus=0 and codes.name like '% "
                                       "Paid')) AND NOT EXISTS (SELECT 1 FROM tenanthistory r WHERE r.nsf_of = "
                                       "tenanthistory.id OR r.nsf_of IN (SELECT g.tenanthistory_id FROM "
                                       "tenanthistory_group g WHERE g.id = tg.id))")
                      : ht::SqlFragment();
        filtered = ht::sql("WHERE   TenantHistory.TenantID = ??", filter.TenantID, stillBounces);
    }
    ht::SqlConditions more;
    if (!filter.Type.isEmpty() && filter.Type != QLatin1String("All"))
        more.add(ht::sql("tenanthistory.type=?", filter.Type));
    if (m_db && m_db->listPerms[ht::kPropertiesList].all == 0)
        more.add(ht::sql("(Apts.ID IN(?) OR Buildings.ID IN(?))", ht::permittedIds(m_db->listPerms[ht::kUnitsList]),
                         ht::permittedIds(m_db->listPerms[ht::kPropertiesList])));
    const ht::SqlFragment codeColumn = grouped ? ht::trustedSql("IF(tg.id IS NOT NULL, -1, Codes.ID) as CodeID")
                                               : ht::trustedSql("Codes.ID as CodeID");
    const ht::SqlFragment groupBy =
        grouped ? ht::trustedSql("IFNULL(tg.id,tenanthistory.id)") : ht::trustedSql("tenanthistory.id");
    const ht::SqlFragment depositsLast = mode == 2 ? ht::trustedSql("DepositID > 0 ASC, ") : ht::SqlFragment();
    const ht::SqlFragment q = ht::sql(
        "Select DATE_FORMAT(TenantHistory.`Date`, ?) as Date, ?, Codes.Name, sum(IF(plusminus = 0, "
        "ABS(tenanthistory.amount), tenanthistory.amount*plusminus)) as "
        "amount, sum(tenanthistory.amount*plusminus) as group_sum, PlusMinus,TenantHistory.Notes, "
        "TenantHistory.Type, TenantHistory.ChangedBy, TenantHistory.ID, OccupantID,DepositID, Buildings.Name AS "
        "building_name, Buildings.ID AS BuildingID, Apts.ID AS AptID, Apts.Name AS unit_name, "
        "TenantHistory.TenantID, concat(People.LastName, ', ', People.FirstName) AS person_name,chequenum,tg.id "
        "as g_id,tenanthistory.invoice_owner,tenanthistory.date_added,tenanthistory.lastchange,tenanthistory."
        "locked_edit FROM (TenantHistory) LEFT JOIN tenanthistory_group tg ON "
        "tg.tenanthistory_id=tenanthistory.id INNER JOIN Codes ON Codes.ID = TenantHistory.Code  INNER JOIN "
        "TenantInfo ON TenantInfo.ID = TenantHistory.TenantID LEFT JOIN expenseentry e ON e.recordtype=10 and "
        "e.recordid=tenanthistory.id LEFT JOIN expenseentry e2 ON e2.recordtype=10 and "
        "e2.recordid=tenanthistory.id and e2.id>e.id INNER JOIN Apts ON apts.id = IF(locked_edit=0 or e.id IS "
        "NULL,TenantInfo.AptID , e.unitid) INNER JOIN Buildings ON buildings.id= IF(e.id IS NOT "
        "NULL,e.buildingid, Apts.BuildingID) LEFT JOIN People ON People.ID = TenantHistory.OccupantID ? AND "
        "IF(e.id IS NOT NULL,e2.id IS NULL,1)? GROUP BY ? ORDER BY ?TenantHistory.`Date` ASC,  Apts.BuildingID "
        "DESC, g_id, TenantHistory.Amount DESC, TenantHistory.ID DESC",
        GetShortDateFormat(QLatin1Char('/')), codeColumn, filtered, more.andEach(), groupBy, depositsLast);
    return q;
}

void CTenantHistory::SetData(DBPERM* session, TRANSACTION filter)
{
    m_db = session;
    if (m_db && m_codes.empty())
        SetDB(m_db);
    if (!ht::hasRight(m_db, ht::Right::ViewLedger))
        return;
    m_tenant = filter.TenantID;
    m_mode = filter.action;
    m_filter = filter;
    if (IsWindow())
        LoadColumnWidths();
    if (m_mode == 2)
        SetHeaderSort(true);

    // Loaded aside: the rows shown keep making their texts from the rows loaded before until ShowData. Into the
    // room of the load before: a list of thousands of payments reloaded takes pages already in hand, not fresh
    // ones the system must hand out and clear on each load.
    std::vector<TRANSACTION> rows = std::move(m_spareRows);
    rows.clear();
    std::map<int, TRANSACTION> groups;
    CResultSet result = m_db->MakeResultSet(LoadQuery(filter), this);
    // Read oldest first, kept newest first: each row read goes before the one read before it, in place.
    rows.resize(size_t(std::max(0, result.GetRowCount())));
    size_t next = rows.size();
    LedgerDateWriter shortDate(GetShortDateFormat(QLatin1Char('/')));
    LedgerStampDates addedDates(shortDate), changeDates(shortDate);
    CRow row = result.GetNextRow();
    const LedgerColumns find(row ? row.GetColumns() : result.GetColumnList());
    LedgerLineReader readLine(find);
    const int name = find("Name"), groupId = find("g_id"), buildingName = find("building_name"),
              unitName = find("unit_name"), personName = find("person_name"), buildingId = find("BuildingID"),
              aptId = find("AptID"), dateAdded = find("date_added"), lastChange = find("lastchange"),
              plusMinus = find("PlusMinus");
    // Properties, units and occupants repeat down a ledger.
    CSharedTexts propertyTexts, unitTexts, personTexts;
    double balance = 0.0;
    for (; row; row = result.GetNextRow()) {
        if (m_mode == 1 && ledgerValue(row, name).str() == QLatin1String("Rent Charge"))
            continue;
        if (next == 0) {
            rows.emplace(rows.begin());
            ++next;
        }
        TRANSACTION& t = rows[--next];
        readLine(m_db, row, t);
        t.group_id = ledgerInt(row, groupId);
        t.value1 = 0;
        t.text3 = ledgerText(row, buildingName, propertyTexts);
        t.text4 = ledgerText(row, unitName, unitTexts);
        t.text5 = ledgerText(row, personName, personTexts);
        t.number1 = ledgerInt(row, buildingId);
        t.number2 = ledgerInt(row, aptId);
        t.value2 = 0;
        t.text1 = addedDates(row, dateAdded);
        t.text2 = changeDates(row, lastChange);
        balance += ledgerInt(row, plusMinus) * t.Amount;
        t.balance = balance;
        if (m_mode == 0 && t.group_id > 0) {
            auto found = groups.find(t.group_id);
            if (found == groups.end()) {
                TRANSACTION summary = t;
                summary.Code = kSummaryCode;
                summary.number5 = 1;
                groups.emplace(t.group_id, summary);
            } else {
                found->second.Amount += t.Amount;
                found->second.number5 += 1;
                found->second.ID = t.ID;
                found->second.balance = balance;
            }
        }
        if (m_mode == 2)
            t.action = t.DepositID != 0 ? 1 : 0;
        else
            t.action = 0;
    }
    // The places of rows left out.
    rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(next));
    for (const auto& [group, summary] : groups) {
        if (summary.number5 < 2)
            continue;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].ID == summary.ID && rows[i].Code != kSummaryCode) {
                rows.insert(rows.begin() + qsizetype(i), summary);
                break;
            }
        }
    }
    m_rows.swap(rows);
    rows.clear();
    m_spareRows = std::move(rows);
    m_groups = std::move(groups);
    ShowData();
}

QString CTenantHistory::addItem(int id)
{
    if (!m_db)
        return QString();
    CResultSet result = m_db->MakeResultSet(
        ht::sql("SELECT DATE_FORMAT(TenantHistory.`Date`,?) as Date, Codes.ID AS CodeID, Amount*(CASE PlusMinus "
                "WHEN 0 THEN 1 ELSE PlusMinus END) AS Amount, PlusMinus,TenantHistory.Notes, TenantHistory.Type, "
                "TenantHistory.ChangedBy, TenantHistory.ID, TenantHistory.OccupantID, TenantHistory.DepositID, "
                "TenantHistory.TenantID,tenantinfo.balance,tenanthistory.chequenum,tenanthistory."
                "invoice_owner,locked_edit FROM (TenantHistory, Codes,TenantInfo) WHERE Codes.ID = "
                "TenantHistory.Code AND TenantHistory.ID = ? AND TenantInfo.ID=TenantHistory.tenantid",
                GetShortDateFormat(QLatin1Char('/')), id),
        this);
    const CRow row = result.GetNextRow();
    if (!row)
        return QString();
    TRANSACTION t;
    LedgerLineReader(LedgerColumns(row.GetColumns()))(m_db, row, t);
    t.balance = row("balance").doubleVal();
    t.action = m_mode == 2 && t.DepositID != 0 ? 1 : 0;
    m_rows.insert(m_rows.begin(), t);
    ShowData();
    return ht::moneyText(t.balance);
}

QString CTenantHistory::addItem(TRANSACTION transaction)
{
    transaction.action = 0;
    m_rows.insert(m_rows.begin(), transaction);
    ShowData();
    return ht::moneyText(transaction.balance);
}

QString CTenantHistory::SetItem(int index, TRANSACTION transaction)
{
    if (index < 0 || size_t(index) >= m_rows.size())
        throw std::invalid_argument("no ledger row at this index");
    const double before = m_rows[size_t(index)].balance;
    m_rows[size_t(index)] = transaction;
    ShowData();
    return ht::moneyText(transaction.balance - before);
}

double CTenantHistory::GetBalance() const { return m_rows.empty() ? 0.0 : m_rows.front().balance; }

TRANSACTION CTenantHistory::GetTransaction(int gridRow) const
{
    // By the row's own index: a summary shares its newest member's id.
    const qintptr index = gridRow >= GetFixedRowCount() && gridRow < GetRowCount() ? GetItemData(gridRow, 3) : -1;
    if (index < 0 || size_t(index) >= m_rows.size())
        throw std::invalid_argument("no ledger row at this grid row");
    return m_rows[size_t(index)];
}

int CTenantHistory::GetLevel(int row) const
{
    const qintptr index = row >= GetFixedRowCount() && row < GetRowCount() ? GetItemData(row, 3) : -1;
    return index >= 0 && size_t(index) < m_levels.size() ? m_levels[size_t(index)] : 0;
}

int CTenantHistory::GetBand(int row) const
{
    const qintptr index = row >= GetFixedRowCount() && row < GetRowCount() ? GetItemData(row, 3) : -1;
    return index >= 0 && size_t(index) < m_bands.size() ? m_bands[size_t(index)] : 0;
}

void CTenantHistory::ShowData()
{
    if (GetColumnCount() == 0)
        CreateColumns();
    DeleteNonFixedRows();
    // Levels: in mode 0 a summary is 1, a member of a group of two or more 2.
    m_levels.assign(m_rows.size(), 0);
    if (m_mode == 0) {
        // A group's members mostly follow one another: the group last looked up is asked first.
        auto group = m_groups.end();
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const TRANSACTION& t = m_rows[i];
            if (t.Code == kSummaryCode) {
                m_levels[i] = 1;
            } else if (t.group_id > 0) {
                if (group == m_groups.end() || group->first != t.group_id)
                    group = m_groups.find(t.group_id);
                m_levels[i] = group != m_groups.end() && group->second.number5 > 1 ? 2 : 0;
            }
        }
    }
    m_bands.assign(m_rows.size(), 1);
    for (size_t i = 1; i < m_rows.size(); ++i)
        m_bands[i] = m_levels[i] == 2 ? m_bands[i - 1] : m_bands[i - 1] + 1;

    const bool largeFont = m_db && m_db->options.value(QStringLiteral("use_large_font")) == QLatin1String("1");
    if (largeFont) {
        QFont font = this->font();
        font.setPointSize(12);
        setFont(font);
        FitDateColumn();
    }
    // The tree makes the rows: grid row r is loaded row r - 1.
    m_tree.TreeSetup(this, 1, int(m_rows.size()), 1, m_levels.data(), true, false);
    // A row's texts are made when it is first shown or read, from the loaded row its item data names: most of a
    // long ledger is never scrolled to.
    LedgerRowTexts rowTexts(GetShortDateFormat(QLatin1Char('/')));
    SetRowTextSource([this, texts = std::move(rowTexts)](int row, std::span<QString> cells) mutable {
        const qintptr index = GetItemData(row, 3);
        if (index >= 0 && size_t(index) < m_rows.size())
            texts(m_rows[size_t(index)], m_codes, cells);
    });
    // The rows' values are set on the rows the tree made, directly: a ledger sets them for thousands of rows.
    // A check column is sized to its dates: those are set now, the rows' other texts wait.
    LedgerDateWriter checkDates(GetShortDateFormat(QLatin1Char('/')));
    GridRow* const rows = m_rows.empty() ? nullptr : GetRow(1);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TRANSACTION& t = m_rows[i];
        const int r = int(i) + 1;
        GridRow& row = rows[i];
        if (m_checkable) {
            SetCellType(r, 0, CGridCellCheck::Class());
            if (t.locked_edit && m_mode != 1)
                SetItemState(r, 0, GetItemState(r, 0) | GVIS_READONLY);
        }
        row.cells[0].data = t.ID;
        row.cells[2].data = t.Code;
        row.cells[3].data = qintptr(i);
        // Set on the row's cells when one of them is first needed (see CGridCtrl::SetRowBkColour).
        if (m_bands[i] % 2 == 0) {
            row.pendingBack = kLedgerBand;
            row.setPending(GridRow::kBackPending, true);
        }
        if (m_checkable) {
            row.cells[0].check = t.action != 0 ? 1 : 0;
            row.cells[0].text = checkDates(t.date);
        }
        row.setPending(GridRow::kTextsPending, true);
    }
    if (rows)
        model_()->valuesChanged();
    if (m_checkable)
        AutoSizeSetColumn(0);
    FitAmountColumns();
    m_tree.TreeDisplayOutline(1);
    Refresh();
}

bool CTenantHistory::GetCheck(int row) const
{
    if (!m_checkable || row < 1)
        return false;
    // The check is one of the cell's values: a pending row's texts are not made for it.
    const GridCell* cell = model_()->valuesAt(row, 0);
    return cell && cell->type == CGridCellCheck::Class() && cell->check != 0;
}

void CTenantHistory::SetCheck(int row, bool checked)
{
    GridCell* cell = model_()->valuesAt(row, 0);
    if (!m_checkable || row < 1 || !cell || cell->type != CGridCellCheck::Class())
        return;
    cell->check = checked ? 1 : 0;
    RedrawCell(row, 0);
}

void CTenantHistory::LoadColumnWidths()
{
    const QString key = ledgerSettingsKey(m_mode);
    for (int column = 0; column < kLedgerColumnCount && column < GetColumnCount(); ++column) {
        const auto width = ht::SettingsStore::readDword(key, QString::number(column));
        SetColumnWidth(column, width ? int(*width) : kLedgerColumns[column].width);
    }
    // A width kept from a smaller font or an older default would cut the dates.
    FitDateColumn();
}

void CTenantHistory::SaveColumnWidths() const
{
    QList<std::pair<QString, quint32>> widths;
    for (int column = 0; column < GetColumnCount(); ++column)
        widths.append({QString::number(column), quint32(GetColumnWidth(column))});
    ht::SettingsStore::writeDwords(ledgerSettingsKey(m_mode), widths);
}

void CTenantHistory::hideEvent(QHideEvent* event)
{
    if (GetColumnCount() > 0)
        SaveColumnWidths();
    CGridCtrl::hideEvent(event);
}

int CTenantHistory::SelectedIndex() const
{
    const int row = GetFocusCell().row;
    if (row < GetFixedRowCount() || row >= GetRowCount())
        return -1;
    const qintptr index = GetItemData(row, 3);
    return index >= 0 && size_t(index) < m_rows.size() ? int(index) : -1;
}

QMenu* CTenantHistory::ContextMenu()
{
    auto* menu = new QMenu(this);
    const int index = SelectedIndex();
    if (index >= 0 && ht::hasRight(m_db, ht::Right::EditLedger)) {
        const bool locked = m_rows[size_t(index)].locked_edit != 0;
        menu->addAction(locked ? QStringLiteral("&Unlock Transaction") : QStringLiteral("&Delete Transaction"))
            ->setData(kDeleteCommand);
        menu->addAction(QStringLiteral("&Edit/View Transaction"))->setData(kEditCommand);
    }
    QMenu* columns = menu->addMenu(QStringLiteral("&Columns"));
    for (int column = 0; column < GetColumnCount(); ++column) {
        QAction* action = columns->addAction(GetItemText(0, column));
        action->setCheckable(true);
        action->setChecked(GetColumnWidth(column) > 0);
        action->setData(kFirstColumnCommand + column);
    }
    return menu;
}

void CTenantHistory::OnCommand(int command)
{
    if (command == kEditCommand) {
        OnEdit();
    } else if (command == kDeleteCommand) {
        OnDelete();
    } else if (command >= kFirstColumnCommand && command < kFirstColumnCommand + GetColumnCount()) {
        const int column = command - kFirstColumnCommand;
        SetColumnWidth(column, GetColumnWidth(column) > 0 ? 0 : 70);
        SaveColumnWidths();
    }
}

int CTenantHistory::Execute(TRANSACTION& transaction)
{
    return ht::BoundExport(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction)
        .callIfBound(m_db, this, &transaction)
        .value_or(-1);
}

void CTenantHistory::Reload()
{
    SetData(m_db, m_filter);
    emit balanceChanged(GetBalance());
}

void CTenantHistory::OnEdit()
{
    const int index = SelectedIndex();
    if (index < 0 || !ht::hasRight(m_db, ht::Right::EditLedger))
        return;
    TRANSACTION transaction = m_rows[size_t(index)];
    if (transaction.Code == kSummaryCode) {
        ht::PromptService::show(QStringLiteral("You cannot edit a Mul. Paid transaction from this screen. Please go to "
                                               "Receivables | Transactions to edit."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    transaction.number1 = 0;
    transaction.action = ht::transactions::ACTION_LOAD;
    if (Execute(transaction) < 0 || !m_view)
        return;
    transaction.TenantID = 0;
    transaction.OccupantID = 0;
    transaction.action = ht::transactions::ACTION_EDIT;
    if (m_view(m_db, this, &transaction) != 0)
        Reload();
}

void CTenantHistory::OnDelete()
{
    const int index = SelectedIndex();
    if (index < 0 || !ht::hasRight(m_db, ht::Right::EditLedger))
        return;
    const TRANSACTION selected = m_rows[size_t(index)];
    const bool summary = selected.Code == kSummaryCode;
    // A summary's members, found by their group wherever sorting moved them.
    std::vector<TRANSACTION> members;
    if (summary) {
        for (const TRANSACTION& t : m_rows)
            if (t.Code != kSummaryCode && t.group_id == selected.group_id)
                members.push_back(t);
    }
    if (selected.locked_edit) {
        ht::PromptRequest warning;
        warning.text = QStringLiteral(
            "This transaction is locked because either:\n  1. It has already been reconciled with the bank, or\n  2. "
            "The tenant has moved units.\n\nIt is HIGHLY discouraged to unlock transactions, as it can have "
            "unpredictable effects on bank reconciliations, tenant balances, income statements and general ledgers. "
            "Are you sure you want to continue?");
        warning.caption = QStringLiteral("Warning!");
        warning.buttons = ht::PromptButtons::YesNo;
        warning.icon = ht::PromptIcon::Error;
        warning.parent = this;
        warning.defaultAnswer = ht::IDNO;
        if (ht::PromptService::show(warning) == ht::IDYES) {
            TRANSACTION unlock = summary && !members.empty() ? members.front() : selected;
            unlock.db = m_db;
            unlock.LockTransaction(0);
            Reload();
        }
        return;
    }
    if (m_mode != 0 && selected.group_id > 0) {
        ht::PromptService::show(QStringLiteral("You cannot delete 'Mul. Paid' transactions from this screen. You must "
                                               "go to the individual's tenant transaction screen."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    ht::PromptRequest question;
    question.text = QStringLiteral("Are you sure you would like to delete this transcation? this action cannot be "
                                   "undone.\n\nTransaction details:\nDate: %1\nTransaction type: %2\nAmount: %3")
                        .arg(ledgerShortDate(selected.date), CodeName(selected.Code),
                             ht::moneyText(PlusMinus(selected.Code) * selected.Amount));
    question.caption = QStringLiteral("Question!");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Warning;
    question.parent = this;
    question.defaultAnswer = ht::IDNO;
    if (ht::PromptService::show(question) != ht::IDYES)
        return;
    if (!summary) {
        TRANSACTION transaction = selected;
        transaction.action = ht::transactions::ACTION_DELETE;
        if (Execute(transaction) < 0)
            return;
    } else {
        for (TRANSACTION member : members) {
            member.action = ht::transactions::ACTION_DELETE;
            const int done = Execute(member);
            if (done < 0)
                return;
            if (done == 0) {
                ht::PromptService::show(QStringLiteral("That transaction has already been reconciled with the bank, "
                                                       "and cannot be deleted."),
                                        ht::PromptButtons::Ok, ht::PromptIcon::None, this);
                break;
            }
        }
    }
    Reload();
}

bool CTenantHistory::OnNotify(GridNotify& notify, qintptr* result)
{
    switch (notify.code) {
    case NM_DBLCLK:
        if (notify.row >= GetFixedRowCount()) {
            OnEdit();
            return true;
        }
        return false;
    case NM_RCLICK: {
        std::unique_ptr<QMenu> menu(ContextMenu());
        if (const QAction* chosen = menu->exec(QCursor::pos()))
            OnCommand(chosen->data().toInt());
        *result = 1;
        return true;
    }
    default: return false;
    }
}
