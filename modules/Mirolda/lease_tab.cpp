/*
 * Shows the lease dates of a tenant row and turns them back into assignments for that row. A date
 * field cannot be blank, so the two tick boxes carry whether a date exists: loading sets them from
 * the stored values, and writing consults them before it reads a date. The enabled state of the
 * fields follows the ticks and is refreshed after each load and each click.
 */
#include "modules/Mirolda/lease_tab.h"

#include "core/db/row.h"
#include "core/records/sql_values.h"
#include "platform/ole_date_time.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

namespace {

QDateEdit* leaseDateEdit(const char* name, QWidget* parent)
{
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    return edit;
}

// A stored date, or an invalid QDate for NULL or the zero date.
QDate leaseStoredDate(const CValue& value)
{
    if (value.isNull())
        return QDate();
    // The first ten characters are the date part, as in 2024-03-01 of 2024-03-01 00:00:00;
    // 0000-00-00 has no valid month and parses to an invalid date.
    return QDate::fromString(value.str().left(10), Qt::ISODate);
}

COleDateTime leaseOleDate(const QDate& day) { return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0); }

}  // namespace

CLeaseTab::CLeaseTab(DBPERM* db, QWidget* parent) : QWidget(parent), session(db)
{
    setObjectName(QStringLiteral("leaseTab"));
    auto* layout = new QGridLayout(this);
    m_lease = new QCheckBox(QStringLiteral("Lease"), this);
    m_lease->setObjectName(QStringLiteral("lease"));
    m_started = new QCheckBox(QStringLiteral("Started"), this);
    m_started->setObjectName(QStringLiteral("started"));
    m_start = leaseDateEdit("leaseStart", this);
    m_expire = leaseDateEdit("leaseExpire", this);
    layout->addWidget(m_lease, 0, 0, 1, 2);
    layout->addWidget(m_started, 1, 0);
    layout->addWidget(m_start, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Expires On"), this), 2, 0);
    layout->addWidget(m_expire, 2, 1);
    layout->setRowStretch(3, 1);
    // clicked comes only from the user, not from setChecked, so loading a row must call
    // EnableLeaseDates itself.
    connect(m_lease, &QCheckBox::clicked, this, &CLeaseTab::EnableLeaseDates);
    connect(m_started, &QCheckBox::clicked, this, &CLeaseTab::EnableLeaseDates);
    EnableLeaseDates();
}

bool CLeaseTab::MakeFromRow(const CRow& row)
{
    const QDate expire = row.IsEmpty() ? QDate() : leaseStoredDate(row("LeaseExpire"));
    const QDate start = row.IsEmpty() ? QDate() : leaseStoredDate(row("LeaseStart"));
    // The expiry date alone decides whether Lease is ticked.
    m_lease->setChecked(expire.isValid());
    m_expire->setDate(expire.isValid() ? expire : QDate::currentDate());
    m_started->setChecked(start.isValid());
    m_start->setDate(start.isValid() ? start : QDate::currentDate());
    EnableLeaseDates();
    return true;
}

// The fragment begins with a comma because it continues a SET list that already has an assignment.
// A lease without a start gives the expiry date and LeaseStart = NULL.
ht::SqlFragment CLeaseTab::GetWriteData() const
{
    if (!m_lease->isChecked())
        return ht::trustedSql(", LeaseExpire = NULL, LeaseStart = NULL");
    return ht::trustedSql(", LeaseExpire = ") + ht::sqlDate(leaseOleDate(m_expire->date()))
        + ht::trustedSql(", LeaseStart = ")
        + (m_started->isChecked() ? ht::sqlDate(leaseOleDate(m_start->date())) : ht::trustedSql("NULL"));
}

void CLeaseTab::EnableLeaseDates()
{
    const bool lease = m_lease->isChecked();
    m_expire->setEnabled(lease);
    m_started->setEnabled(lease);
    m_start->setEnabled(lease && m_started->isChecked());
}
