#pragma once
// The upgrade wizard to integrated accounting: four pages one after another
// beside the list of steps, Back and Next (Finish on the last page). Finish
// asks before the scripts replace any table, and congratulates only when every
// step went through.

#include "modules/Onvarda/schema_step_runner.h"
#include "platform/dialog.h"

#include <QFont>
#include <vector>

class CWizardPage;
class DBPERM;
class QLabel;
class QPushButton;
class QStackedLayout;

class CUpgradeParent : public ht::Dialog {
    Q_OBJECT

public:
    CUpgradeParent(DBPERM* session, QWidget* parent, QString scriptsFolder = ht::onvarda::defaultScriptsFolder());

    // Colours of the step labels: the current one, and every other.
    static QColor currentStepColor() { return QColor(0x80, 0x00, 0xFF); }
    static QColor stepColor() { return QColor(0x00, 0x00, 0x80); }

    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; }
    CWizardPage* page(int index) const { return m_pages.at(size_t(index)); }
    // 0 "Introduction" to 3 "Finish"; 4 and 5 are hidden.
    QLabel* stepLabel(int index) const { return m_steps.at(size_t(index)); }
    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }

    void OnWizardBack();
    void OnWizardNext();

private:
    void showPage(int index);
    void Finish();

    DBPERM* m_session;
    QString m_scriptsFolder;
    std::vector<CWizardPage*> m_pages;
    std::vector<QLabel*> m_steps;
    QStackedLayout* m_stack;
    QPushButton* m_back;
    QPushButton* m_next;
    int m_current = -1;
    QFont m_boldFont;
    QFont m_oldFont;
};

namespace ht::onvarda {

// Shows the wizard modally, unless integrated accounting is on already (the
// user is told so).
void runUpgradeWizard(DBPERM& session, QWidget* parent);

}  // namespace ht::onvarda
