#pragma once
// The header of one general journal entry (table generalledger): item number,
// date, memo, property, unit, company and accounting month. Its debit and
// credit lines are ledger lines of record type 4 keyed by its ID, written by
// the journal page. Switched to recurring, the same record is a journal
// template (table generalledger_recur, lines in ExtraExpenseEntry) with one
// scheduled item in futureitems, linked through futureitems_generalledger,
// that copies it into a real entry whenever it falls due.

#include "core/accounting/company.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

// Made by its pages and lists, never by class name: no run-time class of its own.
class general_journal : public CDBItem {
    HT_RECORD_OWN_MAP_CONSTRUCTOR(general_journal, "generalledger")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults, fresh property, unit and company, real
    // (not recurring); then company, date and ID from the restrictions that
    // hold them.
    void reset() override;
    // Also the recurring flag and the recurrence text: a template saved again keeps its rule.
    void Copy(const CDBItem* other) override;

    // Proposes the next item number of the company (of all companies for
    // company 0). Saved unchanged, the proposal is checked under the number
    // lock: one that another client has saved meanwhile becomes the next free
    // number. False only without a session.
    bool GetNextSequence();
    // Reads the company of the stored entry.
    bool GetCompany();
    // Real entry or template: sets the table the record lives in.
    bool SetRecur(bool isRecurring, const QString& recurrenceText);
    // The accounting month the header is written with. A period chosen for
    // the entry (a month's first day, or a month already moved on) is kept,
    // and moved to the first of the next month when it lies in the date's
    // month and the date is after the "end_of_month" day. Without one (no
    // period, or the date itself), the date by the end-of-month rule.
    COleDateTime postedPeriod() const;

    QString memo;
    QString itemnumber;
    COleDateTime date;
    COleDateTime period;  // read; written as postedPeriod()
    BUILDING building;    // only the IDs of these three are used
    APT unit;
    COMPANY company;
    QString recurrence;  // the scheduled item's recurrence, passed through unread
    bool recurring = false;

protected:
    // The company's entries within seven days of the date, or the entry itself, by date.
    ht::SqlFragment GetRestrictionsString() override;
    ht::SqlFragment GetSelectString() override;
    // The bound columns, and the name from a "Name" column (empty, as the
    // select delivers none).
    bool MakeFromRow(CRow& row) override;
    // Checks a proposed item number under the number lock.
    bool BeforeSave() override;
    // A template keeps its scheduled item and its link; false when a
    // statement failed.
    bool AfterSave(bool isNew) override;
    // A real entry is archived with its lines, which are deleted; a template
    // goes with its lines, its scheduled item and the link. False when a
    // statement failed.
    bool DeleteItem() override;

private:
    QString m_proposedNumber;
};
