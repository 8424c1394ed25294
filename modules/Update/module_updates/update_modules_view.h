#pragma once
// "Update Modules": every module the update service offers, with its
// published and installed versions; the outdated ones come ticked. The
// ticked modules are installed one at a time, each on a worker of its own,
// and the list is read again at the end so that the numbers show the result.
// Closing the view ends the run: the download under way stops and no
// installer starts after the view has gone.

#include "controls/worker_thread.h"
#include "core/update/module_version.h"
#include "platform/view_interface.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class CGridCtrl;
class CWndHyperlink;
class QLabel;
class QPushButton;

namespace update {
struct ModuleList;
}

class CUpdateModulesView : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    explicit CUpdateModulesView(QWidget* parent = nullptr);

    // The first session hint fills the list.
    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    // Reads the service's list again, at once (not the frame's list pane, which this view leaves alone).
    void FillList();
    using ht::ViewInterface::FillList;
    void OnSelectAll();
    void OnSelectNone();
    void OnUpdateSelected();

    // An update run is under way.
    bool busy() const { return m_worker.running(); }
    const std::vector<ModuleVersion>& modules() const { return m_modules; }

    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    CGridCtrl* grid;
    QPushButton* updateButton;
    QLabel* status;

private:
    void showList(const update::ModuleList& list);
    void updateNextChecked();
    void tickAll(bool ticked);

    std::vector<ModuleVersion> m_modules;
    int m_currentRow = 0;      // the row being updated; 0 at rest
    QStringList m_notUpdated;  // of the run under way
    bool m_filled = false;
    ht::WorkerThread m_worker{this};
};

struct ViewClass;
namespace update {
extern const ViewClass kUpdateModulesView;
}
