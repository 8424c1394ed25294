/*
 * Works out what a tenant owes from a copy of the ledger and writes it as box values into the
 * field map. The ledger is copied into two temporary tables, and the queries that follow read them
 * on the same connection, so the copy has to come first. One Arrears object then builds three
 * periods (older, last month, this month), evens out payments between them, and writes the period
 * rows and the totals. A failed statement ends the work with false, while values put before it
 * stay in the map.
 */
#include "modules/Pelmira/forms/arrears_fields.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/Pelmira/forms/form_figures.h"
#include "modules/Pelmira/forms/lmr_nsf_fields.h"

#include <QDate>

namespace pelmira {

namespace {

// The filing fee an application adds to what is owed.
constexpr double kFilingFee = 170.0;
// Half a cent. Sums of doubles that differ by less than this count as equal, so a rounding
// remainder does not open a period of its own.
constexpr double kCent = 0.005;

COleDateTime addDays(const COleDateTime& day, int days) { return day + COleDateTimeSpan(static_cast<double>(days)); }

QDate dateOf(const COleDateTime& day) { return {day.GetYear(), day.GetMonth(), day.GetDay()}; }

// Goes back by the day of the month less one: the 17th moves by 1 - 17 = -16 days to the 1st.
COleDateTime firstOf(const COleDateTime& day) { return COleDateTime::fromDate(dateOf(day).addDays(1 - day.GetDay())); }

int daysInMonth(const COleDateTime& day) { return dateOf(day).daysInMonth(); }

// A cleared period has empty texts, which count as 0 here without reaching the parser.
double number(const QString& text) { return text.isEmpty() ? 0 : CNumber::parseDouble(text); }

// A period is shown when it has a charged text.
struct Period {
    COleDateTime start;
    COleDateTime end;
    QString charged;
    QString paid;
    // allocate() hides a settled period by clearing its texts; its start and end stay set but are
    // then not printed.
    bool shown() const { return !charged.isEmpty(); }
    double c() const { return number(charged); }
    double p() const { return number(paid); }
};

}  // namespace

// Both tables get the same rows in the same order, because the balance queries join one with the
// other and compare their ids. Two tables are needed since MySQL cannot open a temporary table
// twice in one query. Charges are positive and payments negative, so "amount desc" puts a day's
// charge before the payment made on that day.
bool copyTenantLedger(DBPERM* session, int tenant, const COleDateTime& today)
{
    // The amounts as wide as the ledger's: a narrower column clips a large balance.
    for (const char* table : {"his_temp", "his_temp2"}) {
        // The name goes in as an identifier, since a quoted text value cannot stand for a table in
        // SQL.
        const ht::SqlFragment name = ht::sqlIdentifier(QString::fromLatin1(table));
        // Temporary tables live as long as the connection, so they may still hold the rows of an
        // earlier filling: hence "if not exists" and the DELETE before the INSERT. The chain stops
        // at the first statement that fails.
        if (!figuresStatement(session,
                              ht::sql("create temporary table if not exists ? (id int auto_increment primary "
                                      "key, amount decimal(12,2), `date` date, code int, notes tinytext)",
                                      name))
            || !figuresStatement(session, ht::sql("DELETE FROM ?", name))
            || !figuresStatement(session,
                                 ht::sql("INSERT INTO ? select NULL, amount, `date`, code, notes from "
                                         "tenanthistory, codes where tenantid = ? and codes.id = code and "
                                         "plusminus != 0 AND `date` <= ? order by `date` asc, amount desc",
                                         name, tenant, ht::date(today))))
            return false;
    }
    return true;
}

namespace {

// The day from which the tenant has been behind: after the last entry before
// which the balance (of the late-counting codes, or of all) was nothing or a
// credit; the first entry when it never was. Invalid without a ledger.
std::optional<COleDateTime> arrearsStart(DBPERM* session)
{
    // For each entry t1 this sums the entries before it (t2.id < t1.id) and keeps the newest t1
    // with a sum of 0 or less. With entries +1000, -1000, +1000 the balance before the third is 0,
    // so its date is the result. The first entry never comes out, as nothing precedes it.
    auto late =
        figuresQuery(session,
                     ht::sql(
                         "select round(sum(IF(c2.include_late != 0, t2.amount, 0)), 2) as balance, t1.`date`, t1.id, "
                         "round(sum(IF(c2.include_late = 0, t2.amount, 0)), 2) as other FROM (his_temp t1, his_temp2 "
                         "t2, codes c1, codes c2) where c1.id = t1.code and c2.id = t2.code and t1.id > t2.id group "
                         "by t1.id having balance <= 0 order by t1.id desc, t2.id desc limit 1"));
    auto all = figuresQuery(session,
                            ht::sql("select round(sum(t2.amount), 2) as balance, t1.`date`, t1.id FROM "
                                    "(his_temp t1, his_temp2 t2) where t1.id > t2.id group by t1.id having "
                                    "balance <= 0 order by t1.id desc, t2.id desc limit 1"));
    if (!late || !all)
        return std::nullopt;
    const CRow lateRow = late->GetNextRow();
    const CRow allRow = all->GetNextRow();
    // The later of the two days wins, but the day from the late-counting codes is looked at only
    // when the query over all codes found a row too.
    if (!allRow.IsEmpty()) {
        const COleDateTime allDay = ledgerDay(allRow("date"));
        if (!lateRow.IsEmpty() && ledgerDay(lateRow("date")) > allDay)
            return ledgerDay(lateRow("date"));
        return allDay;
    }
    // Reached when the balance over all codes was above zero before every entry but the first, or
    // when there are fewer than two entries.
    auto first = figuresQuery(session,
                              ht::sql("select '0' as balance, `date`, id from his_temp order by date asc limit 1"));
    if (!first)
        return std::nullopt;
    const CRow firstRow = first->GetNextRow();
    // An empty ledger gives an invalid date, not nullopt: nullopt stands for a failed statement
    // and would stop the form.
    return firstRow.IsEmpty() ? COleDateTime::fromDate(QDate()) : ledgerDay(firstRow("date"));
}

// The work of one filling. fill() runs the steps in a fixed order: lastMonth() sets m_m and,
// through earlier(), m_e; thisMonth() sets m_t; allocate() needs all three; the writing steps need
// its result, because shown() decides the row numbers. The session and the field map are borrowed
// and must outlive the object.
class Arrears {
public:
    // Members are initialised in the order of their declaration, so m_lastMonthEnd must stay
    // declared before m_lastMonthStart, which is worked out from it. A first of month of 1 March
    // 2023 gives 28 February and then 1 February.
    Arrears(DBPERM* session, const QString& formName, FieldMap& fields, const COleDateTime& today,
            const COleDateTime& firstOfMonth)
        : m_session(session), m_form(formName), m_prefix(arrearsPrefix(formName)), m_fields(fields), m_today(today),
          m_first(firstOfMonth), m_lastMonthEnd(addDays(firstOfMonth, -1)), m_lastMonthStart(firstOf(m_lastMonthEnd))
    {
    }

    bool fill(const CRow& tenancy, double oldRent);

private:
    // The first value put under a name stays, also between the steps of this class, so the order
    // of the calls decides which one is printed.
    void put(const QString& name, const QString& value) { m_fields.try_emplace(name, value); }
    void putPrefixed(const char* tail, const QString& value) { put(m_prefix + QLatin1String(tail), value); }
    bool lastMonth(const std::optional<COleDateTime>& start);
    bool earlier(double remaining, const COleDateTime& start);
    bool nsfTotal();
    bool thisMonth();
    void allocate();
    void addPeriodFields();
    bool addTotals(const CRow& tenancy);
    // Decides whether the totals with fees are added; the other forms stop after the plain total
    // owing.
    bool isApplication() const
    {
        return m_form == QLatin1String("L1") || m_form == QLatin1String("L9") || m_form == QLatin1String("L2");
    }

    DBPERM* m_session;
    QString m_form;
    QString m_prefix;
    FieldMap& m_fields;
    COleDateTime m_today;
    COleDateTime m_first;           // the first of this month
    COleDateTime m_lastMonthEnd;    // the last day of last month
    COleDateTime m_lastMonthStart;  // the first of last month
    Period m_e;                     // older arrears
    Period m_m;                     // last month
    Period m_t;                     // this month
};

bool Arrears::fill(const CRow& tenancy, double oldRent)
{
    // Twelve monthly rents spread over 365 days, in leap years too: a rent of 1000 gives 12000 /
    // 365, about 32.88 a day.
    put(QStringLiteral("daily_compensation"), amountText(oldRent * 12 / 365));
    putPrefixed("_LastDateRentOwn", formDate(m_today));
    putPrefixed("_Choice_Arrear", QStringLiteral("1"));
    const int grace = CNumber::parseInt(m_session->options.value(QStringLiteral("eviction_grace_days")));
    const COleDateTime termination = addDays(m_today, grace);
    put(QStringLiteral("b12c96nftermination_date"), formDate(termination));
    put(QStringLiteral("b12c96nftermination_date_g"), formDate(termination));
    // A further month's rent counts when the termination date falls in another month than today.
    // With 14 days of grace, 20 March leads to 3 April and the rent is put; 5 March leads to 19
    // March and 0 is put.
    put(QStringLiteral("rent_owed_period"),
        termination.GetMonth() != m_today.GetMonth() ? amountText(oldRent) : amountText(0));
    if (!copyTenantLedger(m_session, tenancy("TenantID").intVal(), m_today))
        return false;
    const std::optional<COleDateTime> start = arrearsStart(m_session);
    // The steps stop at the first failure. An invalid start date from an empty ledger passes this
    // test; a missing one does not.
    if (!start || !lastMonth(start) || !nsfTotal() || !thisMonth())
        return false;
    allocate();
    addPeriodFields();
    return addTotals(tenancy);
}

// Last month's charges and payments; what was owed before it is taken from
// its payments first, a credit counting as paid.
bool Arrears::lastMonth(const std::optional<COleDateTime>& start)
{
    const ht::SqlDate first = ht::date(m_first);
    // charge1 and paid1 cover last month and are positive, as PlusMinus turns the sign of
    // payments; balance is the signed sum of everything late-counting before this month. Codes
    // whose chargelist entry has onincrease = 0 are left out.
    auto sums = figuresQuery(
        m_session,
        ht::sql("select sum(if((t.code = 4 or include_late = 1) and t.`date` >= (? - INTERVAL 1 MONTH), t.Amount * "
                "PlusMinus, 0)) as charge1, sum(if((t.code = 1 or t.code = 3 or include_late = -1) and t.code != 7 "
                "and t.`date` >= (? - INTERVAL 1 MONTH), t.Amount * PlusMinus, 0)) as paid1, sum(if(include_late = "
                "1 or include_late = -1, t.amount, 0)) as balance from (his_temp as t, codes) where t.`date` < ? and "
                "codes.id = t.code and (codes.ledger_id not in (select id FROM chargelist where onincrease = 0))",
                first, first, first));
    if (!sums)
        return false;
    const CRow row = sums->GetNextRow();
    const double charged = row.IsEmpty() ? 0 : row("charge1").doubleVal();
    double paid = row.IsEmpty() ? 0 : row("paid1").doubleVal();
    const double balance = row.IsEmpty() ? 0 : row("balance").doubleVal();
    // Taking last month's own movement out of the balance leaves what was owed before it. With a
    // balance of 900, charges of 1000 and payments of 600 this is 900 - 400 = 500.
    double owedBefore = balance - (charged - paid);
    // A credit from before last month is negative here, so subtracting it raises the payments: 600
    // paid and a credit of 100 become 700.
    if (owedBefore <= kCent) {
        paid -= owedBefore;
        owedBefore = 0;
    }
    // The payments cover the older debt: 600 paid against 500 leaves 100 for last month, and last
    // month then owes the full 900.
    if (paid - owedBefore >= -kCent) {
        paid -= owedBefore;
        owedBefore = 0;
    }
    const double remaining = owedBefore - paid;
    m_m = {m_lastMonthStart, m_lastMonthEnd, amountText(charged), amountText(paid)};
    if (remaining <= kCent)
        return true;
    // The older debt has used up last month's payments. With 600 paid against 1500, last month
    // shows 0 paid and 900 goes on to the older period.
    m_m.paid = amountText(0);
    // fill() has already checked that start holds a value.
    return earlier(remaining, start.value());
}

// The older arrears: from the month after which the rent charged before last
// month exceeds what is still owed.
bool Arrears::earlier(double remaining, const COleDateTime& start)
{
    const ht::SqlDate first = ht::date(m_first);
    // For each entry t1 before last month this sums the charges behind it, also before last month,
    // and takes the newest t1 whose sum exceeds the debt. Take May as this month, charges of 1000
    // on the first of January, February and March, and 900 still owed: the charge of March alone
    // exceeds 900, so t1 lies in February and the period starts on 1 February.
    auto from = figuresQuery(
        m_session,
        ht::sql("select sum(if(include_late = 1, t2.Amount, 0)) as charge, t1.`date`, t1.id FROM (his_temp "
                "t1, his_temp2 t2, codes c) where c.id = t2.code and t1.id < t2.id and t1.`date` < ? - "
                "interval 1 month and t2.`date` < ? - INTERVAL 1 MONTH group by t1.id having charge > ? "
                "order by t1.id desc, t2.id desc limit 1",
                first, first, ht::money(remaining)));
    if (!from)
        return false;
    const CRow row = from->GetNextRow();
    if (!row.IsEmpty()) {
        m_e.start = firstOf(ledgerDay(row("date")));
        m_e.end = addDays(m_lastMonthStart, -1);
    } else {
        // No entry has enough charges behind it, as when the older ledger holds a single charge,
        // so the period starts on the day the tenant fell behind.
        m_e.start = start;
        m_e.end = addDays(start, daysInMonth(m_first) - 1);
    }
    auto charges =
        figuresQuery(m_session,
                     ht::sql("select sum(if(include_late = 1, t1.amount, 0)) as charge FROM his_temp t1, codes c WHERE "
                             "t1.`date` >= ? AND t1.`date` < ? - INTERVAL 1 MONTH and c.id = code",
                             ht::date(m_e.start), first));
    if (!charges)
        return false;
    const CRow charged = charges->GetNextRow();
    if (!charged.IsEmpty()) {
        m_e.charged = charged("charge").str();
        // Paid is derived, not summed from the ledger, so that the period owes exactly the
        // remaining debt: 2000 charged with 900 remaining shows 1100 paid.
        m_e.paid = amountText(number(m_e.charged) - remaining);
    }
    return true;
}

bool Arrears::nsfTotal()
{
    auto nsf = figuresQuery(m_session,
                            ht::sql("select sum(if(t.code = 5, PlusMinus * t.Amount, 0)) as nsfcharge from "
                                    "(his_temp as t, codes) where t.`date` >= ? and codes.id = t.code",
                                    ht::date(m_lastMonthStart)));
    if (!nsf)
        return false;
    const CRow row = nsf->GetNextRow();
    // Adding 0.0 turns a negative zero into a plain one, which keeps a minus sign off an empty
    // total.
    if (!row.IsEmpty())
        put(QStringLiteral("total_NSF"), CNumber::toString(row("nsfcharge").doubleVal() + 0.0, 0));
    return true;
}

bool Arrears::thisMonth()
{
    // Payments are negative in the copy, hence the factor -1: entries of -400 and -100 give 500
    // paid. The result can be negative when positive entries under the payment codes outweigh the
    // payments; allocate() deals with that.
    auto sums = figuresQuery(
        m_session,
        ht::sql("select sum(if(t.code = 4 or include_late = 1, t.Amount, 0)) as charge, sum(if((t.code = 1 or t.code "
                "= 3 or include_late = -1), t.Amount, 0)) * -1 as paid, sum(if(t.code = 7, t.Amount, 0)) as nsf from "
                "(his_temp as t, codes) where t.`date` >= ? and codes.id = t.code and (codes.ledger_id not in (select "
                "id FROM chargelist where onincrease = 0))",
                ht::date(m_first)));
    if (!sums)
        return false;
    const CRow row = sums->GetNextRow();
    m_t = {m_first, addDays(m_first, daysInMonth(m_first) - 1),
           amountText(row.IsEmpty() ? 0 : row("charge").doubleVal()),
           amountText(row.IsEmpty() ? 0 : row("paid").doubleVal())};
    return true;
}

// Payments beyond a period's charges move to the period that still owes.
void Arrears::allocate()
{
    // Each step moves an amount from one period to another, so the total owing stays the same.
    // Example: older 2000 charged and 1100 paid, last month 1000 and 0, this month 1000 and 1200.
    // The 1200 goes to the older period (2300 paid), its excess of 300 to last month, and the
    // total owing is 1700 before and after.
    if (m_t.p() < 0) {
        m_m.paid = amountText(m_m.p() + m_t.p());
        m_t.paid = amountText(0);
    }
    // The whole payment moves, even when the older period owes less; the excess is passed on
    // further down, so this step must come before those that look for overpaid periods.
    if (m_t.p() > kCent && m_e.c() - m_e.p() > kCent) {
        m_e.paid = amountText(m_e.p() + m_t.p());
        m_t.paid = amountText(0);
    }
    if (m_t.p() > kCent && m_m.c() - m_m.p() > kCent) {
        m_m.paid = amountText(m_m.p() + m_t.p());
        m_t.paid = amountText(0);
    }
    if (m_t.c() - m_t.p() < -kCent) {
        m_m.paid = amountText(m_m.p() + (m_t.p() - m_t.c()));
        m_t.paid = m_t.charged;
    }
    if (m_e.c() - m_e.p() < -kCent) {
        m_m.paid = amountText(m_m.p() + (m_e.p() - m_e.c()));
        m_e.paid = m_e.charged;
    }
    // This month is the last stop: what last month cannot take ends up here and may leave this
    // month with a credit.
    if (m_m.c() - m_m.p() < -kCent) {
        m_t.paid = amountText(m_t.p() + (m_m.p() - m_m.c()));
        m_m.paid = m_m.charged;
    }
    for (Period* settled : {&m_m, &m_e}) {
        // The texts are compared, not the numbers. Overpaid periods were given their charged text
        // as paid above, so they match here. This month is not in the loop and is printed even
        // when settled.
        if (settled->charged == settled->paid) {
            settled->charged.clear();
            settled->paid.clear();
        }
    }
}

void Arrears::addPeriodFields()
{
    const QString full = QStringLiteral("%d/%m/%Y");
    // The L4's boxes for this month take two-digit years.
    const QString thisMonthFormat = m_form == QLatin1String("L4") ? QStringLiteral("%d/%m/%y") : full;
    // Writes a period twice, under the form's own prefix and under "b12c96nml1". The caller's date
    // format applies to the form's own boxes; the second set has four-digit years on every form.
    const auto row = [&](const Period& period, const char* suffix, const QString& format) {
        for (const QString& head : {m_prefix, QStringLiteral("b12c96nml1")}) {
            const QString name = head + QLatin1String(suffix);
            const QString& dates = head == m_prefix ? format : full;
            put(name + QLatin1String("_start"), period.start.Format(dates));
            put(name + QLatin1String("_end"), period.end.Format(dates));
            put(name + QLatin1String("_charged"), period.charged);
            put(name + QLatin1String("_paid"), period.paid);
        }
    };
    // The rows run from the oldest period to the newest, so the number of this month depends on
    // what stands before it: with both earlier periods shown it is row 3, with last month alone
    // row 2, otherwise row 1.
    row(m_t, m_e.shown() ? "_a3" : m_m.shown() ? "_a2" : "_a1", thisMonthFormat);
    if (m_m.shown())
        row(m_m, m_e.shown() ? "_a2" : "_a1", full);
    if (m_e.shown())
        row(m_e, "_a1", full);
    put(QStringLiteral("owing_this_month_beg"), m_first.Format(thisMonthFormat));
    const QString month = QStringLiteral("%B");
    // The oldest shown period gives the first month: older arrears from January with March as this
    // month print "January to March"; without an earlier period it is just "March".
    const Period* earliest = m_e.shown() ? &m_e : m_m.shown() ? &m_m : nullptr;
    put(QStringLiteral("months_owing_str"),
        earliest ? earliest->start.Format(month) + QLatin1String(" to ") + m_first.Format(month)
                 : m_first.Format(month));
}

bool Arrears::addTotals(const CRow& tenancy)
{
    double total = 0;
    // Hidden periods are settled and would add nothing. The total is negative when the tenant is
    // in credit.
    for (const Period* period : {&m_e, &m_m, &m_t})
        if (period->shown())
            total += period->c() - period->p();
    const QString owing = amountText(total);
    for (const QString& name :
         {QStringLiteral("b12c96nfamount_owing"), QStringLiteral("b12c96nml1_total_rent_owing"),
          m_prefix + QLatin1String("_total_rent_owing"), m_prefix + QLatin1String("_total_rent_owed"),
          m_prefix + QLatin1String("_rent_owned"), QStringLiteral("b12c96nftotal_rent_owed_g")})
        put(name, owing);
    if (!isApplication())
        return true;
    put(QStringLiteral("rent_owing"), owing);
    putPrefixed("_renttotal", owing);
    // Must run before the NSF total is read from the map below.
    if (!AddLmrFields(m_session, m_lastMonthStart, m_lastMonthEnd, tenancy, m_fields, m_prefix))
        return false;
    // Without an NSF total in the map this adds the name with an empty text, which counts as 0. A
    // rent total of 1700 with NSF charges of 40 then gives 1700 + 40 + 170 = 1910.
    const auto nsf = m_fields.try_emplace(m_prefix + QLatin1String("_nsf_total")).first;
    const QString withFees = shortAmountText(total + number(nsf->second) + kFilingFee);
    for (const char* tail : {"totalown", "_totalown", "_rentOwn", "_ttl_owned"})
        putPrefixed(tail, withFees);
    return true;
}

}  // namespace

QString arrearsPrefix(const QString& formName)
{
    if (formName == QLatin1String("N4"))
        return QStringLiteral("b12c96nfn4");
    // Just the second character of the name is used, so every name but "N4" gets a prefix of the
    // "l" family.
    return QLatin1String("b12c96nfl") + formName.mid(1, 1);
}

bool addFormArrears(DBPERM* session, const CRow& tenancy, const QString& formName, const COleDateTime& today,
                    double oldRent, FieldMap& fields)
{
    // Only the notices of non-payment (-1) and the applications (-3) claim arrears.
    const int type = tenancy("legal_type").intVal();
    if (type != -1 && type != -3)
        return true;
    return FillArrearsFields(session, formName, fields, tenancy, today, firstOf(today), oldRent);
}

QString arrearsFailureText()
{
    return QStringLiteral("The rent owing could not be worked out from the tenant's ledger, so the form was not made.");
}

bool FillArrearsFields(DBPERM* session, const QString& formName, FieldMap& fields, const CRow& tenancy,
                       const COleDateTime& today, const COleDateTime& firstOfMonth, double oldRent)
{
    // firstOfMonth alone separates this month from last month; today limits the ledger copy and
    // sets the termination date.
    return Arrears(session, formName, fields, today, firstOfMonth).fill(tenancy, oldRent);
}

}  // namespace pelmira
