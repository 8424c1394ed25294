/*
 * Saves a job from the jobs view, reads it back through the list pane, then opens and closes the
 * GST/HST Calculation dialog. The steps share no variables: each finds its window again by class
 * name, and the one that picks the saved job needs the row the step before it saved. The bodies of
 * the middle steps return true even after a failure, so they are not asked again.
 */
#include "tests/system/gst_jobs_steps.h"

#include "modules/accounting/jobs/jobs_view.h"
#include "modules/accounting/tax/gst_calc_dlg.h"

#include <QLineEdit>
#include <QPushButton>

namespace systest {

namespace cam_steps {
// Clicks a ribbon button whose modal dialog must not hold the script.
Step opensModal(QWidget* mainWindow, const QString& text, const char* className);
}  // namespace cam_steps

namespace gst_jobs_steps {
// The SQL count in the first job step spells this name out again, so the two have to change
// together.
const QString kNewJob = QStringLiteral("Boiler Refit");
}  // namespace gst_jobs_steps

using namespace gst_jobs_steps;

std::vector<Step> gstJobsSteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Jobs"), "CJobsDlg"),
        {QStringLiteral("a new job is saved and listed"),
         [mainWindow] {
             auto* view = visible<CJobsDlg>("CJobsDlg", mainWindow);
             if (!view || !pickInPane(listPane(mainWindow), QStringLiteral("<Add New...>")))
                 return true;
             // setText() works on a disabled field too, so without this check a form the user
             // cannot fill would still be filled here.
             if (!view->nameEdit->isEnabled()) {
                 fail(QStringLiteral("\"<Add New...>\" gives no job form to fill"));
                 return true;
             }
             view->nameEdit->setText(kNewJob);
             view->supervisorEdit->setText(QStringLiteral("Sam"));
             screenshot(mainWindow, QStringLiteral("jobs_in_program"));
             view->saveButton->click();
             // Exactly 1 is wanted, so a job saved twice fails as well as one not saved.
             if (value(QStringLiteral("SELECT COUNT(*) FROM jobs WHERE Name = 'Boiler Refit' AND Supervisor = 'Sam'"))
                 != QLatin1String("1"))
                 fail(QStringLiteral("the new job is not in the database"));
             return true;
         }},
        {QStringLiteral("the saved job shows when picked in the list pane"),
         [mainWindow] {
             auto* view = visible<CJobsDlg>("CJobsDlg", mainWindow);
             if (!view || !pickInPane(listPane(mainWindow), kNewJob))
                 return true;
             if (view->nameEdit->text() != kNewJob || view->supervisorEdit->text() != QLatin1String("Sam"))
                 fail(QStringLiteral("the job shows \"%1\", supervised by \"%2\"")
                          .arg(view->nameEdit->text(), view->supervisorEdit->text()));
             return true;
         }},
        cam_steps::opensModal(mainWindow, QStringLiteral("GST/HST Payment"), "CGSTCalcDlg"),
        {QStringLiteral("GST/HST Calculation shows a total for the company, and closes"),
         [] {
             auto* dialog = visible<CGSTCalcDlg>("CGSTCalcDlg");
             if (!dialog)
                 return true;
             // A combo box with nothing chosen has index -1. The total only has to be non-empty;
             // its amount is not compared.
             if (dialog->companyBox->currentIndex() < 0 || dialog->totalEdit->text().isEmpty())
                 fail(QStringLiteral("GST/HST Calculation shows no company or no total"));
             screenshot(dialog, QStringLiteral("gst_calculation_in_program"));
             // The closing is checked by the next step, which is asked again for up to 5 seconds.
             dialog->reject();
             return true;
         }},
        {QStringLiteral("GST/HST Calculation is closed"), [] { return visibleWidget("CGSTCalcDlg") == nullptr; }, 5},
    };
}

}  // namespace systest
