#pragma once
// "Print and Submit T4s": the slips saved for a company and tax year turned
// into the agency's T4 file, then the paper forms of the same slips, printed
// through the PDF view; a slip is marked as submitted once its employee page's
// print started.

#include "modules/Payroll/t4/paper_t4_templates.h"
#include "modules/Payroll/t4/t4_records.h"

#include <QList>
#include <QString>

class DBPERM;
class QWidget;

namespace payroll {

// Which saved slips are listed.
struct T4SlipChoice {
    int companyId = -1;
    int propertyId = -1;  // 0 or less: every property of the company
    int year = 0;
    bool withSubmitted = false;
};

// The saved slips, each with its province's short form, in the server's order.
QList<T4SLIP> loadT4Slips(DBPERM& session, const T4SlipChoice& choice);

// Opens "Print and Submit T4s" over `parent` on the slips saved for the
// company, year and property (-1: every property of the company), on the
// caller's session. True when a run went through: its file written, every
// page handed over and its slips marked.
bool printAndSubmitT4s(DBPERM& session, QWidget* parent, int companyId, int year, int propertyId);

class T4SubmitRun {
public:
    // Messages and the file chooser are shown over `parent`.
    T4SubmitRun(DBPERM& session, QWidget* parent);

    // Writes the file of `slips` (the checked ones, in list order) where the
    // user chooses, then prints each employee page and, with `employerPages`,
    // the employer pages through the viewer. Nothing is printed or marked when
    // the file is not written. False when the file was not written or a page's
    // print or a mark did not go through (each told): the pages after it are
    // neither printed nor marked.
    bool run(const T4SlipChoice& choice, const QList<T4SLIP>& slips, const T4SUMMARY& employer, bool employerPages);

    // The employees whose slips this run marked.
    const QList<int>& marked() const { return m_marked; }

private:
    bool employeePages(const T4SlipChoice& choice, const QList<T4SLIP>& slips, const T4SUMMARY& employer,
                       const T4Template& form);
    bool employerPagesOf(const QList<T4SLIP>& slips, const T4SUMMARY& employer, const T4Template& form);
    // The page of `first` and `second` printed through the viewer after `prompt` was shown; true once its
    // print started.
    bool showPage(const T4SLIP& first, const T4SLIP* second, const T4SUMMARY& employer, const QString& form,
                  const QString& prompt);
    bool mark(const T4SlipChoice& choice, const T4SLIP& slip);
    void tell(const QString& text);

    DBPERM& m_db;
    QWidget* m_parent;
    QList<int> m_marked;
};

}  // namespace payroll
