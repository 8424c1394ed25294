#pragma once
// The report chooser: the frame's list pane offers the report types, the
// grid lists the reports of the chosen type that the user may see, and "Go"
// opens the chosen one in the viewer. The last type, and per type the last
// report, are remembered in the settings store.

#include "platform/view_interface.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class CGridCtrl;
class QCheckBox;
class QPushButton;

namespace gridkit {
struct GridNotify;
}

class CReportParent : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    // The types the list pane offers, in its order, with their numbers.
    struct ReportType {
        const char* name;
        int number;
    };
    static const std::vector<ReportType>& reportTypes();
    // The colour of the selected row `row`; every other row is white.
    static QColor selectedRowColour(int row);

    explicit CReportParent(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    // Lists the reports of type `type` (> 0), of the remembered type (< 0) or of every type (0).
    void FillGrid(int type);
    void SelectRow(int row);
    // Opens the selected report in the viewer.
    void OnGo();

    int reportId() const { return m_reportId; }
    QString typeText() const { return m_typeText; }

    CGridCtrl* grid;
    QCheckBox* inactiveCheck;
    QPushButton* goButton;

private:
    void onGridNotify(gridkit::GridNotify& notify, qintptr* result);

    DBPERM* m_db = nullptr;
    int m_reportId = 0;
    QString m_typeText;
    int m_selectedRow = -1;
    bool m_selecting = false;
    // While the pane is filled or rebuilt, its selection is not the user's choice.
    bool m_paneBusy = false;
};

namespace reports {
extern const ViewClass kReportParentView;
}
