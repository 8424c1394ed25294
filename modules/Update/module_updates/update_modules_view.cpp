/*
 * Shows the service's modules in a grid with a tick box in each module's row and installs the
 * ticked ones one after another. OnUpdateSelected starts the run, and updateNextChecked gives the
 * next ticked row to the worker and returns; the worker's completion calls it again, so the run is
 * a chain of callbacks and not a loop. m_currentRow carries the position from one call to the
 * next, so the rows must stay in place until the run ends. Once no ticked row is left, the list is
 * fetched again and the grid rebuilt from it.
 */
#include "modules/Update/module_updates/update_modules_view.h"

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "modules/Update/module_updates/module_installer.h"
#include "modules/Update/module_updates/module_list.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace update {
const ViewClass kUpdateModulesView{"CUpdateModulesView",
                                   [](QWidget* parent) -> QWidget* { return new CUpdateModulesView(parent); }};
}  // namespace update

CUpdateModulesView::CUpdateModulesView(QWidget* parent)
    : QWidget(parent), selectAllLink(new CWndHyperlink(this)), selectNoneLink(new CWndHyperlink(this)),
      grid(new CGridCtrl(this)), updateButton(new QPushButton(tr("Update Selected"), this)), status(new QLabel(this))
{
    setObjectName(QStringLiteral("CUpdateModulesView"));
    selectAllLink->setText(tr("Select All"));
    selectNoneLink->setText(tr("Select None"));
    grid->setObjectName(QStringLiteral("moduleGrid"));
    grid->Attach();
    grid->SetEditable(false);
    grid->SetListMode(true);
    grid->SetRowCount(0);
    grid->SetColumnCount(0);
    for (const QString& heading : {tr("Name"), tr("Latest Version"), tr("Current Version")})
        grid->InsertColumn(heading, Qt::AlignCenter);
    // Row 0 holds the headings. The search for ticked rows relies on this: at rest m_currentRow is
    // 0, so it begins at row 1.
    grid->SetFixedRowCount(1);
    status->setObjectName(QStringLiteral("status"));
    // Module names from the service appear in this label, and plain text keeps any markup in them
    // from being rendered.
    status->setTextFormat(Qt::PlainText);

    auto* layout = new QGridLayout(this);
    layout->addWidget(selectAllLink, 0, 0);
    layout->addWidget(selectNoneLink, 0, 1, Qt::AlignLeft);
    layout->addWidget(grid, 1, 0, 1, 3);
    layout->addWidget(status, 2, 0, 1, 2);
    layout->addWidget(updateButton, 2, 2, Qt::AlignRight);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);

    connect(selectAllLink, &CWndHyperlink::notifyParent, this, [this] { OnSelectAll(); });
    connect(selectNoneLink, &CWndHyperlink::notifyParent, this, [this] { OnSelectNone(); });
    connect(updateButton, &QPushButton::clicked, this, [this] { OnUpdateSelected(); });
}

void CUpdateModulesView::OnUpdate(int hint, DBPERM*, const EXPORTMENU*)
{
    if (hint == SessionHint && !m_filled) {
        // Set before the fetch, so a session hint that arrives while the list is being read does
        // not start a second one.
        m_filled = true;
        FillList();
    }
}

void CUpdateModulesView::FillList() { showList(update::GetModuleList(update::Asker::User)); }

void CUpdateModulesView::showList(const update::ModuleList& list)
{
    m_modules = list.modules;
    // The heading row stays. Ticks the user has changed are lost here, as the rows are built anew
    // with the default ticks.
    grid->DeleteNonFixedRows();
    for (const ModuleVersion& module : m_modules) {
        const int row = grid->InsertRow(module.name);
        grid->SetCellType(row, 0, CGridCellCheck::Class());
        grid->SetItemText(row, 1, QString::number(module.latest));
        grid->SetItemText(row, 2, QString::number(module.installed));
        // Installed 12 with latest 14 gives a tick; 14 with 14, or 12 with a latest of 0 for a
        // version that could not be read, gives none.
        grid->SetCheck(row, 0, module.installed < module.latest);
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

void CUpdateModulesView::tickAll(bool ticked)
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        grid->SetCheck(row, 0, ticked);
    grid->Refresh();
}

void CUpdateModulesView::OnSelectAll() { tickAll(true); }

void CUpdateModulesView::OnSelectNone() { tickAll(false); }

void CUpdateModulesView::OnUpdateSelected()
{
    // The slot is public, so the disabled button alone does not keep a second run out; one would
    // clear m_notUpdated and move m_currentRow under the first.
    if (busy())
        return;
    updateButton->setEnabled(false);
    m_notUpdated.clear();
    updateNextChecked();
}

void CUpdateModulesView::updateNextChecked()
{
    // With rows 2 and 5 ticked, the first call stops at 2, the second starts at 3 and stops at 5,
    // and the third starts at 6 and falls through to the end of the run. Ticks are read as the
    // search reaches them, so a change further down during the run still counts.
    for (int row = m_currentRow + 1; row < grid->GetRowCount(); ++row) {
        if (!grid->GetCheck(row, 0))
            continue;
        m_currentRow = row;
        // The row's name picks the module: the list is not read again before the run ends.
        ModuleVersion module;
        module.name = grid->GetItemText(row, 0);
        status->setText(tr("Downloading %1 ...").arg(module.name));
        // Closing the view ends the run: the download stops and no installer starts.
        m_worker.start([module, stop = m_worker.stopFlag()] {
                           // Runs on the worker, so it works on its own copy of the module and
                           // touches no widget.
                           return update::installModule(module, update::Asker::User, &stop);
                       },
                       [this, name = module.name](update::ModuleInstall done) {
                           // A module that failed is remembered by name and the run goes on with
                           // the next row.
                           if (done != update::ModuleInstall::Started)
                               m_notUpdated << name;
                           updateNextChecked();
                       });
        // The rest of the run belongs to the completion callback; going on in the loop would start
        // a second module while this one is under way.
        return;
    }
    // Back to rest, so that the next run starts at the first module row again.
    m_currentRow = 0;
    updateButton->setEnabled(true);
    // Each failure was told as it came; the end of the run does not call it a success.
    status->setText(m_notUpdated.isEmpty()
                        ? tr("Selected modules updated successfully")
                        : tr("These modules were not updated: %1").arg(m_notUpdated.join(QStringLiteral(", "))));
    FillList();
}
