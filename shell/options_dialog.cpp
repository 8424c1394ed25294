/*
 * Shows the program's options on a sheet with one page and saves them on OK. The values live in
 * two places: the settings store, written for any user, and the session's options, written only
 * with the Settings right. The sheet passes its OnInitDialog and OnOK on to the page, which fills
 * the controls in the first and writes them back in the second; Cancel writes none of them. The
 * logo buttons stand apart: they act at once, so a later Cancel does not undo them.
 */
#include "shell/options_dialog.h"

#include "controls/parsed_edit.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/db/transaction_scope.h"
#include "core/image/image_convert.h"
#include "core/modules/module_call.h"
#include "core/property/unit_order.h"
#include "core/records/sql_statement.h"
#include "core/reports/viewer_folder.h"
#include "core/text/number.h"
#include "core/util/temp_directory.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"
#include "shell/outside_exports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <map>

namespace {

// The profile values of the page, with their defaults.
const QString kShowWait = QStringLiteral("Show Wait Dialog");
const QString kAddAtTop = QStringLiteral("Add at Top");
const QString kDebugMode = QStringLiteral("DebugMode");
const QString kExternalIp = QStringLiteral("Use External IP");
const QString kLateFormType = QStringLiteral("Late Form Type");
const QString kLateFormYear = QStringLiteral("Late Form Year");

// The position is the link to ht::unitOrders(): entry i here names order i there. OnInitDialog
// selects by that index and OnOK stores by it, so both lists must keep the same length and
// sequence.
const char* const kUnitOrderNames[] = {"Letters, Basement, Number", "Letters, Numbers", "Numbers, Letters"};

// The store holds unsigned numbers, so a negative value makes a round trip: -1020 is written as
// 4294966276 and is read back as -1020. The fallback counts only when no value can be read.
int optionsProfileNumber(const QString& name, int fallback)
{
    return int(ht::SettingsStore::readDword(ht::SettingsStore::optionsKey(), name).value_or(quint32(fallback)));
}

void optionsWriteNumber(const QString& name, int value)
{
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), name, quint32(value));
}

// Names the control by its number, so that 1041 can be found as the child "1041", and hands back
// the same pointer so that a control can be made and named in one expression.
template <class W>
W* optionsControl(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QCheckBox* optionsCheck(int id, const QString& text) { return optionsControl(new QCheckBox(text), id); }

}  // namespace

// Builds and connects the controls but reads no stored value; that waits for OnInitDialog. The
// widgets are made without a parent and get one when their layout is set on the page or a group
// box.
CMiscOptions::CMiscOptions(DBPERM* session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("135"));
    m_viewer = optionsControl(new QLineEdit, 1041);
    auto* browse = optionsControl(new QPushButton(QStringLiteral("B&rowse")), 1039);
    m_unitOrder = optionsControl(new QComboBox, 1056);
    m_unitOrder->setEditable(true);
    // What is typed never becomes an entry: the entries are the only orders there are.
    m_unitOrder->setInsertPolicy(QComboBox::NoInsert);
    for (const char* name : kUnitOrderNames)
        m_unitOrder->addItem(QString::fromLatin1(name));
    m_showWait = optionsCheck(33001, QStringLiteral("&Show Status dialog on data functions"));
    m_addAtTop = optionsCheck(1049, QStringLiteral("Show 'Add New' at the top"));
    m_debugMode = optionsCheck(1050, QStringLiteral("Use Debug Mode (only use when asked by Habitrack Software)"));
    m_externalIp = optionsCheck(1057, QStringLiteral("Use External IP for Reports (Advanced)"));
    m_directLmr = optionsCheck(1051, QStringLiteral("Allow direct edit of LMR"));
    m_showTotal = optionsControl(new QRadioButton(QStringLiteral("Show Total for past")), 1020);
    m_years = optionsControl(new QLineEdit, 1007);
    m_topNote = optionsControl(new QLineEdit, 1009);
    m_bottomNote = optionsControl(new QLineEdit, 1010);
    m_graceDays = optionsControl(new CParsedEdit, 1008);
    m_warnZeroRent = optionsCheck(1059, QStringLiteral("Warn when tenant rent is 0"));
    m_setLogo = optionsControl(new QPushButton(QStringLiteral("Set Logo")), 1058);
    m_resetLogo = optionsControl(new QPushButton(QStringLiteral("Reset Logo")), 1004);
    m_receiptLogo = optionsControl(new QPushButton(QStringLiteral("Receipt Logo")), 1055);
    m_workOrder = optionsControl(new QComboBox, 1060);
    // Unlike the unit order, this box takes free text: OnOK stores whatever name stands in it.
    m_workOrder->setEditable(true);
    m_workOrder->addItems({QStringLiteral("Work Orders"), QStringLiteral("Work Orders Alternate")});

    auto* layout = new QVBoxLayout(this);
    auto* viewerRow = new QHBoxLayout;
    auto* viewerLabel = new QLabel(QStringLiteral("&Viewer Location"));
    viewerLabel->setBuddy(m_viewer);
    viewerRow->addWidget(viewerLabel);
    viewerRow->addWidget(m_viewer, 1);
    viewerRow->addWidget(browse);
    layout->addLayout(viewerRow);
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(QStringLiteral("Unit Order")));
    orderRow->addWidget(m_unitOrder, 1);
    layout->addLayout(orderRow);
    for (QCheckBox* box : {m_showWait, m_addAtTop, m_debugMode, m_externalIp, m_directLmr})
        layout->addWidget(box);

    auto* late = optionsControl(new QGroupBox(QStringLiteral("Late Notice Options")), 1043);
    auto* lateGrid = new QGridLayout(late);
    auto* yearsRow = new QHBoxLayout;
    yearsRow->addWidget(m_showTotal);
    yearsRow->addWidget(m_years);
    yearsRow->addWidget(new QLabel(QStringLiteral(" years on second line")));
    lateGrid->addLayout(yearsRow, 0, 0, 1, 2);
    lateGrid->addWidget(new QLabel(QStringLiteral("N1 Top Note")), 1, 0);
    lateGrid->addWidget(m_topNote, 1, 1);
    lateGrid->addWidget(new QLabel(QStringLiteral("N1 Bottom Note")), 2, 0);
    lateGrid->addWidget(m_bottomNote, 2, 1);
    lateGrid->addWidget(new QLabel(QStringLiteral("Grace days until eviction on Late Payment Notice:")), 3, 0);
    lateGrid->addWidget(m_graceDays, 3, 1);
    layout->addWidget(late);
    layout->addWidget(m_warnZeroRent);

    auto* logo = new QGroupBox(QStringLiteral("Manager Logo"));
    auto* logoRow = new QHBoxLayout(logo);
    for (QPushButton* button : {m_setLogo, m_resetLogo, m_receiptLogo})
        logoRow->addWidget(button);
    layout->addWidget(logo);
    auto* workRow = new QHBoxLayout;
    workRow->addWidget(new QLabel(QStringLiteral("Work Order Template")));
    workRow->addWidget(m_workOrder, 1);
    layout->addLayout(workRow);
    layout->addStretch(1);

    // The signal is clicked, not toggled, because clicked does not fire on setChecked.
    // OnInitDialog can therefore fill the page without raising the notice below, but has to call
    // updateYearsEnabled itself.
    connect(m_showTotal, &QRadioButton::clicked, this, &CMiscOptions::updateYearsEnabled);
    connect(m_externalIp, &QCheckBox::clicked, this, [this] {
        ht::PromptService::show(
            QStringLiteral("Please note that changes to this option only take effect upon reloading Habitrack."),
            ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    });
    connect(m_setLogo, &QPushButton::clicked, this, &CMiscOptions::OnSetLogo);
    connect(m_resetLogo, &QPushButton::clicked, this, &CMiscOptions::OnResetLogo);
    connect(m_receiptLogo, &QPushButton::clicked, this, &CMiscOptions::OnReceiptLogo);
}

QString CMiscOptions::locationKey() { return ht::viewerLocationKey(); }

QString CMiscOptions::defaultViewerFolder() { return ht::defaultViewerFolder(); }

// Greying out controls is not the only guard: OnOK, OnSetLogo and OnResetLogo ask for the right
// again before they write to the database.
bool CMiscOptions::hasOfficeRight() const { return ht::hasRight(m_session, ht::Right::Settings); }

void CMiscOptions::updateYearsEnabled() { m_years->setEnabled(m_showTotal->isChecked()); }

// Fills the page from both places. Without a stored value, "Add New" at the top is on, the years
// are 1, and the other three check boxes from the settings store are off.
void CMiscOptions::OnInitDialog()
{
    m_graceDays->SetType(CParsedEdit::TenChars);
    m_showWait->setChecked(optionsProfileNumber(kShowWait, 0) != 0);
    m_addAtTop->setChecked(optionsProfileNumber(kAddAtTop, 1) != 0);
    m_debugMode->setChecked(optionsProfileNumber(kDebugMode, 0) != 0);
    m_externalIp->setChecked(optionsProfileNumber(kExternalIp, 0) != 0);
    // Without a session each option reads as empty text, so the page can still be shown.
    const auto option = [this](const char* name) {
        return m_session ? m_session->options.value(QString::fromLatin1(name)) : QString();
    };
    m_directLmr->setChecked(CNumber::parseInt(option("direct_lmr")) != 0);
    m_years->setText(QString::number(optionsProfileNumber(kLateFormYear, 1)));
    // Zero, also the default, selects the radio button; any other number leaves it off.
    m_showTotal->setChecked(optionsProfileNumber(kLateFormType, 0) == 0);

    // The years field follows the radio button only for a user with the right. For others it is
    // switched off with the rest of the list, and updateYearsEnabled must not run here, as it
    // could switch the field on again.
    if (hasOfficeRight()) {
        updateYearsEnabled();
    } else {
        for (QWidget* control :
             std::initializer_list<QWidget*>{m_unitOrder, m_addAtTop, m_directLmr, m_showTotal, m_years, m_topNote,
                                             m_bottomNote, m_setLogo, m_warnZeroRent, m_receiptLogo, m_resetLogo})
            control->setEnabled(false);
    }

    // The default folder stands in only when no value is stored.
    m_viewer->setText(
        ht::SettingsStore::readString(locationKey(), QStringLiteral("Viewer")).value_or(defaultViewerFolder()));
    m_graceDays->setText(option("eviction_grace_days"));
    m_topNote->setText(option("n1_note"));
    m_bottomNote->setText(option("n1_bottom_note"));
    m_warnZeroRent->setChecked(CNumber::parseInt(option("warn_on_zero_rent")) != 0);

    const QString order = option("unit_order");
    // The first order is the answer for an empty or unknown stored text. If a user with the right
    // then presses OK, that first order is what gets stored, even if the box was not touched.
    m_unitOrder->setCurrentIndex(0);
    for (int i = 0; i < int(ht::unitOrders().size()); ++i)
        if (ht::unitOrders()[size_t(i)].toString() == order)
            m_unitOrder->setCurrentIndex(i);
    m_workOrder->setEditText(option("work_order_report"));
}

// The settings store comes first and needs no right; the database part follows the check below.
// Values of disabled controls, such as the years, are simply written back as shown.
void CMiscOptions::OnOK()
{
    // Emptying the field does not clear the location: the stored one stays and is shown again the
    // next time.
    if (!m_viewer->text().isEmpty())
        ht::SettingsStore::writeString(locationKey(), QStringLiteral("Viewer"), m_viewer->text());
    optionsWriteNumber(kShowWait, m_showWait->isChecked() ? 1 : 0);
    optionsWriteNumber(kAddAtTop, m_addAtTop->isChecked() ? 1 : 0);
    optionsWriteNumber(kDebugMode, m_debugMode->isChecked() ? 1 : 0);
    optionsWriteNumber(kExternalIp, m_externalIp->isChecked() ? 1 : 0);
    // Just zero or not zero matters when the page reads this back, so -1020 means that the radio
    // button was off.
    optionsWriteNumber(kLateFormType, m_showTotal->isChecked() ? 0 : -1020);
    optionsWriteNumber(kLateFormYear, CNumber::parseInt(m_years->text()));

    if (!hasOfficeRight())
        return;
    // Every list of units sorts by the stored text: only one of the three
    // orders is ever stored. A typed entry's name (in any letter case) chooses
    // it; any other text leaves the entry selected in the list.
    int order = m_unitOrder->findText(m_unitOrder->currentText(), Qt::MatchFixedString);
    // Typing "numbers, letters" finds entry 2, while unknown text gives -1 and falls back to the
    // selected entry. The max covers a box with nothing selected, whose -1 would become a huge
    // index in the cast below.
    if (order < 0)
        order = std::max(m_unitOrder->currentIndex(), 0);
    // All seven go to UpdateDefaults, changed or not. The names must match those that OnInitDialog
    // reads, or a saved value would not show again.
    std::map<QString, QString> settings = {
        {QStringLiteral("unit_order"), ht::unitOrders()[size_t(order)].toString()},
        {QStringLiteral("eviction_grace_days"), m_graceDays->text()},
        {QStringLiteral("n1_note"), m_topNote->text()},
        {QStringLiteral("n1_bottom_note"), m_bottomNote->text()},
        {QStringLiteral("direct_lmr"), QString::number(m_directLmr->isChecked() ? 1 : 0)},
        {QStringLiteral("warn_on_zero_rent"), CNumber::toString(m_warnZeroRent->isChecked() ? 1 : 0, 0)},
        {QStringLiteral("work_order_report"), m_workOrder->currentText()},
    };
    UpdateDefaults(m_session, settings);
}

// Fits a picture to the logo's limits in proportion and never enlarges it. The height is tested
// first: 1600 x 1200 becomes 640 x 480. With the height within 480, the width decides: 800 x 400
// becomes 640 x 320. Integer division drops fractions, so 1000 x 30 becomes 640 x 19. An invalid
// size comes back unchanged.
QSize CMiscOptions::logoSize(QSize picture)
{
    const int width = picture.width();
    const int height = picture.height();
    if (height > 480)
        return {width * 480 / height, 480};
    if (width > 640)
        return {640, height * 640 / width};
    return picture;
}

// The picture goes through two temporary files: a resized copy, then a JPEG made from that copy,
// whose bytes are stored. Cancelling the file dialog gives an empty path and changes nothing.
void CMiscOptions::OnSetLogo()
{
    if (!hasOfficeRight())
        return;
    const QString path = ht::FileChooser::openFile(
        this, QStringLiteral("Open"), QString(),
        QStringLiteral("Picture file(*.jpg *.bmp *.gif *.wmf *.tif *.tiff *.ico *.png);;All Files(*)"));
    if (path.isEmpty())
        return;
    // Gives an invalid size when the reader cannot make out the picture; the isValid test below
    // then skips the conversion.
    const QSize picture = QImageReader(path).size();
    const QSize size = logoSize(picture);
    const QString resized = GetTempDirectory() + QStringLiteral("tempsize");
    const QString jpeg = GetTempDirectory() + QStringLiteral("tempsize.jpg");
    // Leftovers of an earlier run go first, so that an old file cannot be taken for the new
    // result.
    QFile::remove(resized);
    QFile::remove(jpeg);
    // The copy keeps the picture's format; reports take the logo as a JPEG.
    QByteArray bytes;
    // Each step runs only if the one before succeeded. ResizeImageHeight takes the height before
    // the width, the reverse of QSize's order.
    if (picture.isValid() && ResizeImageHeight(path, resized, size.height(), size.width())
        && ConvertImage(resized, jpeg, QStringLiteral("jpg"))) {
        QFile file(jpeg);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // By now the bytes are in memory, so both files can go, whether or not the conversion worked.
    QFile::remove(resized);
    QFile::remove(jpeg);
    // Empty bytes stand for a failure at any step above. Leaving here matters, because storeLogo
    // starts by deleting the logo now stored.
    if (bytes.isEmpty()) {
        ht::PromptService::show(QStringLiteral("The picture could not be read."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
        return;
    }
    storeLogo(bytes);
}

void CMiscOptions::OnResetLogo()
{
    if (!hasOfficeRight())
        return;
    // No value, as opposed to an empty picture, tells storeLogo to delete without inserting.
    storeLogo(std::nullopt);
}

// Replaces or removes the logo in one transaction: the delete keeps a second row of the same name
// from building up, and a failed insert does not cost the user the old logo. The session must not
// be null here. Which message is shown depends on the commit alone.
void CMiscOptions::storeLogo(const std::optional<QByteArray>& logo)
{
    ht::TransactionScope scope(*m_session);
    scope.run(ht::sql("DELETE FROM options where name='manager_logo'"));
    if (logo)
        scope.run(ht::sql("INSERT INTO options set name='manager_logo', value=?", *logo));
    // A statement that failed has gone to the problem report; the user still reads that the logo did not change.
    if (scope.commit())
        ht::PromptService::show(logo ? QStringLiteral("Manager logo successfully set.")
                                     : QStringLiteral("Manager logo successfully removed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::None, this);
    else
        ht::PromptService::show(logo ? QStringLiteral("The manager logo could not be set; the one stored before stays.")
                                     : QStringLiteral("The manager logo could not be removed; it is still stored."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, this);
}

// The receipt logo takes another way than the manager logo: it is neither resized nor stored in
// the options table. The path goes to the receipt_printer module, made absolute so that it does
// not depend on the working directory.
void CMiscOptions::OnReceiptLogo()
{
    const QString path = ht::FileChooser::openFile(this, QStringLiteral("Open"), QStringLiteral("logo"),
                                                   QStringLiteral("Monochrome Bitmaps (*.bmp)"));
    if (path.isEmpty())
        return;
    ht::BoundExport(QStringLiteral("receipt_printer"), ht::shell::kNVDefine)
        .callIfBound(QFileInfo(path).absoluteFilePath());
}

// The page belongs to the tab widget and is deleted with it. The session is merely passed on and
// must stay valid while the sheet is open, since the page reads it again on OK and for the logo.
COptionsSheet::COptionsSheet(DBPERM* session, QWidget* parent) : ht::Dialog(parent)
{
    setWindowTitle(QStringLiteral("Habitrack Options"));
    // The sheet and its one page keep the system's colours: a plain page.
    clearLook(this);
    auto* tabs = new QTabWidget(this);
    m_page = new CMiscOptions(session, tabs);
    tabs->addTab(m_page, QStringLiteral("Misc. Options"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsSheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

// The page is a plain widget that gets no such call by itself. It is filled before the base class
// carries on.
bool COptionsSheet::OnInitDialog()
{
    m_page->OnInitDialog();
    return ht::Dialog::OnInitDialog();
}

// The page saves before the base class finishes the dialog. Its OnOK returns nothing, so it has no
// way to keep the sheet open over a bad entry.
void COptionsSheet::OnOK()
{
    m_page->OnOK();
    ht::Dialog::OnOK();
}
