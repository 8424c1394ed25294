/*
 * Lets the user pick a stored template from lists sorted by kind, one tab per kind. OnInitDialog
 * reads the first tab, the button caption and the "None" option, so the caller sets them before
 * the dialog opens. Each tab change queries the list anew, and OnOK copies the choice into fields
 * for the caller to read.
 */
#include "modules/Notes/template_dlg.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/Notes/template_kinds.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

CTemplateDlg::CTemplateDlg(DBPERM* session, QWidget* parent) : ht::Dialog(parent), m_db(session)
{
    setWindowTitle(QStringLiteral("Templates"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    layout->addWidget(m_tabs);
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    m_copyPageSetup = new QCheckBox(QStringLiteral("Copy template page setup"), this);
    layout->addWidget(m_copyPageSetup);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("&Insert"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The button follows the selection, so it can be pressed only while a row is chosen.
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
}

int CTemplateDlg::tableIdOfTab(int tab)
{
    // A tab bar with no current tab reports -1, which gives 0 here rather than an index outside
    // the table.
    return tab >= 0 && tab < notes::kChooserKinds ? notes::kTemplateKinds[tab].tableId : 0;
}

bool CTemplateDlg::OnInitDialog()
{
    for (int tab = 0; tab < notes::kChooserKinds; ++tab)
        m_tabs->addTab(QString::fromLatin1(notes::kTemplateKinds[tab].caption));
    // The first tab is set before the signal is connected, so the list is filled once, by the call
    // below, and not also by the change of tab.
    m_tabs->setCurrentIndex(m_nFirstTab);
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { fillList(); });
    fillList();
    m_ok->setText(m_sOkCaption);
    // The page setup choice is offered only under the "&Insert" caption; with another caption the
    // box stays hidden.
    m_copyPageSetup->setVisible(m_sOkCaption == QLatin1String("&Insert"));
    return ht::Dialog::OnInitDialog();
}

void CTemplateDlg::fillList()
{
    m_list->clear();
    if (m_db) {
        CResultSet templates = m_db->MakeResultSet(
            ht::sql("SELECT Description, ID FROM Notes WHERE TableID = ? ORDER BY description ASC",
                    tableIdOfTab(m_tabs->currentIndex())),
            this);
        for (CRow row = templates.GetNextRow(); row; row = templates.GetNextRow()) {
            auto* item = new QListWidgetItem(row(0).str(), m_list);
            item->setData(Qt::UserRole, row(1).intVal());
        }
    }
    if (m_bOfferNone) {
        // Added after the query's rows, so it comes last on every tab and is there even without a
        // session. Its -1 tells it apart from a template's id.
        auto* none = new QListWidgetItem(QStringLiteral("None"), m_list);
        none->setData(Qt::UserRole, -1);
    }
    // Refilling drops the earlier selection, so the button waits for a new one.
    m_ok->setEnabled(false);
}

void CTemplateDlg::OnOK()
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    // With nothing selected the dialog stays open and the result fields keep their values.
    if (chosen.isEmpty())
        return;
    m_nChosen = chosen.first()->data(Qt::UserRole).toInt();
    m_bCopyPageSetup = m_copyPageSetup->isChecked();
    ht::Dialog::OnOK();
}
