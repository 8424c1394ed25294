/*
 * Collects what the user has to say about an error, or a support ticket, and passes it on for
 * sending. runProblemReport shows the dialog modally and builds a report from its fields only if
 * it ends with IDOK. The error text given to the constructor settles which of the two kinds it is,
 * and OnInitDialog and OnOK act on that flag. The Send button and the timer both go through OnOK,
 * so the same checks apply to both.
 */
#include "modules/Castova/report_problem.h"

#include "controls/t_group_box.h"
#include "modules/Castova/report_request.h"
#include "platform/prompt_service.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The error text must equal this exactly, capitals included; "ignore" or a longer text opens an
// ordinary error report.
const QString kTicketMarker = QStringLiteral("IGNORE");
}

// The kind is fixed from the argument, not from the field, so editing the error text later does
// not turn a report into a ticket.
CReportProblem::CReportProblem(const QString& name, const QString& doing, const QString& error, QWidget* parent)
    : ht::Dialog(parent), m_ticket(error == kTicketMarker)
{
    setObjectName(QStringLiteral("CReportProblem"));
    auto* intro = new QLabel(tr("Uh oh! Habitrack has encountered an error! Please submit an error report so the "
                                "problem can be fixed."),
                             this);
    intro->setWordWrap(true);
    auto* describe = new QLabel(
        tr("Please describe what you were doing at the time of the problem, and what the error message said."), this);
    describe->setWordWrap(true);
    auto* optional = new CTGroupBox(tr("Optional"), this);
    nameEdit = new QLineEdit(name, optional);
    emailEdit = new QLineEdit(optional);
    auto* optionalGrid = new QGridLayout(optional);
    optionalGrid->addWidget(new QLabel(tr("Your Name"), optional), 0, 0);
    optionalGrid->addWidget(nameEdit, 0, 1);
    optionalGrid->addWidget(new QLabel(tr("E-mail Address"), optional), 1, 0);
    optionalGrid->addWidget(emailEdit, 1, 1);
    doingEdit = new QPlainTextEdit(doing, this);
    errorLabel = new QLabel(tr("Error Message"), this);
    errorEdit = new QPlainTextEdit(error, this);
    sendButton = new QPushButton(tr("&Send"), this);
    sendButton->setDefault(true);
    dontSendButton = new QPushButton(tr("&Don't Send"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(intro, 0, 0, 1, 2);
    grid->addWidget(describe, 1, 0, 1, 2);
    grid->addWidget(optional, 2, 0, 1, 2);
    grid->addWidget(new QLabel(tr("What were you doing?"), this), 3, 0, 1, 2);
    grid->addWidget(doingEdit, 4, 0, 1, 2);
    grid->addWidget(errorLabel, 5, 0, 1, 2);
    grid->addWidget(errorEdit, 6, 0, 1, 2);
    grid->addWidget(sendButton, 7, 0);
    grid->addWidget(dontSendButton, 7, 1);

    // Fires once per start. The countdown begins in OnInitDialog, so time between construction and
    // opening does not count.
    autoSendTimer.setSingleShot(true);
    autoSendTimer.setInterval(kAutoSendMs);
    connect(&autoSendTimer, &QTimer::timeout, this, [this] { OnAutoSendTimer(); });
    connect(sendButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(dontSendButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

QString CReportProblem::name() const { return nameEdit->text(); }
QString CReportProblem::email() const { return emailEdit->text(); }
QString CReportProblem::doing() const { return doingEdit->toPlainText(); }
QString CReportProblem::error() const { return errorEdit->toPlainText(); }

bool CReportProblem::OnInitDialog()
{
    // The field is only hidden and still holds the marker, which error() goes on returning.
    if (m_ticket) {
        errorEdit->hide();
        errorLabel->hide();
    }
    autoSendTimer.start();
    return true;
}

// Sends only if name, e-mail and description are all empty and there is an error text. A name or
// description passed in by the caller counts as filled, so such a form waits for the user. The
// check is not repeated: clearing the fields later does not bring it back.
void CReportProblem::OnAutoSendTimer()
{
    autoSendTimer.stop();
    if (doing().isEmpty() && email().isEmpty() && name().isEmpty() && !error().isEmpty())
        OnOK();
}

// For a ticket, a missing e-mail address or name returns before EndDialog, so the dialog stays
// open with the cursor in the field to fill. Only emptiness is tested. An error report passes with
// both left blank.
void CReportProblem::OnOK()
{
    if (m_ticket) {
        if (email().isEmpty()) {
            ht::PromptService::show(tr("A valid e-mail address is required."), ht::PromptButtons::Ok,
                                    ht::PromptIcon::None, this);
            emailEdit->setFocus();
            return;
        }
        if (name().isEmpty()) {
            ht::PromptService::show(tr("Your name is required."), ht::PromptButtons::Ok, ht::PromptIcon::None, this);
            nameEdit->setFocus();
            return;
        }
    }
    EndDialog(IDOK);
}

namespace castova {

// Has no parent window and blocks until the dialog closes. The fields are read after that, while
// the form still exists, so the user's edits replace the texts passed in.
void runProblemReport(DBPERM* session, const QString& name, const QString& doing, const QString& error)
{
    CReportProblem form(name, doing, error, nullptr);
    if (form.DoModal() != ht::Dialog::IDOK)
        return;
    ProblemReport report;
    report.email = form.email();
    report.name = form.name();
    report.doing = form.doing();
    report.error = form.error();
    report.ticket = form.isTicket();
    sendProblemReport(session, report);
}

}  // namespace castova
