/*
 * Wraps one notes list and sets it up late: prepare runs at the first showing, load or write, so a
 * table id given after construction can still reach it. Each load and write passes the current
 * table id to the list again.
 */
#include "controls/notes/note_tab.h"

#include "controls/notes/notes_list.h"
#include "platform/dialog.h"

#include <QVBoxLayout>

CNoteTab::CNoteTab(int dialogId, DBPERM* db, QWidget* parent)
    : QWidget(parent), m_dialogId(dialogId), m_db(db), m_list(new CNotesList(this))
{
    // A page inside the host's window: it follows the host's size and keeps no placement of its own.
    ht::Dialog::applyLook(this, ht::Dialog::Look::Page);
    m_list->setObjectName(QString::number(kListId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
}

CNoteTab::~CNoteTab() = default;

void CNoteTab::SetDB(DBPERM* db)
{
    m_db = db;
    m_list->SetDB(db);
}

void CNoteTab::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        OnInitDialog();
    }
    QWidget::showEvent(event);
}

bool CNoteTab::OnInitDialog()
{
    prepare();
    return true;
}

void CNoteTab::prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    m_list->SetRecordInfo(m_tableId, 0);
    m_list->Init(m_db);
}

void CNoteTab::SetData(int recordId)
{
    prepare();
    m_list->SetData(m_tableId, recordId, m_db, 1);
}

bool CNoteTab::WriteData(int recordId)
{
    prepare();
    // The page may have been loaded under another id, such as -5 for an unsaved vendor; the write
    // has to use the id given now.
    m_list->SetRecordInfo(m_tableId, recordId);
    return m_list->WriteToDB(m_db);
}
