#pragma once
// A company's logo: the user's picture scaled with libgd to at most 480
// pixels high (or 640 wide) through a file in the temporary folder, whose
// bytes are stored as they are. libgd reads PNG, JPEG, GIF and BMP pictures;
// any other is refused and the stored logo stays.

#include <QSize>
#include <QString>

class COMPANY;

namespace accounting {

// The size a picture is stored at: 480 high when it is higher, else 640 wide
// when it is wider, else its own (whole pixels, rounded down).
QSize logoSize(int width, int height);

enum class LogoOutcome {
    Stored,
    NotAPicture,  // not a picture libgd reads
    Unreadable,   // it could not be read or scaled
    NotStored,    // the write failed
};

// Scales `picture` and stores it as the company's logo.
LogoOutcome setCompanyLogo(COMPANY& company, const QString& picture);

}  // namespace accounting
