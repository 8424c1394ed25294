#pragma once
// The company a report speaks for, as its parameter dataset names it: the
// first company of the report's company list, or the session's current one
// when the list names every company; its name, and its fiscal year that holds
// `today` (the year from its first active period on, a calendar year for a
// company without periods), the period the statements open with.

#include <QDate>
#include <QString>

class DBPERM;

namespace ht::reports {

struct ReportCompany {
    QString name;
    QDate yearStart;
    QDate yearEnd;
};

ReportCompany reportCompany(DBPERM& session, const QString& companyList, const QDate& today);

}  // namespace ht::reports
