#pragma once
// "Move Out": what a current tenant's move-out needs, asked before anything
// is written: now or on a date, what becomes of the last month's rent deposit
// (a credit on the first of a month, a cheque, or nothing), interest on it,
// and the letter to send. It refuses to open while the unit already has an
// open scheduled move-out; the caller then finds the unit id set to 0.

#include "platform/dialog.h"
#include "platform/ole_date_time.h"

class DBPERM;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Whether `unit` has a scheduled move-out not yet done; an unreadable count
// counts as one, so nothing is scheduled twice.
bool unitHasOpenMoveOut(DBPERM& session, int unit);

class CMoveOut : public ht::Dialog {
    Q_OBJECT

public:
    // LMR credit actions (the items of the action box).
    enum Action { kIssueCredit = 0, kIssueCheque = 1, kDoNothing = 2 };

    CMoveOut(const QString& unitText, QWidget* parent = nullptr);

    // Set by the caller before DoModal; 0 after it when the unit had a pending move-out.
    int m_nUnit = 0;
    DBPERM* m_pDB = nullptr;

    // Results, read after IDOK.
    COleDateTime m_dtMoveOut = COleDateTime::GetCurrentTime();
    bool m_bNow = false;
    // The letter's Notes id; 0 none chosen, -1 "None selected".
    int m_nLetter = 0;
    bool m_bAddInterest = false;
    int m_nAction = 0;  // the action box's index, taken when the dialog opens and at OK
    // The first day of the month chosen under "Apply credit on 1st of"; invalid when unreadable.
    COleDateTime m_dtCredit = COleDateTime::GetCurrentTime();

    // The action box changed: the enabling rules, the credit months, the interest enabling.
    void OnActionChanged();
    // The credit months from the current month up to the move-out date; the last one chosen.
    void FillCreditMonths();
    // The credit date from the chosen month; the interest month follows it.
    void OnCreditMonthChanged();
    // The interest month box is enabled exactly when interest is added.
    void OnInterestClicked();
    // "Change": the letter chosen through the notes module.
    void OnChangeLetter();

    QRadioButton* nowRadio;
    QRadioButton* futureRadio;
    QDateEdit* datePicker;
    QComboBox* actionBox;
    QCheckBox* interestBox;
    QLabel* interestLabel;
    QComboBox* interestMonthBox;
    QLineEdit* letterEdit;
    QPushButton* changeButton;
    QComboBox* creditMonthBox;

protected:
    bool OnInitDialog() override;
    // Asks to confirm; Yes takes the choices and ends with IDOK.
    void OnOK() override;

private:
    QString m_unitText;
};
