#pragma once
// The exchange of values between a dialog's members and its controls: one call
// per control, run one way to fill the controls and the other way to read and
// validate them. A failed read gives the focus back to the control and ends the
// whole exchange by throwing DataExchangeFailure, which Run (the dialog's
// UpdateData) turns into false.

#include <QString>
#include <exception>
#include <functional>

class QLineEdit;
class QWidget;

class DataExchangeFailure : public std::exception {
public:
    const char* what() const noexcept override { return "dialog data exchange failed"; }
};

class CDataExchange {
public:
    CDataExchange(QWidget* dlgWnd, bool saveAndValidate);

    // Runs one exchange over the dialog; false when a control failed it.
    static bool Run(QWidget* dlgWnd, bool saveAndValidate, const std::function<void(CDataExchange*)>& exchange);

    // Names the control that the following exchange call works on.
    QWidget* PrepareCtrl(QWidget* control);
    QLineEdit* PrepareEditCtrl(QLineEdit* edit);

    // Focus back to the last prepared control (its text selected when it is an
    // edit), then ends the exchange.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    QWidget* m_pDlgWnd;
    QWidget* m_pLastControl = nullptr;
    bool m_bEditLastControl = false;
};
