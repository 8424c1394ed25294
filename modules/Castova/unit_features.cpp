/*
 * Lays out two CFeatureGrid lists, kind 0 for amenities and kind 1 for included items, with
 * buttons that move or delete the selected row. A grid's changed signal sets the modified flag,
 * and that flag enables OK and Apply. Both buttons go through save(), which has the grids write
 * themselves, and the flag drops only when both writes succeed. A session hint reloads both grids
 * from the session it brings.
 */
#include "modules/Castova/unit_features.h"

#include "modules/Castova/feature_grid.h"
#include "platform/default_button.h"
#include "platform/dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CUnitFeatures::CUnitFeatures(DBPERM* session, QWidget* parent) : QWidget(parent), m_db(session)
{
    setObjectName(QStringLiteral("CUnitFeatures"));
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    amenitiesGrid = new CFeatureGrid(session, 0, this);
    includedGrid = new CFeatureGrid(session, 1, this);
    amenitiesGrid->Attach();
    includedGrid->Attach();
    amenityUp = new QPushButton(tr("Up"), this);
    amenityDown = new QPushButton(tr("Down"), this);
    amenityDelete = new QPushButton(tr("Delete"), this);
    includedUp = new QPushButton(tr("Up"), this);
    includedDown = new QPushButton(tr("Down"), this);
    includedDelete = new QPushButton(tr("Delete"), this);
    okButton = new QPushButton(tr("&OK"), this);
    applyButton = new QPushButton(tr("&Apply"), this);
    okButton->setEnabled(false);
    applyButton->setEnabled(false);

    auto* layout = new QGridLayout(this);
    // Builds one half of the editor. List number c takes layout columns 2c and 2c+1, so the
    // amenities use columns 0 and 1 and the included items 2 and 3. MoveSelectedFeature takes 0
    // for up and 1 for down.
    auto addList = [&](int column, const QString& title, CFeatureGrid* grid, QPushButton* up, QPushButton* down,
                       QPushButton* remove) {
        layout->addWidget(new QLabel(title, this), 0, column * 2);
        layout->addWidget(grid, 1, column * 2);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(up);
        buttons->addWidget(down);
        buttons->addWidget(remove);
        buttons->addStretch();
        layout->addLayout(buttons, 1, column * 2 + 1);
        connect(up, &QPushButton::clicked, grid, [grid] { grid->MoveSelectedFeature(0); });
        connect(down, &QPushButton::clicked, grid, [grid] { grid->MoveSelectedFeature(1); });
        connect(remove, &QPushButton::clicked, grid, [grid] { grid->DeleteSelectedFeature(); });
        connect(grid, &CFeatureGrid::changed, this, [this] { setModified(true); });
    };
    addList(0, tr("Amenities"), amenitiesGrid, amenityUp, amenityDown, amenityDelete);
    addList(1, tr("Included"), includedGrid, includedUp, includedDown, includedDelete);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(applyButton);
    layout->addLayout(bottom, 2, 0, 1, 4);
    connect(okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { OnApply(); });
    ht::setDefaultButton(this, okButton);
}

void CUnitFeatures::OnUpdate(int hint, DBPERM* session, const EXPORTMENU*)
{
    if (hint != SessionHint)
        return;
    m_db = session;
    // A null session is remembered, but the grids keep the rows they have.
    if (!m_db)
        return;
    amenitiesGrid->SetData(m_db, 0);
    includedGrid->SetData(m_db, 1);
}

void CUnitFeatures::setModified(bool modified)
{
    m_modified = modified;
    okButton->setEnabled(modified);
    applyButton->setEnabled(modified);
}

bool CUnitFeatures::save()
{
    // Each list is written in a transaction of its own; a list that failed
    // keeps its changes, told by its grid, for the next try.
    const bool included = includedGrid->WriteData();
    const bool amenities = amenitiesGrid->WriteData();
    // Both writes have already run here. Calling WriteData inside the && would skip the amenities
    // whenever the included items failed.
    return included && amenities;
}

bool CUnitFeatures::OnApply()
{
    const bool saved = save();
    // After a failed write the buttons stay enabled, so the user can try again.
    setModified(!saved);
    return saved;
}

void CUnitFeatures::OnOK()
{
    if (!save()) {
        setModified(true);
        return;
    }
    setModified(false);
    // The window that holds the editor is closed, or the editor itself when it has no parent. The
    // call is queued so that the button's click handler has returned before the close starts.
    QWidget* frame = parentWidget() ? parentWidget() : this;
    QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}
