#pragma once
// The jobs of the current accounting company, picked in the frame's list
// pane: name, supervisor, dates, property and unit, projected expenses and
// revenue, whether the job is active, its place under a parent job (stored
// by name: Renovation::Kitchen) and its current balance. The view follows
// the frame's company.

#include "controls/db_cbox.h"
#include "core/accounting/job.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class CParsedEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ht {
class DateEdit;
}

class CJobsDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CJobsDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void FillFields();
    void OnPropertyChanged();
    void OnSave();
    void OnDelete();
    // A copy of every job the list pane lists, by id.
    const std::map<int, JOBS>& listedJobs() const { return m_listed; }

    CDBCBox<JOBS>* jobBox;  // hidden: the job being edited, picked through the list pane
    QLineEdit* nameEdit;
    QLineEdit* supervisorEdit;
    ht::DateEdit* startEdit;
    ht::DateEdit* endEdit;
    CParsedEdit* completeEdit;
    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    CParsedEdit* expensesEdit;
    CParsedEdit* revenueEdit;
    QCheckBox* childCheck;
    CDBCBox<JOBS>* parentBox;
    QLineEdit* descriptionEdit;
    QLabel* balanceLabel;
    QCheckBox* activeCheck;
    QPushButton* saveButton;
    QPushButton* deleteButton;

private:
    void enableFields(bool on);
    void askForListPane();
    void reloadJobs();

    DBPERM* m_db = nullptr;
    std::map<QString, QString> m_restrictions;
    int m_jobToSelect = 0;
    std::map<int, JOBS> m_listed;
};
