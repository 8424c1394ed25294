#pragma once
// Pictures from the scanners and cameras SANE finds, each scanned with the
// device's own settings and handed on as PNG. SANE is started for each call
// and stopped after it, so a device plugged in meanwhile is found. Its
// configuration folder (SANE_CONFIG_DIR) is read once per process.

#include "modules/Notes/attachments/picture_source.h"

#include <QList>

namespace notes {

class SanePictureSource : public PictureSource {
public:
    QStringList devices() override;
    QByteArray acquire(int device, QString* error) override;

private:
    // SANE's names of the devices listed last, in the same order.
    QList<QByteArray> m_names;
};

}  // namespace notes
