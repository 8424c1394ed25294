/*
 * Passes a double-click on the watched edit to the box's EditThisItem while m_bDClick is on; the
 * edit still receives the event afterwards.
 */
#include "controls/db_cbox_edit.h"

#include "controls/db_list.h"

#include <QEvent>
#include <QLineEdit>

CDBCBox_Edit::CDBCBox_Edit(CDBList* box) : QObject(box), m_box(box) {}

void CDBCBox_Edit::Attach(QLineEdit* edit)
{
    if (m_edit || !edit)
        return;
    m_edit = edit;
    edit->installEventFilter(this);
}

bool CDBCBox_Edit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::MouseButtonDblClick && m_bDClick)
        m_box->EditThisItem();
    return QObject::eventFilter(watched, event);
}
