/*
 * Shows a loaded run's table in a grid and offers it for printing, saving and mailing. The
 * constructor copies titles, headers and cells out of the run once, so the run must be loaded
 * before the window is made. The toolbar actions go back to the run itself and not to the grid,
 * which is why the window keeps a reference to it and the run must outlive the window.
 */
#include "modules/Reports/viewer/viewer_window.h"

#include "controls/documents/pdf_location.h"
#include "modules/Reports/viewer/launch_window.h"
#include "modules/Reports/viewer/report_printing.h"
#include "modules/Reports/viewer/viewer_run.h"
#include "platform/prompt_service.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace ht::reports {

void ViewerWindow::present()
{
    const auto toFront = [this] {
        // Clears just the minimized bit, so a window that was also maximized comes back maximized.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    };
    tieToLaunch(this);
    show();
    toFront();
    // With `this` as its context, the delayed call is dropped if the window is destroyed before
    // the event loop reaches it.
    QTimer::singleShot(0, this, toFront);
}

ViewerWindow::ViewerWindow(ViewerRun& run, QWidget* parent) : QMainWindow(parent), m_run(run)
{
    const ReportTable& shown = run.table();
    setWindowTitle(shown.title);

    QToolBar* tools = addToolBar(QStringLiteral("Report"));
    tools->setMovable(false);
    m_print = tools->addAction(QStringLiteral("Print"), this, &ViewerWindow::print);
    m_savePdf = tools->addAction(QStringLiteral("Save as PDF"), this, &ViewerWindow::savePdf);
    m_email = tools->addAction(QStringLiteral("E-mail"), this, &ViewerWindow::email);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_title = new QLabel(shown.title, central);
    QFont font = m_title->font();
    // Scaled from the label's own font so the title follows the desktop's setting: 10 points
    // become 15.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    m_title->setFont(font);
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title);
    if (!shown.subtitles.isEmpty()) {
        auto* subtitle = new QLabel(shown.subtitles.join(u'\n'), central);
        subtitle->setAlignment(Qt::AlignHCenter);
        layout->addWidget(subtitle);
    }

    // The table's vectors run in parallel: texts, values and kinds hold one entry per row, headers
    // and numeric one per column. The loops below index them together, so their lengths must
    // agree.
    m_table = new QTableWidget(int(shown.texts.size()), int(shown.headers.size()), central);
    m_table->setHorizontalHeaderLabels(shown.headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    QFont bold = m_table->font();
    bold.setBold(true);
    for (size_t row = 0; row < shown.texts.size(); ++row) {
        const ReportRowKind kind = shown.kinds[row];
        for (int column = 0; column < shown.headers.size(); ++column) {
            // value() yields an empty string past the end of the list, so a row with fewer texts
            // than columns just gets blank cells. The typed values on the next line are indexed
            // directly and need an entry for each column.
            auto* item = new QTableWidgetItem(shown.texts[row].value(column));
            // The typed value travels with the cell beside its written text, so code reading the
            // item can get the number or date without parsing what is displayed.
            item->setData(Qt::UserRole, shown.values[row][size_t(column)]);
            // A group header starts in column 0 but spans the row; if that column were numeric,
            // right alignment would push its text to the far edge of the window.
            if (shown.numeric[size_t(column)] && kind != ReportRowKind::GroupHeader)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (kind != ReportRowKind::Detail)
                item->setFont(bold);
            // The grid takes ownership of the item, so it is not deleted here.
            m_table->setItem(int(row), column, item);
        }
        // A group's header is one text over the whole row.
        if (kind == ReportRowKind::GroupHeader && shown.headers.size() > 1)
            m_table->setSpan(int(row), 0, 1, int(shown.headers.size()));
    }
    // The columns share the window's width, as they share the page's.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_table);
    setCentralWidget(central);
    resize(800, 600);
}

// A print that does not start has told why; a cancelled dialog needs no word.
void ViewerWindow::print() { printReportTable(m_run.table(), true, this); }

void ViewerWindow::savePdf()
{
    // The document name is the suggested file name, so a report run for a given day is offered
    // with that day in it. An empty path means no file was chosen, and nothing is written or
    // reported.
    const QString path = ht::choosePdfFile(this, QStringLiteral("Save as PDF"), m_run.table().documentName);
    if (path.isEmpty())
        return;
    if (!writeReportPdf(m_run.table(), path))
        ht::PromptService::show(QStringLiteral("The report cannot be written to %1.").arg(path), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
}

void ViewerWindow::email()
{
    // `ok` separates a cancelled dialog from one accepted with an empty line: the first ends
    // quietly, the second goes on to the run, which refuses it with a message shown below.
    bool ok = false;
    const QString address = QInputDialog::getText(this, QStringLiteral("E-mail"), QStringLiteral("Send the report to:"),
                                                  QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    // The launch starts the viewer in the program's temporary folder.
    if (!m_run.email(address, QDir::currentPath()))
        ht::PromptService::show(m_run.error(), ht::PromptButtons::Ok, ht::PromptIcon::Error, this);
}

}  // namespace ht::reports
