/*
 * Builds the toolbar and hands back the bar with its actions. Nothing is connected here: the
 * caller gives each action its behaviour through the returned pointers.
 */
#include "controls/record_tool_bar.h"

#include <QAction>
#include <QIcon>
#include <QStyle>
#include <QToolBar>

namespace ht {

RecordToolBar makeRecordToolBar(QWidget* parent, const QSize& iconSize)
{
    RecordToolBar tools;
    // The parent deletes the bar, so the returned struct owns nothing. It must not be null, as its
    // style supplies the icons below.
    tools.bar = new QToolBar(parent);
    tools.bar->setIconSize(iconSize);
    tools.bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QStyle* style = parent->style();
    tools.newAction = tools.bar->addAction(style->standardIcon(QStyle::SP_FileIcon), QToolBar::tr("New"));
    tools.saveAction = tools.bar->addAction(style->standardIcon(QStyle::SP_DialogSaveButton), QToolBar::tr("Save"));
    tools.openAction = tools.bar->addAction(style->standardIcon(QStyle::SP_DialogOpenButton), QToolBar::tr("Open"));
    // Qt's standard icons include no printer, so the detailed-view icon stands in where the theme
    // has none.
    tools.printAction = tools.bar->addAction(
        QIcon::fromTheme(QStringLiteral("document-print"), style->standardIcon(QStyle::SP_FileDialogDetailedView)),
        QToolBar::tr("Print"));
    tools.bar->addSeparator();
    tools.deleteAction = tools.bar->addAction(style->standardIcon(QStyle::SP_TrashIcon), QToolBar::tr("Delete"));
    return tools;
}

}  // namespace ht
