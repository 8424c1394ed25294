#pragma once
// A current tenant's move-out as the current-tenant page carries it out after
// "Move Out": the share of the last month's rent deposit (LMR) credited
// against the last, partly occupied month, interest on it, the postings or
// scheduled transfers with their to-do items, and the release of the unit,
// the parking spots and the tenancy, at once or as one scheduled move-out
// whose deletion also deletes its to-do items. All of it is one transaction;
// the letter is printed once it has committed.

#include "platform/ole_date_time.h"

#include <QString>

class DBPERM;
class QWidget;

namespace mirolda {

// What the move-out dialog leaves behind.
struct MoveOutChoice {
    COleDateTime moveOut;
    bool now = false;
    int letter = 0;  // a Notes id when above 0
    bool addInterest = false;
    int action = 2;  // 0 credit, 1 cheque, 2 nothing
    COleDateTime credit;
};

// The credit of the last month: the deposit held (L), the monthly total (M),
// the days occupied from the credit date to the move-out (n, both counted),
// the days of the move-out month (D), the prorated month (P) and the credit (K).
struct LmrCredit {
    double held = 0.0;
    double monthly = 0.0;
    int days = 0;
    int daysInMonth = 0;
    double prorated = 0.0;
    double credit = 0.0;
};

// The credit never exceeds the deposit; a prorated month of 0 credits all of it.
LmrCredit lastMonthCredit(double held, double monthly, const COleDateTime& moveOut, const COleDateTime& credit);

class MoveOutSettlement {
public:
    MoveOutSettlement(DBPERM& session, QWidget* parent) : m_session(session), m_parent(parent) {}

    // Settles the move-out of the tenant of `unit`; the texts name the unit and
    // property in the to-do items. False when nothing was written: no tenant
    // (silently), a module that could not be bound (told by the loader), or a
    // failed statement (told here).
    bool settle(const MoveOutChoice& choice, int property, int unit, const QString& unitText,
                const QString& propertyText);

    // After settle: the tenant found for the unit (0 none).
    int tenant() const { return m_tenant; }

private:
    DBPERM& m_session;
    QWidget* m_parent;
    int m_tenant = 0;
};

}  // namespace mirolda
