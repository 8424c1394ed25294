#include "shell/ribbon_edit_search.h"

#include "core/menu/export_menu.h"
#include "platform/host_frame.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <dlfcn.h>

CMFCRibbonEditSearch::CMFCRibbonEditSearch(int width)
    : ht::RibbonButton(kCommandId, QString()), m_edit(new QLineEdit(this))
{
    disconnect(this, &QToolButton::clicked, this, &RibbonButton::triggerCommand);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setToolTip(QStringLiteral("Search"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    m_edit->setFixedWidth(width);
    layout->addWidget(m_edit);
    connect(m_edit, &QLineEdit::returnPressed, this, &CMFCRibbonEditSearch::find);
}

QSize CMFCRibbonEditSearch::sizeHint() const { return layout()->sizeHint(); }

// The find command names the program itself as its module: the frame does not
// find the export there and loads the property module by name.
void CMFCRibbonEditSearch::find()
{
    ht::HostFrame* frame = ht::hostFrame();
    if (!isEnabled() || !frame)
        return;
    EXPORTMENU entry;
    entry.function = QStringLiteral("FindFcn");
    entry.module = QStringLiteral("Castova");
    entry.module_handle = dlopen(nullptr, RTLD_NOW);
    entry.call_type = 4;
    entry.label = QStringLiteral("Find");
    entry.panel = QStringLiteral("Find");
    entry.string_arg = m_edit->text();
    frame->runExportMenu(entry);
}
