/*
 * Asks when a unit's tenant leaves and what happens to the LMR credit, and leaves the answers in
 * members for the caller. It changes no records: the session is used only to look for an open
 * scheduled move-out and to read a letter's description. The action decides which controls are
 * usable, and the move-out date decides which credit months are offered; the credit month in turn
 * suggests the interest month. Credit date and letter are stored as they are picked, while the
 * other answers are taken when the user confirms.
 */
#include "modules/Mirolda/moves/move_out_dlg.h"

#include "controls/date_edit.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/prompt_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

// The interest, letter and credit month controls start disabled, matching the "Do nothing" action
// that OnInitDialog selects. The date is set before the signals are connected, so building the
// dialog triggers no refill.
CMoveOut::CMoveOut(const QString& unitText, QWidget* parent) : ht::Dialog(parent), m_unitText(unitText)
{
    setObjectName(QStringLiteral("CMoveOut"));
    setWindowTitle(tr("Move Out"));
    nowRadio = new QRadioButton(tr("Move out &Now"), this);
    futureRadio = new QRadioButton(tr("Move out in &Future"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(nowRadio);
    group->addButton(futureRadio);
    datePicker = new ht::DateEdit(QDate::currentDate(), this);
    datePicker->setCalendarPopup(true);
    interestBox = new QCheckBox(tr("Add LMR Interest to date"), this);
    interestBox->setEnabled(false);
    actionBox = new QComboBox(this);
    // The order carries meaning: the index is stored as m_nAction and compared with kDoNothing and
    // kIssueCredit.
    actionBox->addItems({tr("Issue credit, send letter"), tr("Issue cheque, send letter"), tr("Do nothing")});
    interestLabel = new QLabel(tr("Calculate interest until last of:"), this);
    interestLabel->setEnabled(false);
    interestMonthBox = new QComboBox(this);
    // January must stay at index 0, since OnCreditMonthChanged calculates an index into this list.
    interestMonthBox->addItems({QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                                QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                                QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")});
    interestMonthBox->setEnabled(false);
    letterEdit = new QLineEdit(this);
    letterEdit->setReadOnly(true);
    changeButton = new QPushButton(tr("Change"), this);
    changeButton->setEnabled(false);
    creditMonthBox = new QComboBox(this);
    creditMonthBox->setEnabled(false);
    auto* remainderNote = new QLabel(tr("Note: If there is more credit than the prorated rent for the tenant's last "
                                        "month, Habitrack will apply the remainder to the previous month."),
                                     this);
    remainderNote->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QGridLayout(this);
    // The counter advances only with the last widget of a row, so a label and its field share one
    // row number.
    int row = 0;
    layout->addWidget(nowRadio, row++, 0, 1, 2);
    layout->addWidget(futureRadio, row++, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Date of Move Out"), this), row, 0);
    layout->addWidget(datePicker, row++, 1);
    layout->addWidget(new QLabel(tr("LMR Credit action:"), this), row++, 0, 1, 2);
    layout->addWidget(actionBox, row++, 0, 1, 2);
    layout->addWidget(interestBox, row++, 0, 1, 2);
    layout->addWidget(interestLabel, row, 0);
    layout->addWidget(interestMonthBox, row++, 1);
    layout->addWidget(new QLabel(tr("Letter to send:"), this), row++, 0, 1, 2);
    layout->addWidget(letterEdit, row, 0);
    layout->addWidget(changeButton, row++, 1);
    layout->addWidget(new QLabel(tr("Apply credit on 1st of"), this), row, 0);
    layout->addWidget(creditMonthBox, row++, 1);
    layout->addWidget(remainderNote, row++, 0, 1, 2);
    layout->addWidget(buttons, row, 0, 1, 2);

    connect(buttons, &QDialogButtonBox::accepted, this, &CMoveOut::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMoveOut::reject);
    connect(futureRadio, &QRadioButton::clicked, this, [this] { FillCreditMonths(); });
    connect(datePicker, &QDateEdit::dateChanged, this, [this] { FillCreditMonths(); });
    // Both activated and clicked fire for user actions, not for changes made from code. Code that
    // sets these controls must therefore update the dependent state itself, as OnInitDialog and
    // FillCreditMonths do.
    connect(actionBox, &QComboBox::activated, this, [this] { OnActionChanged(); });
    connect(creditMonthBox, &QComboBox::activated, this, [this] { OnCreditMonthChanged(); });
    connect(interestBox, &QCheckBox::clicked, this, [this] { OnInterestClicked(); });
    connect(changeButton, &QPushButton::clicked, this, [this] { OnChangeLetter(); });
}

// Open means done is null or 0. When the count cannot be read the answer is true, so the doubtful
// case blocks a second move-out instead of allowing it.
bool unitHasOpenMoveOut(DBPERM& session, int unit)
{
    CResultSet pending = session.MakeResultSet(
        ht::sql("SELECT count(*) FROM futureitems WHERE aptid=? AND type=2 AND (done is null or done = 0)", unit));
    const CRow row = pending.GetNextRow();
    return !row || row(0).intVal() != 0;
}

// With no session the check for an open move-out is skipped and the dialog opens normally.
bool CMoveOut::OnInitDialog()
{
    ht::Dialog::OnInitDialog();
    if (m_pDB) {
        if (unitHasOpenMoveOut(*m_pDB, m_nUnit)) {
            // One open scheduled move-out per unit: the caller tells the user.
            m_nUnit = 0;
            // The close is queued so that it happens after initialisation has returned. The caller
            // can tell this case from an ordinary cancel by m_nUnit being 0.
            QMetaObject::invokeMethod(
                this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
            return false;
        }
    }
    futureRadio->setChecked(true);
    actionBox->setCurrentIndex(kDoNothing);
    // Set by hand because selecting the index from code does not run OnActionChanged. The credit
    // months stay unfilled until the user changes the date or the action, or clicks the future
    // option.
    m_nAction = kDoNothing;
    interestMonthBox->setCurrentIndex(0);
    return true;
}

// Interest and a letter go with either a credit or a cheque, but only a credit needs a month to be
// applied in.
void CMoveOut::OnActionChanged()
{
    m_nAction = actionBox->currentIndex();
    interestBox->setEnabled(m_nAction != kDoNothing);
    changeButton->setEnabled(m_nAction != kDoNothing);
    creditMonthBox->setEnabled(m_nAction == kIssueCredit);
    // Refilling selects the last month again, so a credit month picked earlier is replaced when
    // the action changes.
    FillCreditMonths();
    OnInterestClicked();
}

// Lists month starts from the current month up to the move-out and selects the last. On 10 March
// with a move-out on 15 May it offers March, April and May and picks May. A move-out on 1 April
// offers only March, because the comparison is strict. A past move-out still gets the current
// month, since the loop body runs before the test.
void CMoveOut::FillCreditMonths()
{
    const QDate today = QDate::currentDate();
    QDate start(today.year(), today.month(), 1);
    const QDate moveOut = datePicker->date();
    creditMonthBox->clear();
    // The current month always; the move-out month when the move-out falls after its first day.
    do {
        // The date travels as item data, so reading the choice back does not depend on how the
        // locale writes the month.
        creditMonthBox->addItem(QLocale().toString(start, QStringLiteral("MMM yyyy")), start);
        start = start.addMonths(1);
    } while (moveOut > start);
    creditMonthBox->setCurrentIndex(creditMonthBox->count() - 1);
    // Called directly because setting the index from code does not emit activated; otherwise
    // m_dtCredit would keep its old month.
    OnCreditMonthChanged();
}

void CMoveOut::OnCreditMonthChanged()
{
    const QDate month = creditMonthBox->currentData().toDate();
    // An empty list has no item data and so yields an invalid date; m_dtCredit is marked invalid
    // rather than left at an earlier value.
    if (!month.isValid()) {
        m_dtCredit.SetStatus(COleDateTime::invalid);
        return;
    }
    m_dtCredit = COleDateTime(month.year(), month.month(), 1, 0, 0, 0);
    // The month before the credit month, December for a January credit.
    interestMonthBox->setCurrentIndex((month.month() + 10) % 12);
}

// Also called from OnActionChanged, so the month and its label always follow the box's current
// tick.
void CMoveOut::OnInterestClicked()
{
    interestLabel->setEnabled(interestBox->isChecked());
    interestMonthBox->setEnabled(interestBox->isChecked());
}

// Three results are told apart: no module or 0 keeps the present letter, -1 records that none is
// wanted, and other values are used as a note id.
void CMoveOut::OnChangeLetter()
{
    const std::optional<int> chosen = ht::BoundExport(QString::fromLatin1(ht::notes::kModule),
                                                      ht::notes::kChooseTemplate)
                                          .callIfBound(m_pDB, this, 0, 3);
    if (!chosen || *chosen == 0)
        return;
    if (*chosen == -1) {
        letterEdit->setText(tr("None selected"));
        m_nLetter = -1;
        return;
    }
    if (!m_pDB)
        return;
    CResultSet note = m_pDB->MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", *chosen));
    // A letter whose note is gone leaves the previous choice.
    if (const CRow row = note.GetNextRow()) {
        // Text and id change together, so the letter shown is the one whose id the caller
        // receives.
        letterEdit->setText(row(0).str());
        m_nLetter = *chosen;
    }
}

// Any answer but Yes returns before a member is written, leaving the dialog open with the user's
// input intact.
void CMoveOut::OnOK()
{
    ht::PromptRequest question;
    question.caption = tr("Moving of ") + m_unitText;
    question.text = tr("Are you sure want to move out ") + m_unitText + tr("? This action cannot be undone.");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = ht::PromptIcon::Warning;
    question.parent = this;
    question.defaultAnswer = ht::IDNO;
    if (ht::PromptService::show(question) != ht::IDYES)
        return;
    // m_dtCredit and m_nLetter are not read here, since their own handlers have already set them.
    m_bNow = nowRadio->isChecked();
    const QDate date = datePicker->date();
    // The time is set to midnight, so the move-out stands for a whole day whatever the hour of
    // confirming.
    m_dtMoveOut = COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
    m_bAddInterest = interestBox->isChecked();
    m_nAction = actionBox->currentIndex();
    EndDialog(IDOK);
}
