/*
 * Holds nothing but the date grid: a period selected there ends the dialog with IDOK, and the
 * edited lines stay in the grid for the caller.
 */
#include "modules/Mirolda/leases/select_date_dlg.h"

#include "modules/Mirolda/leases/date_select_grid.h"

#include <QVBoxLayout>

CSelectDateDlg::CSelectDateDlg(QWidget* parent) : ht::Dialog(parent), m_grid(new CDateSelectGrid(this))
{
    setWindowTitle(QStringLiteral("Select Date"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(420, 220);
    connect(m_grid, &CDateSelectGrid::selected, this, [this] { EndDialog(IDOK); });
    leaveEnterToDialog(m_grid);
}
