/*
 * Builds a tab control with a row of buttons beneath it and wires three of them straight to the
 * control's own slots, so no template data passes through the view. The tabs exist from
 * construction but are filled only when OnUpdate brings a session.
 */
#include "modules/Notes/template_edit.h"

#include "controls/notes/note_tab_ctrl.h"
#include "core/menu/export_menu.h"
#include "modules/Notes/template_kinds.h"
#include "modules/Notes/template_tabs.h"

#include <QGridLayout>
#include <QPushButton>

#include <iterator>

CTemplateEdit::CTemplateEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    m_tabs = new CNoteTabCtrl(this);
    // Takes the whole table, all seven kinds, where the chooser's count of six would drop
    // Attachments.
    notes::addTemplateTabs(*m_tabs, int(std::size(notes::kTemplateKinds)));
    m_view = new QPushButton(QStringLiteral("View"), this);
    m_add = new QPushButton(QStringLiteral("Add New"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(m_tabs, 0, 0, 1, 5);
    layout->addWidget(m_view, 1, 0);
    layout->addWidget(m_add, 1, 1);
    layout->addWidget(m_delete, 1, 2);
    layout->addWidget(m_close, 1, 4);
    // Column 3 holds no button; it takes the spare width and so keeps Close at the right edge.
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(0, 1);
    connect(m_view, &QPushButton::clicked, m_tabs, &CNoteTabCtrl::EditNote);
    connect(m_add, &QPushButton::clicked, m_tabs, &CNoteTabCtrl::NewNote);
    connect(m_delete, &QPushButton::clicked, m_tabs, &CNoteTabCtrl::DeleteNote);
    connect(m_close, &QPushButton::clicked, this, [this] { ht::closeViewWindow(this); });
}

void CTemplateEdit::OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry)
{
    if (hint == OpenedHint && entry) {
        m_viewLock = entry->view_lock;
        return;
    }
    // Without a session the tabs stay as they are.
    if (hint != SessionHint || !session)
        return;
    notes::showTemplates(*m_tabs, session);
}
