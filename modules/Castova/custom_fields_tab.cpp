/*
 * Puts a custom fields grid on a page without margins and passes loading and saving straight to
 * it, keeping no values itself.
 */
#include "modules/Castova/custom_fields_tab.h"

#include "controls/grids/custom_fields_grid.h"

#include <QVBoxLayout>

CCustomFieldsTab::CCustomFieldsTab(int recordType, DBPERM* session, QWidget* parent)
    : QWidget(parent), grid(new CCustomFieldsGrid(4, session, this))
{
    setObjectName(QStringLiteral("CCustomFieldsTab"));
    // The record type is set once here; SetData later brings only a session and a record.
    grid->SetType(recordType);
    grid->setObjectName(QStringLiteral("customFieldsGrid"));
    grid->Attach();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
}

void CCustomFieldsTab::SetData(DBPERM* session, int recordId) { grid->SetData(session, recordId); }

bool CCustomFieldsTab::WriteData(int recordId) { return grid->WriteData(recordId); }
