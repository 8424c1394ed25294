/*
 * Lists the batches of stored letters, shows the letters of the chosen one and prints them again
 * in one go. The session arrives through OnUpdate, which fills the batch box; until then choosing
 * and printing do nothing. Choosing a batch loads the tab's list, and that list, not a new query,
 * decides what ReprintAll prints.
 */
#include "modules/Notes/reprint/reprint_batch_dlg.h"

#include "controls/documents/print_start.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "core/db/dbperm.h"
#include "core/db/row.h"
#include "core/records/sql_statement.h"
#include "core/util/month_arithmetic.h"
#include "modules/Notes/print_note.h"
#include "platform/host_frame.h"
#include "platform/ole_date_time.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The list of a batch's letters: notes of the batch whose id is the record id.
constexpr int kBatchLetters = 7;
// A reprint prints once without the print dialog and files nothing.
constexpr int kPrintOnceUnfiled = -2;

}  // namespace

CReprintBatchDlg::CReprintBatchDlg(QWidget* parent) : QWidget(parent)
{
    m_batches = new QComboBox(this);
    m_tabs = new CNoteTabCtrl(this);
    m_tabs->AddTab(-1, QStringLiteral("Forms"), kBatchLetters);
    m_reprint = new QPushButton(QStringLiteral("Reprint all"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select a batch:"), this), 0, 0);
    layout->addWidget(m_batches, 0, 1, 1, 3);
    layout->addWidget(m_tabs, 1, 0, 1, 4);
    layout->addWidget(m_reprint, 2, 0);
    layout->addWidget(m_close, 2, 3);
    // The empty column 2 takes the spare width, which keeps "Reprint all" at the left edge and
    // "Close" at the right.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);
    connect(m_batches, &QComboBox::currentIndexChanged, this, &CReprintBatchDlg::ShowBatch);
    connect(m_reprint, &QPushButton::clicked, this, &CReprintBatchDlg::ReprintAll);
    connect(m_close, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
}

void CReprintBatchDlg::OnUpdate(int hint, DBPERM* session, const EXPORTMENU*)
{
    if (hint != SessionHint || !session)
        return;
    m_db = session;
    loadBatches();
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

void CReprintBatchDlg::loadBatches()
{
    // Clearing and refilling the box would emit currentIndexChanged and make ShowBatch load a
    // batch nobody chose.
    const QSignalBlocker quiet(m_batches);
    m_batches->clear();
    // Gives one row per batch: the earliest time added stands for its creation and the row count
    // for its size.
    CResultSet batches = m_db->MakeResultSet(
        ht::sql("SELECT batch_id,min(added) as added,count(*) as tot FROM batches where recordtype=4 group by batch_id "
                "ORDER BY batch_id"),
        this);
    const QString dateFormat = GetShortDateFormat(QLatin1Char('/'));
    for (CRow row = batches.GetNextRow(); row; row = batches.GetNextRow()) {
        COleDateTime added;
        added.ParseDateTime(row("added").str());
        const int batch = row("batch_id").intVal();
        // Batch 12 with 30 rows reads "12 -- 30 item(s), created " and the day. The bare number
        // goes along as item data, so ShowBatch need not parse the label.
        m_batches->addItem(QString::number(batch) + QStringLiteral(" -- ") + row("tot").str()
                               + QStringLiteral(" item(s), created ") + added.Format(dateFormat),
                           batch);
    }
    // The box selects the first item added to it by itself. Going back to -1 makes a later choice
    // of that first batch a real change, which ShowBatch hears.
    m_batches->setCurrentIndex(-1);
}

void CReprintBatchDlg::ShowBatch()
{
    if (!m_db || m_batches->currentIndex() < 0)
        return;
    m_tabs->Init(m_db, m_batches->currentData().toInt());
}

void CReprintBatchDlg::ReprintAll()
{
    if (!m_db)
        return;
    CNotesList* letters = m_tabs->GetListCtrl();
    // The ids are copied before the first print, so the printing loop does not depend on the list
    // or its note pointers. Rows without a note are passed over.
    std::vector<int> ids;
    for (int row = 0; row < letters->topLevelItemCount(); ++row)
        if (const NOTESINFO* note = letters->noteOfRow(row))
            ids.push_back(note->ID);
    // The batch goes one way (the printer, or PDF files chosen once in its
    // place), and stops at a letter that did not print: its print told why.
    const ht::PrintRun printing;
    for (int id : ids) {
        // The stored letter serves as its own template. The record id 0 goes nowhere, since a
        // count of -2 files nothing.
        notes::printNote(m_db, this, id, 0, kPrintOnceUnfiled, kBatchLetters);
        if (printing.stopped())
            break;
    }
}
