#pragma once
// The attachments of a note: the files of its zip archive listed with their
// comments, sizes and packing ratios; files added (pictures optionally made
// smaller), taken from a camera or scanner, viewed, saved into a folder,
// re-commented and removed. OK puts the rebuilt archive into the note, whose
// owner stores it; Cancel leaves the note as it was.

#include "modules/Notes/attachments/attachment_archive.h"
#include "modules/Notes/attachments/note_base.h"

#include <memory>
#include <vector>

class CParsedEdit;
class CTGroupBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace notes {
class PictureSource;
}

class CNewAttachment : public CNoteBase {
    Q_OBJECT

public:
    explicit CNewAttachment(QWidget* parent = nullptr);
    ~CNewAttachment() override;

    // Where "Get Pictures from Camera/Scanner" takes pictures; SANE's unless replaced.
    void setPictureSource(std::unique_ptr<notes::PictureSource> source);

    // The files as the archive holds them now.
    const notes::AttachmentArchive& archive() const { return m_archive; }

    void OnBrowse();
    void OnAddFile();
    void OnView();
    void OnSave();
    void OnRename();
    void OnRemove();
    void OnNewSize();
    void OnGetPictures();

    QLineEdit* fileNameBox() const { return m_fileName; }
    QLineEdit* fileDescriptionBox() const { return m_fileDescription; }
    QLineEdit* descriptionBox() const { return m_description; }
    QTreeWidget* list() const { return m_list; }
    CParsedEdit* widthBox() const { return m_width; }
    CParsedEdit* heightBox() const { return m_height; }
    QCheckBox* newSizeCheck() const { return m_newSize; }
    QPushButton* viewButton() const { return m_view; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* addFileButton() const { return m_addFile; }

    // A comment as the list shows it: its first 1024 characters, "..." after a longer one.
    static QString shownComment(const QString& comment);
    // The description a chosen file suggests: its name without folder and last extension.
    static QString descriptionOf(const QString& path);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Adds the file at `path` as the archive keeps it (a picture made smaller or
    // re-encoded); false when it could not be added. A missing file adds nothing.
    bool addFile(const QString& path, const QString& description);
    void reportAddFailure();
    void refreshList();
    void selectionChanged();
    void updateAddFile();
    void endCommentEdit(QTreeWidgetItem* item, const QString& text);
    std::vector<ht::HeldKey> selectedKeys() const;

    notes::AttachmentArchive m_archive;
    std::unique_ptr<notes::PictureSource> m_pictures;
    // An add or a remove failed since the dialog opened.
    bool m_failed = false;
    // The note's archive could not be read: OK would store the new one in its place.
    bool m_openFailed = false;

    QLineEdit* m_description;
    QTreeWidget* m_list;
    QPushButton* m_view;
    QPushButton* m_save;
    QPushButton* m_rename;
    QPushButton* m_remove;
    CTGroupBox* m_addGroup;
    QLineEdit* m_fileName;
    QPushButton* m_browse;
    QLineEdit* m_fileDescription;
    QPushButton* m_addFile;
    QCheckBox* m_newSize;
    CParsedEdit* m_width;
    CParsedEdit* m_height;
    QPushButton* m_getPictures;
};
