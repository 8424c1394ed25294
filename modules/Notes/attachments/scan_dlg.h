#pragma once
// Taking pictures for a note's attachments: the connected cameras and
// scanners listed, one picture taken from the chosen one at each press of
// "&Scan". OK hands the pictures on; Cancel drops them.

#include "platform/dialog.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace notes {

class PictureSource;

class CScanDlg : public ht::Dialog {
    Q_OBJECT

public:
    CScanDlg(PictureSource& source, const QStringList& devices, QWidget* parent = nullptr);

    // One picture from the chosen device; a failure is told.
    void OnScan();

    const std::vector<QByteArray>& pictures() const { return m_pictures; }
    QListWidget* deviceList() const { return m_devices; }
    QPushButton* scanButton() const { return m_scan; }
    QLabel* takenLabel() const { return m_taken; }

private:
    PictureSource& m_source;
    std::vector<QByteArray> m_pictures;
    QListWidget* m_devices;
    QPushButton* m_scan;
    QLabel* m_taken;
};

}  // namespace notes
