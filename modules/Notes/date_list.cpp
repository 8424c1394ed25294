/*
 * Offers today's date in several formats and hands back the format behind the chosen text.
 * OnInitDialog fills the list and ties each format to its entry; OnOK copies the selected entry's
 * format to m_sPicture.
 */
#include "modules/Notes/date_list.h"

#include "controls/documents/merge_fields.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

CDateList::CDateList(QWidget* parent) : ht::Dialog(parent)
{
    setWindowTitle(QStringLiteral("Date Format"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select a Date Format:"), this));
    m_list = new QListWidget(this);
    // Sorting moves entries away from the order they are added in, so a row number says nothing
    // about the format; it travels with the item as user data.
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    m_insert = buttons->addButton(QStringLiteral("&Insert"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CDateList::OnInitDialog()
{
    const QLocale locale;
    const QDate today = QDate::currentDate();
    // The same pictures the merge knows; a text met before keeps its first picture.
    for (const QString& picture : ht::MergeFields::datePictures()) {
        const QString text = locale.toString(today, picture);
        // On 11 November, for instance, d/M and dd/MM would both read 11/11, and just the first is
        // listed.
        if (!m_list->findItems(text, Qt::MatchExactly).isEmpty())
            continue;
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, picture);
    }
    return ht::Dialog::OnInitDialog();
}

void CDateList::OnOK()
{
    const QListWidgetItem* item = m_list->currentItem();
    // A list can have a current item that is not selected, so both are tested.
    if (!item || !item->isSelected())
        return;
    m_sPicture = item->data(Qt::UserRole).toString();
    ht::Dialog::OnOK();
}
