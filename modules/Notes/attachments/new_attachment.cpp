/*
 * Runs the dialog that edits the files attached to a note. OnInitDialog loads the note's stored
 * bytes into m_archive, the buttons change that archive in memory, and refreshList rebuilds the
 * rows from it. Rows carry the archive's keys, so selectedKeys links what the user picked to the
 * stored files whatever their position. Files from disk pass through addFile, and scanned pictures
 * through jpegOfPicture, before they are added. The note itself is written in OnOK alone, and
 * m_pNote has to be set before OnInitDialog runs.
 */
#include "modules/Notes/attachments/new_attachment.h"

#include "controls/parsed_edit.h"
#include "controls/t_group_box.h"
#include "core/image/image_convert.h"
#include "core/image/image_type.h"
#include "core/people/notes_info.h"
#include "core/util/temp_directory.h"
#include "modules/Notes/attachments/picture_jpeg.h"
#include "modules/Notes/attachments/sane_picture_source.h"
#include "modules/Notes/attachments/scan_dlg.h"
#include "platform/desktop_services.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"
#include "platform/zip_package.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// The order matches the header labels and the widths set in the constructor, so a new column has
// to be added there and in the column count as well.
enum AttachmentColumn { kCommentColumn, kSizeColumn, kRatioColumn, kNameColumn };

// The comment column's label edit hands the new text to the dialog, which
// stores it or keeps the old one; the list's own text is never changed by it.
class CommentDelegate : public QStyledItemDelegate {
public:
    using Taker = std::function<void(const QModelIndex&, const QString&)>;
    CommentDelegate(Taker taker, QObject* parent) : QStyledItemDelegate(parent), m_taker(std::move(taker)) {}

    // The base class would write the editor's text into the row. Here it goes to the taker alone,
    // so a refused text leaves the row as it was.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            m_taker(index, line->text());
    }

private:
    Taker m_taker;
};

// The icon the desktop shows for a file of that name.
QIcon attachmentIcon(const QString& name)
{
    static const QMimeDatabase mimes;
    // Matching by extension needs no file on disk, which suits names that exist only inside the
    // archive. An icon name the theme lacks falls back to the plain file icon.
    const QMimeType type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    static const QFileIconProvider provider;
    return QIcon::fromTheme(type.iconName(), provider.icon(QAbstractFileIconProvider::File));
}

// Bytes read from a chosen file, refused above what one archived file may hold.
bool readAttachmentFile(const QString& path, QByteArray* data)
{
    // The size is checked before the read, so a file over the limit is not loaded into memory. A
    // read that breaks off is caught by the error check at the end, when *data may already hold
    // part of the file, so use it only after true.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > ht::ZipLimits().member)
        return false;
    *data = file.readAll();
    return file.error() == QFileDevice::NoError;
}

}  // namespace

// Builds the widgets and their connections but fills in no values. Those come in OnInitDialog,
// once the opener has been able to set the note and the picture source.
CNewAttachment::CNewAttachment(QWidget* parent)
    : CNoteBase(parent, QStringLiteral("Attachments")), m_pictures(std::make_unique<notes::SanePictureSource>())
{
    setWindowTitle(QStringLiteral("Attachments"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Description"), this));
    m_description = new QLineEdit(this);
    top->addWidget(m_description, 1);
    layout->addLayout(top);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list starts no edit by itself, since a double click means View. OnRename opens the
    // editor explicitly.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels(
        {QStringLiteral("Comment"), QStringLiteral("Size"), QStringLiteral("Ratio"), QStringLiteral("File Name")});
    const int widths[] = {100, 60, 40, 100};
    for (int c = 0; c < 4; ++c)
        m_list->setColumnWidth(c, widths[c]);
    m_list->headerItem()->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    // The edited row is turned into its item when the edit ends. topLevelItem gives null for a row
    // that is gone, and endCommentEdit accepts that.
    m_list->setItemDelegateForColumn(
        kCommentColumn,
        new CommentDelegate([this](const QModelIndex& index,
                                   const QString& text) { endCommentEdit(m_list->topLevelItem(index.row()), text); },
                            m_list));
    layout->addWidget(m_list, 1);

    auto* actions = new QHBoxLayout;
    m_view = new QPushButton(QStringLiteral("&View"), this);
    m_save = new QPushButton(QStringLiteral("&Save"), this);
    m_rename = new QPushButton(QStringLiteral("Re&name"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    for (QPushButton* button : {m_view, m_save, m_rename, m_remove})
        actions->addWidget(button);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_addGroup = new CTGroupBox(QStringLiteral("Add a new file"), this);
    auto* grid = new QGridLayout(m_addGroup);
    grid->addWidget(new QLabel(QStringLiteral("File"), m_addGroup), 0, 0);
    m_fileName = new QLineEdit(m_addGroup);
    grid->addWidget(m_fileName, 0, 1, 1, 4);
    m_browse = new QPushButton(QStringLiteral("&Browse"), m_addGroup);
    grid->addWidget(m_browse, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("File description"), m_addGroup), 1, 0);
    m_fileDescription = new QLineEdit(m_addGroup);
    grid->addWidget(m_fileDescription, 1, 1, 1, 4);
    m_addFile = new QPushButton(QStringLiteral("&Add File"), m_addGroup);
    grid->addWidget(m_addFile, 1, 5);
    m_newSize = new QCheckBox(QStringLiteral("New Size:"), m_addGroup);
    grid->addWidget(m_newSize, 2, 0);
    m_width = new CParsedEdit(m_addGroup);
    grid->addWidget(m_width, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("x"), m_addGroup), 2, 2);
    m_height = new CParsedEdit(m_addGroup);
    grid->addWidget(m_height, 2, 3);
    m_getPictures = new QPushButton(QStringLiteral("Get Pictures from Camera/Scanner"), m_addGroup);
    grid->addWidget(m_getPictures, 3, 0, 1, 6);
    // The two text boxes span columns 1 to 4, so stretching column 4 widens them while the size
    // boxes in columns 1 and 3 stay narrow.
    grid->setColumnStretch(4, 1);
    layout->addWidget(m_addGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_browse, &QPushButton::clicked, this, &CNewAttachment::OnBrowse);
    connect(m_addFile, &QPushButton::clicked, this, &CNewAttachment::OnAddFile);
    connect(m_view, &QPushButton::clicked, this, &CNewAttachment::OnView);
    connect(m_save, &QPushButton::clicked, this, &CNewAttachment::OnSave);
    connect(m_rename, &QPushButton::clicked, this, &CNewAttachment::OnRename);
    connect(m_remove, &QPushButton::clicked, this, &CNewAttachment::OnRemove);
    connect(m_newSize, &QCheckBox::toggled, this, &CNewAttachment::OnNewSize);
    connect(m_getPictures, &QPushButton::clicked, this, &CNewAttachment::OnGetPictures);
    connect(m_fileName, &QLineEdit::textChanged, this, &CNewAttachment::updateAddFile);
    connect(m_fileDescription, &QLineEdit::textChanged, this, &CNewAttachment::updateAddFile);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CNewAttachment::selectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CNewAttachment::OnView);
}

// Defaulted here and not in the header, which only forward-declares PictureSource: unique_ptr
// needs the complete type to delete it.
CNewAttachment::~CNewAttachment() = default;

// Takes ownership and deletes the source held before. The new one must not be null, as
// OnGetPictures dereferences it.
void CNewAttachment::setPictureSource(std::unique_ptr<notes::PictureSource> source) { m_pictures = std::move(source); }

bool CNewAttachment::OnInitDialog()
{
    m_width->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    m_height->SetType(CParsedEdit::TenChars | CParsedEdit::KeepText);
    m_width->setValidator(digitsOnlyValidator(m_width));
    m_height->setValidator(digitsOnlyValidator(m_height));
    m_width->setText(QStringLiteral("640"));
    m_height->setText(QStringLiteral("480"));
    m_newSize->setChecked(true);
    // The check box signals only a change of state, so this call sets the size boxes right even
    // when the box was already checked.
    OnNewSize();
    updateAddFile();
    // Without a note the dialog still works on an empty archive, which OnOK then stores nowhere.
    if (m_pNote) {
        m_description->setText(m_pNote->Description);
        // A stored archive that cannot be read is told; the dialog goes on
        // with an empty one, which OK stores only when the user agrees.
        if (!m_pNote->data.isEmpty() && m_pNote->dataLength > 0 && !m_archive.open(m_pNote->data)) {
            // Remembered for OnOK, which asks before it replaces the unreadable bytes.
            m_openFailed = true;
            ht::PromptService::show(QStringLiteral("Open failed"), ht::PromptButtons::Ok, ht::PromptIcon::Error, this);
        }
    }
    m_failed = false;
    m_description->setEnabled(true);
    // Has to follow the opening of the archive, because the rows are made from m_archive.
    refreshList();
    return CNoteBase::OnInitDialog();
}

// A comment of 1024 characters is shown whole; one of 1025 becomes its first 1024 plus the three
// dots, 1027 in all.
QString CNewAttachment::shownComment(const QString& comment)
{
    return comment.size() > 1024 ? comment.left(1024) + QStringLiteral("...") : comment;
}

QString CNewAttachment::descriptionOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the last dot counts, so "trip.tar.gz" gives "trip.tar". "README" has no dot and
    // ".profile" has it at position 0; both give an empty text, and after choosing such a single
    // file the user must type a description before Add File is enabled.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

void CNewAttachment::refreshList()
{
    // This deletes the items, so no item pointer may be kept across a refresh. The selection is
    // lost with them.
    m_list->clear();
    for (const notes::AttachmentFile& file : m_archive.files()) {
        auto* item = new QTreeWidgetItem;
        // The key ties the row to its archive entry; the shown texts are not used to find a file
        // again.
        ht::setRowKey(item, file.key);
        item->setText(kCommentColumn, shownComment(file.comment));
        item->setIcon(kCommentColumn, attachmentIcon(file.name));
        item->setText(kSizeColumn, QString::number(file.size));
        item->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        // Packed size as a whole percentage of the original, rounded down: 2559 bytes packed from
        // 10000 show as 25%. An empty file shows 0% and avoids a division by zero.
        const qint64 ratio = file.size > 0 ? file.compressedSize * 100 / file.size : 0;
        item->setText(kRatioColumn, QStringLiteral("%1%").arg(ratio));
        // The "(*) " mark for an encrypted file is part of the shown text only, so this cell must
        // not be read back as the file's name.
        item->setText(kNameColumn, (file.encrypted ? QStringLiteral("(*) ") : QString()) + file.name);
        // Without this flag editItem in OnRename would open no editor.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_list->addTopLevelItem(item);
    }
    // The new rows are unselected, so the buttons that need a selection have to be disabled again.
    selectionChanged();
}

// Walks the rows from top to bottom, so the keys come in list order and not in the order the user
// clicked.
std::vector<ht::HeldKey> CNewAttachment::selectedKeys() const
{
    std::vector<ht::HeldKey> keys;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            keys.push_back(ht::rowKey(m_list->topLevelItem(row)));
    return keys;
}

void CNewAttachment::selectionChanged()
{
    const size_t selected = selectedKeys().size();
    m_save->setEnabled(selected >= 1);
    m_remove->setEnabled(selected >= 1);
    // View and Rename work on a single file, while Save and Remove take several. With three rows
    // selected only the latter two are enabled.
    m_view->setEnabled(selected == 1);
    m_rename->setEnabled(selected == 1);
}

void CNewAttachment::updateAddFile()
{
    m_addFile->setEnabled(!m_fileName->text().isEmpty() && !m_fileDescription->text().isEmpty());
}

void CNewAttachment::OnNewSize()
{
    m_width->setEnabled(m_newSize->isChecked());
    m_height->setEnabled(m_newSize->isChecked());
}

void CNewAttachment::OnBrowse()
{
    const QStringList chosen = ht::FileChooser::openFiles(this, QStringLiteral("Open"), QStringLiteral("attachment"),
                                                          QStringLiteral("All Files (*)"));
    // An empty choice runs no pass and leaves both boxes as they were.
    for (const QString& path : chosen) {
        m_fileName->setText(path);
        m_fileDescription->setText(descriptionOf(path));
        // One file waits for its description; several are added as they come.
        if (chosen.size() > 1) {
            OnAddFile();
            m_fileName->clear();
            m_fileDescription->clear();
        }
    }
}

void CNewAttachment::OnAddFile()
{
    const QString path = m_fileName->text();
    const QString description = m_fileDescription->text();
    // A name of no file adds nothing; the boxes are emptied all the same.
    if (QFileInfo(path).isFile()) {
        if (!addFile(path, description))
            m_failed = true;
        reportAddFailure();
        // Done after a failure too, so the rows show what the archive really holds.
        refreshList();
    }
    m_fileName->clear();
    m_fileDescription->clear();
    updateAddFile();
}

// A picture is stored as a copy named after its description, any other file as it is under its own
// name. With "Trip 1/2" as the description of photo.png, the stored name is "Trip 1_2.png" when
// New Size is checked and "Trip 1_2.jpg" when it is not; the comment stays "Trip 1/2" in both
// cases.
bool CNewAttachment::addFile(const QString& path, const QString& description)
{
    const QString type = imageType(path);
    QString added = path;
    // A copy made in a folder of its own, under the description's name made bare, goes with the folder.
    QTemporaryDir copies(GetTempDirectory() + QStringLiteral("attach-XXXXXX"));
    // "unavail" marks a file that is not handled as a picture. The temporary folder is checked
    // only inside this branch, so other files can be added even when it could not be made.
    if (type != QLatin1String("unavail")) {
        if (!copies.isValid())
            return false;
        QString stem = description;
        // Either slash would make the description a path with folders, and the copy would land
        // somewhere other than directly in the temporary folder.
        stem.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
        if (m_newSize->isChecked()) {
            added = copies.filePath(stem + QLatin1Char('.') + type);
            if (!ResizeImageHeight(path, added, 0, m_width->text().toInt()))
                return false;
        } else {
            added = copies.filePath(stem + QStringLiteral(".jpg"));
            if (!ConvertImage(path, added, QStringLiteral("jpg")))
                return false;
        }
    }
    // The bytes are read here because the copy disappears with its folder when this method
    // returns.
    QByteArray content;
    if (!readAttachmentFile(added, &content))
        return false;
    return m_archive.add(QFileInfo(added).fileName(), content, description);
}

void CNewAttachment::reportAddFailure()
{
    if (m_failed)
        ht::PromptService::show(QStringLiteral("Add files failed.  Closing the archive."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
}

void CNewAttachment::OnView()
{
    const std::vector<ht::HeldKey> keys = selectedKeys();
    if (keys.empty())
        return;
    const notes::AttachmentFile* file = m_archive.file(keys.front());
    // Both lookups can fail, one for the entry and one for its content, and nothing is opened
    // unless both succeed.
    const std::optional<QByteArray> content = m_archive.read(keys.front());
    if (!file || !content)
        return;
    // Ten random letters from a to z make the name, and the stored extension is kept so that the
    // desktop can choose a program: "report.pdf" may become "qhzkdmwuac.pdf". The stored name
    // itself is not used on disk.
    QString name;
    for (int i = 0; i < 10; ++i)
        name += QChar(char('a' + QRandomGenerator::global()->bounded(26)));
    const QString suffix = QFileInfo(notes::AttachmentArchive::bareName(file->name)).suffix();
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    QFile out(GetTempDirectory() + name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*content) != content->size())
        return;
    // Closing writes out what QFile still buffers, so the program started next finds the whole
    // content.
    out.close();
    ht::DesktopServices::open(out.fileName());
}

void CNewAttachment::OnSave()
{
    const std::vector<ht::HeldKey> keys = selectedKeys();
    if (keys.empty())
        return;
    const QString folder = ht::FileChooser::folder(this, QStringLiteral("Pick a Directory"));
    if (folder.isEmpty())
        return;
    // Under bare names only: a stored name with folders, or one that climbs
    // out, never writes outside the chosen folder.
    for (const ht::HeldKey& key : keys) {
        const notes::AttachmentFile* file = m_archive.file(key);
        const std::optional<QByteArray> content = m_archive.read(key);
        // A key without an entry gives an empty name here and is skipped below, as is a file whose
        // content cannot be read. The remaining files are still saved.
        const QString bare = file ? notes::AttachmentArchive::bareName(file->name) : QString();
        if (!content || bare.isEmpty())
            continue;
        QFile out(QDir(folder).filePath(bare));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(*content);
    }
}

// Edits the comment, not the file name. The typed text comes back through CommentDelegate to
// endCommentEdit.
void CNewAttachment::OnRename()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    m_list->setFocus();
    m_list->editItem(selected.first(), kCommentColumn);
}

// A text of nothing but blanks keeps the old comment. Any other text is stored untrimmed, since
// the trimming serves the test alone.
void CNewAttachment::endCommentEdit(QTreeWidgetItem* item, const QString& text)
{
    if (!item || text.trimmed().isEmpty())
        return;
    const ht::HeldKey key = ht::rowKey(item);
    if (!m_archive.setComment(key, text))
        return;
    // The cell is filled from the archive's entry and shortened again, so it agrees with what
    // refreshList would show.
    if (const notes::AttachmentFile* file = m_archive.file(key))
        item->setText(kCommentColumn, shownComment(file->comment));
}

void CNewAttachment::OnRemove()
{
    const std::vector<ht::HeldKey> keys = selectedKeys();
    if (keys.empty())
        return;
    if (ht::PromptService::show(QStringLiteral("Are you sure you would like to delete the selected attachment?"),
                                ht::PromptButtons::YesNo, ht::PromptIcon::Question, this)
        != ht::IDYES)
        return;
    // The files leave m_archive only. The note keeps them until OnOK, so Cancel brings them back.
    if (!m_archive.remove(keys))
        m_failed = true;
    if (m_failed)
        ht::PromptService::show(QStringLiteral("Delete failed. Closing the archive."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
    refreshList();
}

void CNewAttachment::OnGetPictures()
{
    // Finding the devices may take a moment of probing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Asked anew on each click, so a device plugged in while the dialog is open can be found.
    const QStringList devices = m_pictures->devices();
    QApplication::restoreOverrideCursor();
    if (devices.isEmpty()) {
        ht::PromptService::show(QStringLiteral("There is no camera or scanner connected to the computer."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
        return;
    }
    // The list goes along unchanged because acquire() takes a position in it; sorting or filtering
    // it would select another device.
    notes::CScanDlg scan(*m_pictures, devices, this);
    if (scan.DoModal() != ht::Dialog::IDOK)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool sized = m_newSize->isChecked();
    // 0 tells jpegOfPicture to keep the picture's own size. A box that is empty or holds a number
    // too large for an int also reads as 0, so "800" with an empty height changes no size either.
    const int width = sized ? m_width->text().toInt() : 0;
    const int height = sized ? m_height->text().toInt() : 0;
    // Numbering starts at 0 for each scan, so two pictures become "Picture 0.jpg" and "Picture
    // 1.jpg".
    for (size_t i = 0; i < scan.pictures().size(); ++i) {
        const QByteArray jpeg = notes::jpegOfPicture(scan.pictures()[i], width, height);
        // An empty result means the picture could not be converted, and the test stops there
        // before anything is added. The loop goes on with the next picture.
        if (jpeg.isEmpty()
            || !m_archive.add(QStringLiteral("Picture %1.jpg").arg(i), jpeg, QStringLiteral("Picture %1").arg(i)))
            m_failed = true;
        reportAddFailure();
    }
    QApplication::restoreOverrideCursor();
    refreshList();
}

// Puts the archive into the note. The question about unreadable attachments comes before the first
// assignment, so a refusal leaves the note untouched.
void CNewAttachment::OnOK()
{
    if (!m_pNote) {
        CNoteBase::OnOK();
        return;
    }
    if (m_openFailed
        && ht::PromptService::show(QStringLiteral("The attachments stored in this note could not be read. Store the "
                                                  "files listed here in their place? The unreadable attachments "
                                                  "will be lost."),
                                   ht::PromptButtons::YesNo, ht::PromptIcon::Warning, this)
            != ht::IDYES) {
        // Declining ends the whole dialog as cancelled; it does not return to the list.
        EndDialog(IDCANCEL);
        return;
    }
    const QByteArray bytes = m_archive.bytes();
    m_pNote->data = bytes;
    // Data and length have to change together, because OnInitDialog opens the archive only when
    // the length is above 0.
    m_pNote->dataLength = int(bytes.size());
    m_pNote->date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_pNote->Description = m_description->text();
    // Set whenever OK gets this far, even if nothing was edited.
    m_pNote->changed = 1;
    CNoteBase::OnOK();
}
