// The attachments of a note: files added, listed, viewed, saved, re-commented
// and removed in the attachments dialog, pictures from a camera or scanner,
// and the note the dialog hands back.

#include "controls/parsed_edit.h"
#include "core/records/sql_statement.h"
#include "core/util/temp_directory.h"
#include "modules/Notes/attachments/new_attachment.h"
#include "modules/Notes/attachments/picture_source.h"
#include "modules/Notes/attachments/sane_picture_source.h"
#include "modules/Notes/attachments/scan_dlg.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "platform/desktop_services.h"
#include "platform/zip_package.h"
#include "tests/support/any_name_zip.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/test_picture.h"

#include <dlfcn.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using notes::test::NotesSessionTest;

namespace {

QByteArray attachmentJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A note's archive of `members` (name, bytes), each with its comment.
QByteArray attachmentArchive(const std::vector<std::tuple<QByteArray, QByteArray, QByteArray>>& members)
{
    ht::ZipPackage package{QByteArray()};
    for (const auto& [name, data, comment] : members)
        package.add(name, data, comment);
    return package.close();
}

}  // namespace

namespace notes::test {

// Cameras and scanners as a test scripts them.
class ScriptedPictures : public notes::PictureSource {
public:
    QStringList devices() override { return names; }
    QByteArray acquire(int device, QString* error) override
    {
        asked.push_back(device);
        if (pictures.empty()) {
            *error = QStringLiteral("out of paper");
            return QByteArray();
        }
        QByteArray next = pictures.front();
        pictures.pop_front();
        return next;
    }
    QStringList names;
    std::deque<QByteArray> pictures;
    std::vector<int> asked;
};

}  // namespace notes::test

using notes::test::ScriptedPictures;

namespace {

// Runs `work` on the picture dialog once it is up.
void inScanDialog(std::function<void(notes::CScanDlg&)> work)
{
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<notes::CScanDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        work(*dialog);
    });
}

// Runs `work` on the modal window of `className` as soon as it is up; one
// that never comes fails the test and ends whatever modal window is up then.
void whenModal(const char* className, std::function<void(QWidget*)> work)
{
    auto* poll = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool up = modal && modal->inherits(className) && modal->isVisible();
        if (!up && waited->elapsed() < 60000)
            return;
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (up) {
            work(modal);
            return;
        }
        ADD_FAILURE() << className << " never came up";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    poll->start(10);
}

}  // namespace

class AttachmentsTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        ht::DesktopServices::setHandler({});
        NotesSessionTest::TearDown();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The dialog shown on `note`.
    std::unique_ptr<CNewAttachment> open(NOTESINFO& note)
    {
        auto dialog = std::make_unique<CNewAttachment>();
        dialog->m_pNote = &note;
        auto pictures = std::make_unique<ScriptedPictures>();
        scripted = pictures.get();
        dialog->setPictureSource(std::move(pictures));
        dialog->show();
        return dialog;
    }
    static NOTESINFO noteOf(const QByteArray& archive, const QString& description = QStringLiteral("Lease papers"))
    {
        NOTESINFO note;
        note.TableID = 10001;
        note.Description = description;
        note.data = archive;
        note.dataLength = int(archive.size());
        return note;
    }
    static QStringList column(const CNewAttachment& dialog, int c)
    {
        QStringList texts;
        for (int row = 0; row < dialog.list()->topLevelItemCount(); ++row)
            texts << dialog.list()->topLevelItem(row)->text(c);
        return texts;
    }
    static void select(const CNewAttachment& dialog, const std::vector<int>& rows)
    {
        dialog.list()->clearSelection();
        for (const int row : rows)
            dialog.list()->topLevelItem(row)->setSelected(true);
    }
    // The stored file of that name in the note's archive.
    static QByteArray stored(const QByteArray& archive, const QByteArray& name)
    {
        ht::ZipPackage package(archive);
        return package.read(name);
    }

    QTemporaryDir folder;
    ht::test::ScriptedFiles files;
    ScriptedPictures* scripted = nullptr;
};

// Several files chosen at once go in at once, each with its name as comment
// (no folder, no last extension), and leave both boxes empty; one file waits
// in the boxes for its description.
TEST_F(AttachmentsTest, BrowsedFilesAreAddedWithTheirNamesAsComments)
{
    NOTESINFO note = noteOf(QByteArray());
    const auto dialog = open(note);
    files.chooseNextFiles({writeFile("lease.final.txt", "lease"), writeFile("plan.pdf", "%PDF-1.4"),
                           writeFile("README", "no extension")});
    dialog->OnBrowse();
    EXPECT_EQ(QStringList({"lease.final", "plan", ""}), column(*dialog, 0));
    EXPECT_EQ(QStringList({"lease.final.txt", "plan.pdf", "README"}), column(*dialog, 3));
    EXPECT_TRUE(dialog->fileNameBox()->text().isEmpty());
    EXPECT_TRUE(dialog->fileDescriptionBox()->text().isEmpty());
    EXPECT_FALSE(dialog->addFileButton()->isEnabled());
    ASSERT_EQ(1u, files.asked().size());
    EXPECT_EQ(ht::FileChooserRequest::Mode::OpenMany, files.asked()[0].mode);
    EXPECT_EQ(QStringLiteral("attachment"), files.asked()[0].directory);

    const QString single = writeFile("deposit.receipt.txt", "receipt");
    files.chooseNextFiles({single});
    dialog->OnBrowse();
    EXPECT_EQ(3, dialog->list()->topLevelItemCount());
    EXPECT_EQ(single, dialog->fileNameBox()->text());
    EXPECT_EQ(QStringLiteral("deposit.receipt"), dialog->fileDescriptionBox()->text());
    EXPECT_TRUE(dialog->addFileButton()->isEnabled());
    dialog->fileDescriptionBox()->clear();
    EXPECT_FALSE(dialog->addFileButton()->isEnabled());
    dialog->fileDescriptionBox()->setText(QStringLiteral("Receipt"));
    dialog->OnAddFile();
    EXPECT_EQ(QStringLiteral("Receipt"), column(*dialog, 0).last());
    EXPECT_TRUE(dialog->fileNameBox()->text().isEmpty());
    EXPECT_FALSE(dialog->addFileButton()->isEnabled());
    // A name of no file adds nothing and empties the boxes as well.
    dialog->fileNameBox()->setText(folder.filePath(QStringLiteral("gone.txt")));
    dialog->fileDescriptionBox()->setText(QStringLiteral("Gone"));
    dialog->OnAddFile();
    EXPECT_EQ(4, dialog->list()->topLevelItemCount());
    EXPECT_TRUE(dialog->fileNameBox()->text().isEmpty());
    EXPECT_TRUE(dialog->fileDescriptionBox()->text().isEmpty());
    EXPECT_FALSE(dialog->addFileButton()->isEnabled());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("attachments"));
    dialog->accept();
    for (const char* name : {"lease.final.txt", "plan.pdf", "README", "deposit.receipt.txt"})
        EXPECT_NO_THROW(stored(note.data, name)) << name;
}

// What is stored for each kind of file: text as it is, a picture made
// smaller under its description and its own kind, or re-encoded as JPEG.
TEST_F(AttachmentsTest, EachKindOfFileIsStoredAsTheDialogSays)
{
    const QByteArray jpeg = attachmentJpeg(300, 200);
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        const char* description;
        bool newSize;
        const char* stored;
        QSize size;  // of a picture
    } cases[] = {
        {"a text file, unchanged", "notes.txt", "Rent is due on the 1st.\n", "House rules", true, "notes.txt", {}},
        {"a PNG at the width asked", "photo.png", ht::test::pngBytes(1280, 960, Qt::red), "Kitchen", true,
         "Kitchen.png", QSize(640, 480)},
        {"a narrow PNG keeps its size", "small.png", ht::test::pngBytes(320, 100, Qt::blue), "Small", true,
         "Small.png", QSize(320, 100)},
        {"a JPEG re-encoded", "scan.jpeg", jpeg, "Inspection", false, "Inspection.jpg", QSize(300, 200)},
        {"a PNG as JPEG", "plan.png", ht::test::pngBytes(200, 100, Qt::green), "Plan", false, "Plan.jpg",
         QSize(200, 100)},
        {"a description with folders stays one name", "hall.png", ht::test::pngBytes(100, 50, Qt::red),
         "../up/hall", true, ".._up_hall.png", QSize(100, 50)},
    };
    for (const auto& c : cases) {
        NOTESINFO note = noteOf(QByteArray());
        const auto dialog = open(note);
        dialog->newSizeCheck()->setChecked(c.newSize);
        EXPECT_EQ(c.newSize, dialog->widthBox()->isEnabled()) << c.name;
        dialog->fileNameBox()->setText(writeFile(QString::fromLatin1(c.file), c.bytes));
        dialog->fileDescriptionBox()->setText(QString::fromLatin1(c.description));
        dialog->OnAddFile();
        EXPECT_EQ(QStringList({QString::fromLatin1(c.stored)}), column(*dialog, 3)) << c.name;
        EXPECT_EQ(QStringList({QString::fromLatin1(c.description)}), column(*dialog, 0)) << c.name;
        dialog->accept();
        const QByteArray kept = stored(note.data, c.stored);
        if (c.size.isEmpty()) {
            EXPECT_EQ(c.bytes, kept) << c.name;
        } else {
            if (QString::fromLatin1(c.stored).endsWith(".jpg")) {
                EXPECT_NE(c.bytes, kept) << c.name;
            }
            const QImage image = QImage::fromData(kept);
            EXPECT_EQ(c.size, image.size()) << c.name;
            EXPECT_EQ(QString::fromLatin1(c.stored).endsWith(".jpg"), kept.startsWith("\xff\xd8")) << c.name;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("../up/hall.png")));
}

// Sizes and ratios as the archive holds them; an encrypted file is marked;
// long comments are cut.
TEST_F(AttachmentsTest, TheListShowsSizesRatiosAndMarks)
{
    // Data that the archive packs from 2000 bytes into exactly 500.
    QByteArray packs;
    for (int random = 0; random <= 2000 && packs.isEmpty(); ++random) {
        QByteArray data(2000, '\0');
        quint32 x = 12345;
        for (int i = 0; i < random; ++i) {
            x = (x * 1103515245u + 12345u) & 0x7fffffffu;
            data[i] = char((x >> 16) & 0xff);
        }
        ht::ZipPackage package{QByteArray()};
        package.add("probe", data);
        if (ht::ZipPackage(package.close()).entry(0).compressedSize == 500)
            packs = data;
    }
    ASSERT_FALSE(packs.isEmpty());
    const QString longComment(1100, QLatin1Char('c'));
    NOTESINFO note = noteOf(ht::test::zipMarkedEncrypted(
        attachmentArchive({{"quarter.bin", packs, "Quarter"}, {"secret.txt", "hidden", "Secret"},
                           {"empty.txt", "", longComment.toUtf8()}}),
        1));
    const auto dialog = open(note);
    EXPECT_EQ(QStringList({"Quarter", "Secret", longComment.left(1024) + "..."}), column(*dialog, 0));
    EXPECT_EQ(QStringList({"2000", "6", "0"}), column(*dialog, 1));
    EXPECT_EQ(QStringLiteral("25%"), column(*dialog, 2).at(0));
    EXPECT_EQ(QStringLiteral("0%"), column(*dialog, 2).at(2));
    EXPECT_EQ(QStringList({"quarter.bin", "(*) secret.txt", "empty.txt"}), column(*dialog, 3));
    EXPECT_EQ(QStringLiteral("Lease papers"), dialog->descriptionBox()->text());
}

// View and Rename take exactly one file; Save and Remove one or more.
TEST_F(AttachmentsTest, TheButtonsFollowTheSelection)
{
    NOTESINFO note = noteOf(attachmentArchive({{"a.txt", "a", "A"}, {"b.txt", "b", "B"}, {"c.txt", "c", "C"}}));
    const auto dialog = open(note);
    const struct {
        std::vector<int> rows;
        bool one;
        bool some;
    } cases[] = {{{}, false, false}, {{1}, true, true}, {{0, 2}, false, true}, {{0}, true, true}};
    for (const auto& c : cases) {
        select(*dialog, c.rows);
        EXPECT_EQ(c.one, dialog->viewButton()->isEnabled()) << c.rows.size();
        EXPECT_EQ(c.one, dialog->renameButton()->isEnabled()) << c.rows.size();
        EXPECT_EQ(c.some, dialog->saveButton()->isEnabled()) << c.rows.size();
        EXPECT_EQ(c.some, dialog->removeButton()->isEnabled()) << c.rows.size();
    }
}

// The label edit stores a new comment; a blank one keeps the old. The
// stored name never changes.
TEST_F(AttachmentsTest, RenamingChangesTheCommentUnlessBlank)
{
    NOTESINFO note = noteOf(attachmentArchive({{"a.txt", "a", "Old"}}));
    const auto dialog = open(note);
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"", "Old"}, {"   ", "Old"}, {"New comment", "New comment"}, {"\t", "New comment"}};
    for (const auto& c : cases) {
        select(*dialog, {0});
        dialog->OnRename();
        auto* editor = dialog->list()->findChild<QLineEdit*>();
        ASSERT_NE(nullptr, editor) << c.typed;
        editor->setText(QString::fromLatin1(c.typed));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        // The closed editor goes, so the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QStringList({QString::fromLatin1(c.kept)}), column(*dialog, 0)) << c.typed;
        EXPECT_EQ(QString::fromLatin1(c.kept), dialog->archive().files().at(0).comment) << c.typed;
    }
    dialog->accept();
    ht::ZipPackage package(note.data);
    EXPECT_EQ(QByteArray("a.txt"), package.entry(0).name);
    EXPECT_EQ(QByteArray("New comment"), package.entry(0).comment);
}

// Remove asks first; Yes removes exactly the selected files, by their keys,
// old and new alike.
TEST_F(AttachmentsTest, RemovingAsksAndTakesTheSelectedFiles)
{
    NOTESINFO note = noteOf(attachmentArchive({{"a.txt", "a", "A"}, {"b.txt", "b", "B"}, {"c.txt", "c", "C"}}));
    const auto dialog = open(note);
    dialog->fileNameBox()->setText(writeFile("d.txt", "d"));
    dialog->fileDescriptionBox()->setText(QStringLiteral("D"));
    dialog->OnAddFile();
    // Those from the note are known by their place in it; one added here has no id.
    const auto& held = dialog->archive().files();
    ASSERT_EQ(4u, held.size());
    EXPECT_EQ(2, held[1].key.id);
    EXPECT_EQ(0, held[3].key.id);
    EXPECT_NE(0, held[3].key.serial);

    select(*dialog, {1, 3});
    prompts.answerNext(ht::IDNO);
    dialog->OnRemove();
    EXPECT_EQ(QStringList({"A", "B", "C", "D"}), column(*dialog, 0));
    prompts.answerNext(ht::IDYES);
    dialog->OnRemove();
    EXPECT_EQ(QStringList({"A", "C"}), column(*dialog, 0));
    EXPECT_EQ(QStringList({"Are you sure you would like to delete the selected attachment?",
                           "Are you sure you would like to delete the selected attachment?"}),
              prompts.texts());
    select(*dialog, {0, 1});
    prompts.answerNext(ht::IDYES);
    dialog->OnRemove();
    EXPECT_EQ(0, dialog->list()->topLevelItemCount());
    dialog->accept();
    EXPECT_EQ(0, ht::ZipPackage(note.data).entryCount());
}

// Saved files take their bare names in the chosen folder: a crafted name
// with folders or one that climbs out never writes anywhere else.
TEST_F(AttachmentsTest, SavingWritesBareNamesIntoTheChosenFolder)
{
    NOTESINFO note = noteOf(ht::test::zipWithAnyNames(
        {{"../up.txt", "up"}, {"sub/inner.txt", "inner"}, {"plain.txt", "plain"}, {"/root.txt", "root"},
         {"skip/..", "dots"}}));
    const auto dialog = open(note);
    ASSERT_EQ(5, dialog->list()->topLevelItemCount());
    QDir target(folder.path());
    ASSERT_TRUE(target.mkpath("chosen/deeper"));
    const QString chosen = target.filePath("chosen/deeper");

    select(*dialog, {0, 1, 2, 3, 4});
    files.chooseNext(QString());  // cancelled: nothing written
    dialog->OnSave();
    EXPECT_TRUE(QDir(chosen).entryList(QDir::Files).isEmpty());
    files.chooseNext(chosen);
    dialog->OnSave();
    EXPECT_EQ(QStringList({"inner.txt", "plain.txt", "root.txt", "up.txt"}),
              QDir(chosen).entryList(QDir::Files, QDir::Name));
    QFile up(QDir(chosen).filePath("up.txt"));
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("up"), up.readAll());
    EXPECT_FALSE(QFileInfo::exists(target.filePath("chosen/up.txt")));
    EXPECT_FALSE(QFileInfo::exists(target.filePath("chosen/deeper/sub/inner.txt")));
    EXPECT_EQ(QStringLiteral("Pick a Directory"), files.asked().back().caption);
    EXPECT_EQ(ht::FileChooserRequest::Mode::Folder, files.asked().back().mode);
}

// View writes the file under a new name of its kind in the temporary folder
// and hands it to the desktop.
TEST_F(AttachmentsTest, ViewingHandsACopyToTheDesktop)
{
    std::vector<QString> opened;
    ht::DesktopServices::setHandler([&opened](ht::DesktopServices::Action action, const QString& path) {
        if (action == ht::DesktopServices::Action::Open)
            opened.push_back(path);
        return true;
    });
    NOTESINFO note = noteOf(attachmentArchive({{"docs/lease.pdf", "%PDF-1.4 lease", "Lease"}}));
    const auto dialog = open(note);
    select(*dialog, {0});
    dialog->OnView();
    ASSERT_EQ(1u, opened.size());
    const QFileInfo shown(opened[0]);
    EXPECT_EQ(QFileInfo(GetTempDirectory()).absoluteFilePath(), shown.absolutePath() + "/");
    EXPECT_TRUE(QRegularExpression("^[a-z]{10}\\.pdf$").match(shown.fileName()).hasMatch()) << shown.fileName().toStdString();
    QFile copy(opened[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("%PDF-1.4 lease"), copy.readAll());
}

// Once an add has failed, every later add tells it again.
TEST_F(AttachmentsTest, AFailedAddIsToldForTheRestOfTheDialog)
{
    NOTESINFO note = noteOf(QByteArray());
    const auto dialog = open(note);
    // PNG by its first bytes, no picture after them.
    QByteArray broken = ht::test::pngBytes(10, 10, Qt::red).left(16);
    broken += QByteArray(40, 'x');
    const struct {
        const char* file;
        QByteArray bytes;
        QStringList told;
    } cases[] = {
        {"fine.txt", "fine", {}},
        {"missing.txt", {}, {}},  // no such file: nothing added, nothing told
        {"broken.png", broken, {"Add files failed.  Closing the archive."}},
        {"after.txt", "after", {"Add files failed.  Closing the archive."}},
    };
    for (const auto& c : cases) {
        prompts.clear();
        const QString path = c.bytes.isNull() ? folder.filePath(c.file) : writeFile(c.file, c.bytes);
        dialog->fileNameBox()->setText(path);
        dialog->fileDescriptionBox()->setText(QStringLiteral("x"));
        dialog->OnAddFile();
        EXPECT_EQ(c.told, prompts.texts()) << c.file;
    }
    EXPECT_EQ(QStringList({"fine.txt", "after.txt"}), column(*dialog, 3));
}

TEST_F(AttachmentsTest, AFileOverTheMemberLimitIsRefusedWhenAdded)
{
    NOTESINFO note = noteOf(QByteArray());
    const auto dialog = open(note);
    // Sparse: one byte over what one archived file may hold, without writing it all.
    const QString path = folder.filePath(QStringLiteral("huge.bin"));
    {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(ht::ZipLimits().member + 1));
    }
    dialog->fileNameBox()->setText(path);
    dialog->fileDescriptionBox()->setText(QStringLiteral("Huge"));
    dialog->OnAddFile();
    EXPECT_TRUE(column(*dialog, 3).isEmpty());
    // What comes after is still added, and only that is stored.
    dialog->fileNameBox()->setText(writeFile("small.txt", "small"));
    dialog->fileDescriptionBox()->setText(QStringLiteral("Small"));
    dialog->OnAddFile();
    EXPECT_EQ(QStringList{"small.txt"}, column(*dialog, 3));
    dialog->accept();
    EXPECT_EQ(QList<QByteArray>{"small.txt"}, ht::ZipPackage(note.data).names());
}

// A stored archive that cannot be read is told, and OK asks before it puts a
// new archive in its place: No leaves the note as it was.
TEST_F(AttachmentsTest, AnUnreadableArchiveIsReplacedOnlyWhenTheUserAgrees)
{
    for (const int answer : {ht::IDNO, ht::IDYES}) {
        prompts.clear();
        NOTESINFO note = noteOf(QByteArray("these bytes are no archive"));
        const auto dialog = open(note);
        EXPECT_EQ(QStringList({"Open failed"}), prompts.texts());
        EXPECT_EQ(0, dialog->list()->topLevelItemCount());
        dialog->fileNameBox()->setText(writeFile("new.txt", "new"));
        dialog->fileDescriptionBox()->setText(QStringLiteral("New"));
        dialog->OnAddFile();
        prompts.answerNext(answer);
        dialog->accept();
        ASSERT_EQ(2, prompts.texts().size());
        EXPECT_TRUE(prompts.texts().at(1).contains("could not be read")) << prompts.texts().at(1).toStdString();
        if (answer == ht::IDNO) {
            EXPECT_EQ(QByteArray("these bytes are no archive"), note.data);
            EXPECT_EQ(0, note.changed);
            EXPECT_EQ(ht::Dialog::IDCANCEL, dialog->result());
        } else {
            EXPECT_EQ(QByteArray("new"), stored(note.data, "new.txt"));
            EXPECT_EQ(1, note.changed);
        }
    }
    // A readable archive asks nothing.
    prompts.clear();
    NOTESINFO readable = noteOf(attachmentArchive({{"a.txt", "a", "A"}}));
    open(readable)->accept();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(1, readable.changed);
}

// Pictures from a camera or scanner: one per press, stored as JPEG at exactly
// the size asked, numbered from 0.
TEST_F(AttachmentsTest, PicturesFromACameraAreStoredAtTheSizeAsked)
{
    NOTESINFO note = noteOf(QByteArray());
    const auto dialog = open(note);
    scripted->names = QStringList({"Desk scanner", "Camera"});
    scripted->pictures = {ht::test::pngBytes(800, 800, Qt::red), attachmentJpeg(300, 200)};
    inScanDialog([](notes::CScanDlg& scan) {
        EXPECT_EQ(2, scan.deviceList()->count());
        scan.deviceList()->setCurrentRow(1);
        scan.OnScan();
        scan.OnScan();
        EXPECT_EQ(QStringLiteral("2 pictures taken."), scan.takenLabel()->text());
        scan.accept();
    });
    dialog->OnGetPictures();
    EXPECT_EQ(std::vector<int>({1, 1}), scripted->asked);
    EXPECT_EQ(QStringList({"Picture 0", "Picture 1"}), column(*dialog, 0));
    EXPECT_EQ(QStringList({"Picture 0.jpg", "Picture 1.jpg"}), column(*dialog, 3));
    dialog->accept();
    for (const char* name : {"Picture 0.jpg", "Picture 1.jpg"}) {
        const QByteArray kept = stored(note.data, name);
        EXPECT_TRUE(kept.startsWith("\xff\xd8")) << name;
        EXPECT_EQ(QSize(640, 480), QImage::fromData(kept).size()) << name;
    }
}

// No device: the message, and no picture dialog; a device that sends nothing
// is told and adds nothing; a cancelled picture dialog adds nothing.
TEST_F(AttachmentsTest, WithoutAPictureNothingIsAdded)
{
    NOTESINFO note = noteOf(QByteArray());
    const auto dialog = open(note);
    dialog->OnGetPictures();
    EXPECT_EQ(QStringList({"There is no camera or scanner connected to the computer."}), prompts.texts());
    EXPECT_TRUE(scripted->asked.empty());

    prompts.clear();
    scripted->names = QStringList({"Scanner"});
    inScanDialog([](notes::CScanDlg& scan) {
        scan.OnScan();
        scan.accept();
    });
    dialog->OnGetPictures();
    EXPECT_EQ(QStringList({"No picture came from the device: out of paper"}), prompts.texts());

    scripted->pictures = {ht::test::pngBytes(10, 10, Qt::red)};
    inScanDialog([](notes::CScanDlg& scan) {
        scan.OnScan();
        scan.reject();
    });
    dialog->OnGetPictures();
    EXPECT_EQ(0, dialog->list()->topLevelItemCount());

    // A size typed far beyond any picture is refused, not made.
    prompts.clear();
    dialog->widthBox()->setText(QStringLiteral("12000"));
    dialog->heightBox()->setText(QStringLiteral("12000"));
    scripted->pictures = {ht::test::pngBytes(10, 10, Qt::red)};
    inScanDialog([](notes::CScanDlg& scan) {
        scan.OnScan();
        scan.accept();
    });
    dialog->OnGetPictures();
    EXPECT_EQ(0, dialog->list()->topLevelItemCount());
    EXPECT_EQ(QStringList({"Add files failed.  Closing the archive."}), prompts.texts());
}

// NotesData opens an attachment note in the dialog: 1 when OK changed it.
TEST_F(AttachmentsTest, NotesDataOpensTheDialogAndTellsWhetherTheNoteChanged)
{
    const QByteArray archive = attachmentArchive({{"a.txt", "a", "A"}});
    ASSERT_NE(0, session.PerformQuery(ht::sql("INSERT INTO Notes (TableID, RecordID, Description, Note) VALUES "
                                              "(10001, 4, 'Papers', ?)",
                                              archive),
                                      nullptr, 1));
    const int id = session.LastInsertID();
    NotesDataFn notesData = module.get(ht::notes::kNotesData);
    ASSERT_NE(nullptr, notesData);
    notes::test::ScriptedOwner owner;
    for (const bool ok : {false, true}) {
        NOTESINFO note;
        note.ID = id;
        note.TableID = 10001;
        note.dataLength = -1;
        QStringList listed;
        whenModal("CNewAttachment", [&listed, ok](QWidget* modal) {
            // The module's own class: known by name, not by this executable's type.
            auto* dialog = static_cast<CNewAttachment*>(modal);
            for (int row = 0; row < dialog->list()->topLevelItemCount(); ++row)
                listed << dialog->list()->topLevelItem(row)->text(3);
            dialog->descriptionBox()->setText(QStringLiteral("Signed papers"));
            ok ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(ok ? 1 : 0, notesData(&owner, &note, &session, 0)) << ok;
        EXPECT_EQ(QStringList({"a.txt"}), listed) << ok;
        EXPECT_EQ(ok ? QStringLiteral("Signed papers") : QStringLiteral("Papers"), note.Description) << ok;
        EXPECT_EQ(ok ? 1 : 0, note.changed) << ok;
        EXPECT_EQ(QByteArray("a"), stored(note.data, "a.txt")) << ok;
        if (!ok) {
            EXPECT_EQ(archive, note.data);
        }
    }
}

// SANE reads its configuration folder once for the whole process: the suite
// keeps one private folder and each test writes the backends it enables.
class SaneTest : public AttachmentsTest {
protected:
    static void SetUpTestSuite()
    {
        AttachmentsTest::SetUpTestSuite();
        s_config = new QTemporaryDir;
        ASSERT_TRUE(s_config->isValid());
        qputenv("SANE_CONFIG_DIR", s_config->path().toUtf8());
        // SANE unloads its backends at sane_exit; what the test backend keeps
        // past that would reach the leak checker from a module no longer there,
        // unnamed. Kept loaded, its allocations stay named (scripts/lsan.supp).
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", "/usr/lib/sane/libsane-test.so.1"})
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE))
                break;
    }
    static void TearDownTestSuite()
    {
        delete s_config;
        s_config = nullptr;
        AttachmentsTest::TearDownTestSuite();
    }
    // SANE's own backends as this test enables them, one a line.
    void enable(const QByteArray& backends)
    {
        QFile conf(QDir(s_config->path()).filePath("dll.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(backends);
    }

    static QTemporaryDir* s_config;
};

QTemporaryDir* SaneTest::s_config = nullptr;

// SANE with no backend finds no device: the message.
TEST_F(SaneTest, NoDeviceGivesTheMessage)
{
    enable("");
    NOTESINFO note = noteOf(QByteArray());
    CNewAttachment dialog;
    dialog.m_pNote = &note;
    dialog.show();
    dialog.OnGetPictures();
    EXPECT_EQ(QStringList({"There is no camera or scanner connected to the computer."}), prompts.texts());
}

// One real scan from SANE's own test device, stored at the size asked.
TEST_F(SaneTest, OneScanFromTheTestDevice)
{
    enable("test\n");
    notes::SanePictureSource sane;
    const QStringList devices = sane.devices();
    ASSERT_FALSE(devices.isEmpty());
    QString error;
    const QByteArray png = sane.acquire(0, &error);
    ASSERT_FALSE(png.isEmpty()) << error.toStdString();
    EXPECT_FALSE(QImage::fromData(png).isNull());

    NOTESINFO note = noteOf(QByteArray());
    CNewAttachment dialog;
    dialog.m_pNote = &note;
    dialog.show();
    inScanDialog([](notes::CScanDlg& scan) {
        scan.OnScan();
        EXPECT_EQ(QStringLiteral("1 picture taken."), scan.takenLabel()->text());
        scan.accept();
    });
    dialog.OnGetPictures();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("|").toStdString();
    dialog.accept();
    EXPECT_EQ(QSize(640, 480), QImage::fromData(stored(note.data, "Picture 0.jpg")).size());
}
