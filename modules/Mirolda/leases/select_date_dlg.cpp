#include "modules/Mirolda/leases/select_date_dlg.h"

#include "modules/Mirolda/leases/date_select_grid.h"

#include <QKeyEvent>
#include <QVBoxLayout>

CSelectDateDlg::CSelectDateDlg(QWidget* parent) : ht::Dialog(parent), m_grid(new CDateSelectGrid(this))
{
    setWindowTitle(QStringLiteral("Select Date"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(420, 220);
    connect(m_grid, &CDateSelectGrid::selected, this, [this] { EndDialog(IDOK); });
    m_grid->installEventFilter(this);
}

bool CSelectDateDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The grid leaves Enter to the dialog (OK); a cell being edited still takes it.
    if (watched == m_grid && event->type() == QEvent::KeyPress && focusWidget() == m_grid) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            keyPressEvent(key);
            return true;
        }
    }
    return ht::Dialog::eventFilter(watched, event);
}
