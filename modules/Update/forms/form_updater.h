#pragma once
// Brings the provincial legal-form templates up to date from the update
// service: each province folder named by the service's list is listed by FTP,
// each form newer than the day the database last received it is downloaded,
// checked against its signature and written into LegalForms and the template
// cache together, one transaction per form.

#include "core/update/update_check.h"

#include <QStringList>

#include <vector>

class DBPERM;
class QWidget;

namespace ht::update {

class UpdateSource;

class CFormUpdater {
public:
    // A form larger than this is not taken.
    static constexpr qint64 kMaxFormBytes = 4'000'000;

    // `window`: where the run's notices and problems are told; null tells nothing.
    CFormUpdater(DBPERM& session, QWidget* window, UpdateSource& source);

    // Lists the forms of every province and marks those newer than the
    // database's. A failed request is told, time-outs and resets aside, and
    // ends the listing; what was found so far stays. False, with nothing told,
    // when the service was not reached: no connection was made for its
    // province list.
    bool GetNewForms();
    // Downloads and writes the marked forms; each one written is unmarked and
    // counted. Tells the count when any was written.
    void WriteForms();

    std::vector<CHECK> items;

    int written() const { return m_written; }
    // What was skipped or went wrong, each named; told when there is a window.
    const QStringList& problems() const { return m_problems; }

    // The province id of a province folder, 0 for a folder without one.
    static int provinceId(const QString& folder);
    // The notice of a run that wrote `count` forms.
    static QString writtenText(int count);

private:
    bool checkProvince(const QString& province, int id);
    bool writeForm(CHECK& item, int id);

    DBPERM& m_session;
    QWidget* m_window;
    UpdateSource& m_source;
    int m_written = 0;
    QStringList m_problems;
    qsizetype m_told = 0;  // problems told so far
};

}  // namespace ht::update
