/*
 * Takes pictures one at a time from a device the user picks and keeps them in m_pictures for the
 * caller. The constructor lists the device names it is handed; each press of the button runs
 * OnScan, which asks the picture source for one picture and appends it. The source is held by
 * reference, so it has to outlive the dialog.
 */
#include "modules/Notes/attachments/scan_dlg.h"

#include "modules/Notes/attachments/picture_source.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace notes {

CScanDlg::CScanDlg(PictureSource& source, const QStringList& devices, QWidget* parent)
    : ht::Dialog(parent, QStringLiteral("Scan Pictures")), m_source(source)
{
    setWindowTitle(QStringLiteral("Camera or Scanner"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose the camera or scanner, then press Scan once for each "
                                                "picture:"),
                                 this));
    m_devices = new QListWidget(this);
    m_devices->addItems(devices);
    m_devices->setCurrentRow(0);
    layout->addWidget(m_devices);
    auto* row = new QHBoxLayout;
    m_scan = new QPushButton(QStringLiteral("&Scan"), this);
    row->addWidget(m_scan);
    m_taken = new QLabel(QStringLiteral("No pictures taken yet."), this);
    row->addWidget(m_taken, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_scan, &QPushButton::clicked, this, &CScanDlg::OnScan);
    // Without a current row there is no device to ask, so the button is disabled; OnScan makes the
    // same test itself.
    connect(m_devices, &QListWidget::currentRowChanged, this, [this](int r) { m_scan->setEnabled(r >= 0); });
}

void CScanDlg::OnScan()
{
    // The row number is the device index given to acquire(), so the list must keep the order of
    // the names passed in; sorting it would scan from another device.
    const int device = m_devices->currentRow();
    if (device < 0)
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray picture = m_source.acquire(device, &error);
    // Restored before the failure prompt, which would otherwise open under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (picture.isEmpty()) {
        ht::PromptService::show(QStringLiteral("No picture came from the device: ") + error, ht::PromptButtons::Ok,
                                ht::PromptIcon::Error, this);
        return;
    }
    m_pictures.push_back(picture);
    m_taken->setText(m_pictures.size() == 1 ? QStringLiteral("1 picture taken.")
                                            : QStringLiteral("%1 pictures taken.").arg(m_pictures.size()));
}

}  // namespace notes
