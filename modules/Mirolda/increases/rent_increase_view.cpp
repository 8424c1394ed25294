/*
 * Applies the month's increases to the ticked tenants and previews the LMR letter for the first
 * one. ListRows presents two parallel lists, the tenants vector and the tree items, to the applier
 * as numbered rows, and OnApply sets the applier up and starts the run. While letter fields are
 * held, OnGetData answers from them before it turns to the base class.
 */
#include "modules/Mirolda/increases/rent_increase_view.h"

#include "controls/parsed_edit.h"
#include "core/modules/module_call.h"
#include "modules/Mirolda/increases/increase_apply.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The view's list as a run walks it.
class ListRows : public mirolda::IncreaseRows {
public:
    explicit ListRows(CRentIncreaseDlg& view) : m_view(view) {}
    int count() const override { return int(m_view.tenants.size()); }
    bool ticked(int row) const override { return m_view.isTicked(row); }
    ALLINFO& tenant(int row) override { return m_view.tenants[size_t(row)]; }
    int unitId(int row) const override { return m_view.unitOf(row); }
    QString label(int row) const override { return m_view.tenantList->topLevelItem(row)->text(0); }
    void setCurrentTenant(int row) override { m_view.m_nCurrentTenant = row; }
    void holdLetterFields() override { m_view.holdLetterFields(); }
    void releaseLetterFields() override { m_view.releaseLetterFields(); }
    // Both lists must lose the same index, or later rows would pair a tenant with another one's
    // label. takeTopLevelItem hands the item over to the caller, hence the delete. Rows after this
    // one move down by one, so a walk over the rows must allow for it.
    void removeRow(int row) override
    {
        delete m_view.tenantList->takeTopLevelItem(row);
        m_view.tenants.erase(m_view.tenants.begin() + row);
    }

private:
    CRentIncreaseDlg& m_view;
};

}  // namespace

CRentIncreaseDlg::CRentIncreaseDlg(DBPERM* session, int monthIndex, QWidget* parent)
    : CIncreaseDlgParent(tr("&Apply"), session, monthIndex, parent)
{
    setObjectName(QStringLiteral("CRentIncreaseDlg"));
    commercialUnits = false;
    pageText->setText(
        tr("On this page, you will apply the new rents and LMR amounts to tenants. Also, if you have selected a "
           "letter regarding the LMR increase, it will be generated if needed.  Double clicking a tenant will let "
           "you manually set the increase information."));
    previewButton = new QPushButton(tr("&Preview"), this);
    actionRow->insertWidget(1, previewButton);
    sendAsEmail = new QCheckBox(tr("Send as Email"), this);
    optionsArea->addWidget(sendAsEmail);
    connect(mainButton, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
}

CRentIncreaseDlg::~CRentIncreaseDlg() = default;

void CRentIncreaseDlg::OnApply()
{
    if (!m_pDB)
        return;
    mirolda::IncreaseApplier applier(*m_pDB, this, propertyDefaults);
    applier.date = increaseDate();
    applier.copies = copiesEdit->text();
    applier.sendAsEmail = sendAsEmail->isChecked();
    ListRows rows(*this);
    applier.applyTicked(rows);
    // A run can remove rows, so the count is taken again from what is left.
    itemCount->setText(QStringLiteral("%1 Item(s)").arg(tenants.size()));
}

void CRentIncreaseDlg::holdLetterFields()
{
    // Names the base class version on purpose: this class's own OnGetData would first ask the
    // holder for the very fields it is about to hold.
    m_heldLetter.hold([this](ht::FieldMap& fields) { return CIncreaseDlgParent::OnGetData(fields, nullptr); });
}

int CRentIncreaseDlg::OnGetData(ht::FieldMap& fields, QMenu* menu)
{
    if (const std::optional<int> held = m_heldLetter.answer(fields))
        return *held;
    return CIncreaseDlgParent::OnGetData(fields, menu);
}

void CRentIncreaseDlg::OnPreview()
{
    // Only row 0 is previewed, so it must exist and be ticked; the empty test has to come before
    // the row is looked up.
    if (!m_pDB || tenants.empty() || !isTicked(0))
        return;
    m_nCurrentTenant = 0;
    const INCREASEINFO& property = propertyDefaults[tenants[0].building_id];
    ht::BoundExport(QString::fromLatin1(ht::notes::kModule), ht::notes::kNoteFromTemplate)
        .callIfBound(static_cast<ht::NoteEditorOwner*>(this), m_previews.add(), m_pDB, 0,
                     mirolda::propertyLmrLetter(property));
    m_previews.dropUnopened();
}
