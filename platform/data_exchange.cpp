/*
 * Runs a dialog's exchange function and turns a failed control into a false result. The function
 * prepares each control before working on it, so that Fail knows which one to focus; Fail leaves
 * by an exception that Run catches.
 */
#include "platform/data_exchange.h"

#include <QLineEdit>
#include <QWidget>

CDataExchange::CDataExchange(QWidget* dlgWnd, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd)
{
}

bool CDataExchange::Run(QWidget* dlgWnd, bool saveAndValidate, const std::function<void(CDataExchange*)>& exchange)
{
    CDataExchange dx(dlgWnd, saveAndValidate);
    try {
        exchange(&dx);
    } catch (const DataExchangeFailure&) {
        // Only DataExchangeFailure is caught; other exceptions reach the caller. Values exchanged
        // before the failure are not rolled back.
        return false;
    }
    return true;
}

QWidget* CDataExchange::PrepareCtrl(QWidget* control)
{
    m_pLastControl = control;
    m_bEditLastControl = false;
    return control;
}

QLineEdit* CDataExchange::PrepareEditCtrl(QLineEdit* edit)
{
    m_pLastControl = edit;
    m_bEditLastControl = true;
    return edit;
}

void CDataExchange::Fail()
{
    // Only a read can point the user at a field; a failing fill just ends.
    if (m_bSaveAndValidate && m_pLastControl) {
        m_pLastControl->setFocus(Qt::OtherFocusReason);
        if (m_bEditLastControl)
            if (auto* edit = qobject_cast<QLineEdit*>(m_pLastControl))
                edit->selectAll();
    }
    throw DataExchangeFailure();
}
