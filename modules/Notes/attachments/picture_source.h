#pragma once
// Where the attachments dialog takes pictures from: the cameras and scanners
// connected to the computer, one picture per request. The program's source
// is SANE's (sane_picture_source.h); tests script their own.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace notes {

class PictureSource {
public:
    virtual ~PictureSource() = default;

    // The connected devices by the names shown; empty when there is none.
    virtual QStringList devices() = 0;
    // One picture from the device at `device` in devices(), as the bytes of
    // a picture file (PNG or JPEG); empty, with `error` told, when none came.
    virtual QByteArray acquire(int device, QString* error) = 0;
};

}  // namespace notes
