/*
 * Lets the user pick a property and then one of its units, and offers Next once a unit is
 * selected. A property change refills the unit box with the units the mode allows, and the
 * selected unit ends up in m_nUnit through unitChosen. CMoveInOut adds a list of scheduled items
 * that stays hidden until its link is clicked. That list is refreshed by way of the sheet:
 * toModePage comes back as OnModeMessage, which filters it by the property selected.
 */
#include "modules/Mirolda/tenant_file/unit_select_pages.h"

#include "controls/scheduled/future_list.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <initializer_list>

CTenantPage1::CTenantPage1(int mode, const QString& caption, const QString& subtitle, const QString& welcome,
                           const QString& noUnits, const QString& unitPromptText, QWidget* parent)
    : CTenantPage(mode, caption, parent), noUnitsText(new QLabel(noUnits, this)),
      unitPrompt(new QLabel(unitPromptText, this)), grid(new QGridLayout(this))
{
    // The label is rich text, so the subtitle is escaped; a "<" or "&" in it would otherwise be
    // read as markup.
    auto* header = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(tr("Select a Unit"), subtitle.toHtmlEscaped()),
                              this);
    header->setWordWrap(true);
    auto* welcomeText = new QLabel(welcome, this);
    welcomeText->setWordWrap(true);
    noUnitsText->hide();
    grid->addWidget(header, 0, 0);
    grid->addWidget(welcomeText, 1, 0);
    grid->addWidget(propertyBox, 2, 0);
    grid->addWidget(noUnitsText, 3, 0);
    grid->addWidget(unitPrompt, 4, 0);
    grid->addWidget(unitBox, 5, 0);
    // Rows 0 to 5 are taken above; derived pages add theirs from here.
    nextRow = 6;
}

bool CTenantPage1::OnInitDialog()
{
    CTenantPage::OnInitDialog();
    if (m_pDB) {
        propertyBox->SetData(m_pDB, false);
        // A negative index means the held property is not in the box, and the units then stay
        // unread.
        if (propertyBox->SetCurSelData(m_nBuilding, 0) >= 0)
            OnBuildingChanged();
    }
    // Comes after the fill, which may already have offered Next; OnSetActive offers it again when
    // a unit is selected.
    if (sheet)
        sheet->setWizardButtons(0);
    return true;
}

void CTenantPage1::OnSetActive()
{
    CTenantPage::OnSetActive();
    // The property held in m_nBuilding wins over whatever the box shows, and the units are reread
    // only when the two differ.
    if (propertyBox->GetData() != m_nBuilding) {
        propertyBox->SetCurSelData(m_nBuilding, 0);
        OnBuildingChanged();
    }
    unitBox->SetCurSelData(m_nUnit, 0);
    // An entry whose data is 0 counts as no unit. This path goes straight to unitChosen, so
    // reselecting the held unit does not itself set m_nUnitChosen.
    if (unitBox->currentIndex() >= 0 && unitBox->GetCurData())
        unitChosen(unitBox->GetData());
}

void CTenantPage1::OnBuildingChanged()
{
    // Everything is switched off first, so the early returns below leave no unit to pick and no
    // Next.
    noUnitsText->hide();
    unitBox->setEnabled(false);
    unitPrompt->setEnabled(false);
    if (sheet)
        sheet->setWizardButtons(0);
    if (propertyBox->currentIndex() < 0 || !propertyBox->GetCurData() || !m_pDB)
        return;
    // The filter is -1 for every unit, otherwise the mode itself: mode 1 sends "1", mode 0 sends
    // "0", or "-1" once showOccupied is ticked. Pages without that check box leave the pointer
    // null.
    const bool everyUnit = (m_nMode == 0 && showOccupied && showOccupied->isChecked()) || m_nMode == 2
                           || m_nMode == 4;
    const QString building = QString::number(propertyBox->GetData());
    std::map<QString, QString> restrictions{{QStringLiteral("buildingid"), building},
                                            {QStringLiteral("inunit"), QString::number(everyUnit ? -1 : m_nMode)}};
    // Read again even for the same property and filter: a move-in or move-out
    // since the last load changes which units are vacant.
    unitBox->SetData(m_pDB, restrictions, true);
    unitBox->SetCurSelData(m_nUnit, 0);
    // A move-in that finds no units ticks the box and asks once more with "3"; only if that is
    // empty too does the no-units text appear.
    if (m_nMode == 0 && unitBox->count() == 0 && showOccupied) {
        showOccupied->setChecked(true);
        restrictions[QStringLiteral("inunit")] = QStringLiteral("3");
        unitBox->SetData(m_pDB, restrictions, true);
        unitBox->SetCurSelData(m_nUnit, 0);
    }
    if (unitBox->count() == 0) {
        noUnitsText->show();
        return;
    }
    unitBox->setEnabled(true);
    unitPrompt->setEnabled(true);
    // The qualified call runs this class's version even where a derived page overrides it. It
    // takes over the unit the fill left selected, so Next is offered without a click.
    CTenantPage1::OnUnitChanged();
}

void CTenantPage1::OnUnitChanged()
{
    if (unitBox->currentIndex() < 0 || !unitBox->GetCurData()) {
        if (sheet)
            sheet->setWizardButtons(0);
        return;
    }
    unitChosen(unitBox->GetData());
    m_nUnitChosen = 1;
}

void CTenantPage1::unitChosen(int unitId)
{
    if (sheet)
        sheet->setWizardButtons(mirolda::kWizNext);
    m_nUnit = unitId;
}

CMoveInOut::CMoveInOut(int mode, const QString& caption, const QString& subtitle, const QString& welcome,
                       const QString& noUnits, const QString& unitPromptText, const QString& listIntroText,
                       const QString& listLinkText, const QString& listHeadingText, QWidget* parent)
    : CTenantPage1(mode, caption, subtitle, welcome, noUnits, unitPromptText, parent),
      futureItemsLink(new CWndHyperlink(this)), showListLink(new CWndHyperlink(this)), list(new CFutureList(this)),
      listIntro(new QLabel(listIntroText.section(QStringLiteral("%1"), 0, 0), this)),
      listIntroEnd(new QLabel(listIntroText.section(QStringLiteral("%1"), 1), this)),
      futureItemsText(new QLabel(tr("You may view all future tasks and todos by going to PIM in the menu bar, then "
                                    "Todo."),
                                 this)),
      futureItemsRow(new QWidget(this)), listHeading(new QLabel(listHeadingText, this)),
      executeText(new QLabel(tr("Execute selected future items:"), this)), goButton(new QPushButton(tr("&Go"), this))
{
    filter = TODOPARAM::openFromToday();
    showListLink->setText(listLinkText);
    futureItemsLink->setText(tr("here"));
    futureItemsText->setWordWrap(true);
    auto* showRow = new QHBoxLayout;
    showRow->addWidget(listIntro);
    showRow->addWidget(showListLink);
    showRow->addWidget(listIntroEnd);
    showRow->addStretch();
    // The link is read in its sentence: "Or, click here to go there right now."
    auto* futureRow = new QHBoxLayout(futureItemsRow);
    futureRow->setContentsMargins(0, 0, 0, 0);
    futureRow->addWidget(new QLabel(tr("Or, click"), futureItemsRow));
    futureRow->addWidget(futureItemsLink);
    futureRow->addWidget(new QLabel(tr("to go there right now."), futureItemsRow));
    futureRow->addStretch();
    auto* goRow = new QHBoxLayout;
    goRow->addStretch();
    goRow->addWidget(executeText);
    goRow->addWidget(goButton);
    grid->addLayout(showRow, nextRow++, 0);
    grid->addWidget(futureItemsText, nextRow++, 0);
    grid->addWidget(futureItemsRow, nextRow++, 0);
    grid->addWidget(listHeading, nextRow++, 0);
    grid->addWidget(list, nextRow, 0);
    // The list was added at nextRow without advancing it, so the stretch goes to the list's own
    // row: with 6 as the start, the list is row 10 and the Go row 11.
    grid->setRowStretch(nextRow++, 1);
    grid->addLayout(goRow, nextRow++, 0);
    for (QWidget* hidden : std::initializer_list<QWidget*>{list, executeText, goButton, listHeading})
        hidden->hide();
    connect(showListLink, &CWndHyperlink::notifyParent, this, [this] { showList(); });
    connect(goButton, &QPushButton::clicked, this, [this] { OnGo(); });
}

bool CMoveInOut::OnInitDialog()
{
    CTenantPage1::OnInitDialog();
    // The list gets its database only now; until showList runs it is hidden, and OnModeMessage
    // leaves a hidden list alone.
    list->SetDB(m_pDB);
    // Without the right, the link that opens the list disappears too, so the list and its Go
    // button stay hidden.
    if (!ht::hasRight(m_pDB, ht::Right::ScheduledItems)) {
        for (QWidget* control : std::initializer_list<QWidget*>{futureItemsText, futureItemsRow, futureItemsLink,
                                                                listIntro, showListLink, listIntroEnd})
            control->hide();
    } else {
        futureItemsLink->SetURL(QStringLiteral("Future Items"), QStringLiteral("FutureItems"), m_pDB);
        list->ShowExtraColumns(0);
    }
    return true;
}

void CMoveInOut::OnBuildingChanged()
{
    CTenantPage1::OnBuildingChanged();
    // The units are refilled first, then the list follows the new property. With no property
    // selected the list keeps its rows.
    if (propertyBox->currentIndex() >= 0 && sheet)
        sheet->toModePage();
}

void CMoveInOut::showList()
{
    // Showing must precede toModePage, because OnModeMessage returns 0 while the list is hidden.
    for (QWidget* shown : std::initializer_list<QWidget*>{list, executeText, goButton, listHeading})
        shown->show();
    if (sheet)
        sheet->toModePage();
}

int CMoveInOut::OnModeMessage()
{
    // isHidden tells whether the list itself was hidden, so a list already opened still refreshes
    // while its page is not on screen.
    if (list->isHidden() || !ht::hasRight(m_pDB, ht::Right::ScheduledItems) || m_nMode == 2)
        return 0;
    // Only the property changes here; the rest of the filter stays as the constructor set it.
    filter.BuildingID = propertyBox->GetData();
    list->SetData(filter);
    return 1;
}

void CMoveInOut::OnGo()
{
    list->ExecuteAllColumns(false);
    // Executed items can change both the units on offer and the items left, and this call reloads
    // the two together.
    OnBuildingChanged();
}
