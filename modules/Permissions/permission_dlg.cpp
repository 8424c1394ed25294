/*
 * Lists the users and starts their deletion or editing. The caller sets m_pDB after construction
 * and before the dialog runs, and OnInitDialog then loads the rows, each carrying its user's ID as
 * item data. Edit and Delete identify users by that ID, while the deletion itself goes by user
 * name. Deleting keeps the list open and removes the rows one by one; opening the editor ends the
 * dialog and hands a request to the host frame.
 */
#include "modules/Permissions/permission_dlg.h"

#include "controls/list_view_styles.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/people/permissions_exports.h"
#include "core/records/sql_statement.h"
#include "modules/Permissions/account/user_deletion.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

CPermissionDlg::CPermissionDlg(QWidget* parent)
    : CModelessDialog(parent, QStringLiteral("CPermissionDlg")), list(new QTreeWidget(this)),
      newButton(new QPushButton(tr("&New"), this)), editButton(new QPushButton(tr("&Edit"), this)),
      deleteButton(new QPushButton(tr("&Delete"), this)), closeButton(new QPushButton(tr("&Close"), this))
{
    setWindowTitle(tr("Permissions"));
    list->setColumnCount(3);
    list->setHeaderLabels({tr("User Name"), tr("Last Name"), tr("First Name")});
    for (int column = 0; column < 3; ++column)
        list->setColumnWidth(column, 85);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->setSectionsMovable(true);
    ht::showGridLinesAndInfoTips(list);
    // The look of one-click activation only: a click selects rows for
    // "&Edit" and "&Delete", and no click opens anything.
    ht::activateOnOneClick(list);

    auto* side = new QVBoxLayout;
    side->addWidget(newButton);
    side->addWidget(editButton);
    side->addWidget(deleteButton);
    side->addStretch();
    side->addWidget(closeButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addLayout(side);

    // Nothing is selected yet and no selection signal has come, so the starting state is set by
    // hand.
    editButton->setEnabled(false);
    deleteButton->setEnabled(false);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    connect(newButton, &QPushButton::clicked, this, [this] { openEditor(0); });
    connect(editButton, &QPushButton::clicked, this, [this] {
        // Checked again here, so that an empty selection can never reach openEditor, where an id
        // of 0 would mean a new user.
        const QList<QTreeWidgetItem*> selected = list->selectedItems();
        if (selected.size() == 1)
            openEditor(selected.first()->data(0, Qt::UserRole).toInt());
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

bool CPermissionDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    // Without a session the dialog still opens, with an empty list.
    if (!m_pDB)
        return true;
    CResultSet users = m_pDB->MakeResultSet(ht::sql("SELECT UserName, LastName, FirstName, ID FROM Users"), this);
    while (const CRow row = users.GetNextRow()) {
        auto* item = new QTreeWidgetItem(list, {row(0).str(), row(1).str(), row(2).str()});
        // The ID sits in column 0 under Qt::UserRole; the edit handler and OnDelete read it from
        // the same place, so the three must change together.
        item->setData(0, Qt::UserRole, row(3).intVal());
    }
    return true;
}

void CPermissionDlg::onSelectionChanged()
{
    // The editor takes one user and deletion takes several: with two rows selected, Edit is off
    // and Delete is on.
    const qsizetype selected = list->selectedItems().size();
    editButton->setEnabled(selected == 1);
    deleteButton->setEnabled(selected >= 1);
}

void CPermissionDlg::OnDelete()
{
    if (!m_pDB)
        return;
    if (!ht::permissions::confirmUserDeletion(this))
        return;
    // Each row by its user's id and name, as they were when the user confirmed.
    struct Chosen {
        int id;
        QString name;
    };
    // Holds values instead of item pointers, because the loop below deletes items from the list
    // and a pointer to one of them would dangle.
    std::vector<Chosen> chosen;
    QStringList failed;
    QStringList problems;
    for (QTreeWidgetItem* item : list->selectedItems())
        chosen.push_back({item->data(0, Qt::UserRole).toInt(), item->text(0)});
    for (const Chosen& user : chosen) {
        // The Administrator gets a message of its own and is in neither list of failures; the
        // other chosen users are still worked through.
        if (user.id == ht::permissions::kAdministratorId) {
            ht::permissions::tellAdministratorStays(this);
            continue;
        }
        QString refusal;
        const bool deleted = ht::permissions::deleteUser(*m_pDB, user.name, &refusal);
        // Looked at before the result, because deleteUser can succeed and still report an account
        // that was not dropped. Such a user appears under problems but not under failed, and its
        // row goes.
        if (!refusal.isEmpty())
            problems << user.name + QStringLiteral(": ") + refusal;
        if (!deleted) {
            failed << user.name;
            continue;
        }
        // Runs from the end because taking a row moves the later ones up: with row 3 of 5 taken,
        // the old row 4 becomes row 3 and has already been seen. takeTopLevelItem gives up
        // ownership, so the item is deleted here.
        for (int row = list->topLevelItemCount() - 1; row >= 0; --row)
            if (list->topLevelItem(row)->data(0, Qt::UserRole).toInt() == user.id)
                delete list->takeTopLevelItem(row);
    }
    // One failure does not stop the others; all are told together.
    if (problems.isEmpty())
        return;
    // The heading names only users who are still there. If every deletion went through and one
    // drop was refused, the text is that one problem line alone.
    const QString text = failed.isEmpty()
        ? problems.join(u'\n')
        : QStringLiteral("These users could not be deleted: %1.\n\n").arg(failed.join(QStringLiteral(", ")))
            + problems.join(u'\n');
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
}

void CPermissionDlg::openEditor(int userId)
{
    // Comes before the frame is looked up, so the list closes even when there is no host frame to
    // open the editor.
    EndDialog(IDOK);
    ht::HostFrame* frame = ht::hostFrame();
    if (!frame)
        return;
    EXPORTMENU request;
    request.module = QString::fromLatin1(ht::permissions::kModule);
    request.view_name = QString::fromLatin1(ht::permissions::kEditorViewName);
    // The user's ID travels in building_id, so the receiver of this request has to read it from
    // there.
    request.building_id = userId;
    frame->runExportMenu(request);
}
