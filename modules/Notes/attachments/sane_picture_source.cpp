/*
 * Lists the devices SANE knows and scans one picture from a chosen device as PNG bytes. devices()
 * has to run before acquire(), because it fills m_names, and acquire() takes a position in that
 * list. Each call starts and ends SANE through its own SaneSession. acquire() first collects the
 * raw frames, then checks that their sizes agree, and only then copies them pixel by pixel through
 * sampleAt into a gd picture. A failure there sets the error text and returns empty bytes.
 */
#include "modules/Notes/attachments/sane_picture_source.h"

#include "core/image/gd_codec.h"

#include <gd.h>
#include <sane/sane.h>

#include <array>
#include <cstring>
#include <memory>

namespace notes {

namespace {

// Far above any page or photo a device hands over, far below what would
// exhaust the client's memory.
constexpr qint64 kMostScanBytes = qint64(256) << 20;
// The same for the picture made of them: a line of bits becomes 4 bytes a pixel.
constexpr qint64 kMostScanPixels = 100'000'000;

// SANE started for the life of this object.
class SaneSession {
public:
    SaneSession() { m_started = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    ~SaneSession()
    {
        // sane_exit may only follow a successful sane_init.
        if (m_started)
            sane_exit();
    }
    // A copy would call sane_exit a second time for a single start.
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    bool started() const { return m_started; }

private:
    bool m_started = false;
};

// Cancels before closing, so a return in the middle of a frame also ends the running scan.
struct HandleCloser {
    void operator()(void* handle) const
    {
        sane_cancel(SANE_Handle(handle));
        sane_close(SANE_Handle(handle));
    }
};

QString saneText(SANE_Status status) { return QString::fromUtf8(sane_strstatus(status)); }

// One frame's samples: the frame's kind and its lines as read.
struct SaneFrame {
    // Zeroed, so a colour frame that never arrived has a width of 0 and fails the comparison in
    // acquire().
    SANE_Parameters parameters{};
    QByteArray data;
};

// The sample of channel `channel` (of `channels`) at pixel x of a line, as 0 to 255.
int sampleAt(const SaneFrame& frame, const char* line, int x, int channel, int channels)
{
    const int depth = frame.parameters.depth;
    if (depth == 1) {
        // A set bit is black.
        const int bit = x * channels + channel;
        // The leftmost pixel is in the highest bit. For x = 10 in a single channel, bit 10 is in
        // byte 1 and is shifted down by 7 - 2 = 5.
        return (line[bit / 8] >> (7 - bit % 8)) & 1 ? 0 : 255;
    }
    if (depth == 16) {
        // In the machine's byte order, and not always aligned.
        quint16 sample = 0;
        std::memcpy(&sample, line + 2 * (x * channels + channel), sizeof sample);
        // Keeps the upper byte: 0xABCD becomes 0xAB, or 171.
        return sample >> 8;
    }
    // The cast matters where char is signed: a sample of 200 would otherwise read as -56. Channels
    // are interleaved, so green of pixel 2 in a colour line is byte 2 * 3 + 1 = 7.
    return quint8(line[x * channels + channel]);
}

}  // namespace

QStringList SanePictureSource::devices()
{
    m_names.clear();
    QStringList shown;
    SaneSession sane;
    if (!sane.started())
        return shown;
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for devices reached over the network as well as local ones.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return shown;
    for (const SANE_Device** device = list; *device; ++device) {
        // The list belongs to SANE and ends with the session, so the name is copied. Both lists
        // grow together, which keeps a shown position valid as an index into m_names.
        m_names << QByteArray((*device)->name);
        shown << QStringLiteral("%1 %2 (%3)")
                     .arg(QString::fromUtf8((*device)->vendor), QString::fromUtf8((*device)->model),
                          QString::fromUtf8((*device)->type));
    }
    return shown;
}

QByteArray SanePictureSource::acquire(int device, QString* error)
{
    if (device < 0 || device >= m_names.size()) {
        *error = QStringLiteral("The device is not connected any more.");
        return QByteArray();
    }
    SaneSession sane;
    if (!sane.started()) {
        *error = QStringLiteral("The scanner service could not be started.");
        return QByteArray();
    }
    SANE_Handle opened = nullptr;
    SANE_Status status = sane_open(m_names[device].constData(), &opened);
    if (status != SANE_STATUS_GOOD) {
        *error = saneText(status);
        return QByteArray();
    }
    // Declared after the session and so destroyed before it: the device is closed before sane_exit
    // runs, on each return path.
    const std::unique_ptr<void, HandleCloser> handle(opened);

    // Gray and colour come as one frame; a three-pass device sends red, green and blue apart.
    std::array<SaneFrame, 3> colours;
    SaneFrame gray;
    bool single = false;
    // One pass reads one frame. A gray or RGB frame ends the loop at once; separate colour frames
    // continue until the device marks the last one.
    for (bool last = false; !last;) {
        status = sane_start(opened);
        if (status != SANE_STATUS_GOOD) {
            *error = saneText(status);
            return QByteArray();
        }
        SaneFrame frame;
        if ((status = sane_get_parameters(opened, &frame.parameters)) != SANE_STATUS_GOOD) {
            *error = saneText(status);
            return QByteArray();
        }
        const int depth = frame.parameters.depth;
        if (depth != 1 && depth != 8 && depth != 16) {
            *error = QStringLiteral("The device sends pictures this program cannot read.");
            return QByteArray();
        }
        SANE_Byte buffer[65536];
        for (;;) {
            SANE_Int got = 0;
            status = sane_read(opened, buffer, SANE_Int(sizeof buffer), &got);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD) {
                *error = saneText(status);
                return QByteArray();
            }
            // Checked before appending, so the stored data never exceeds the limit.
            if (frame.data.size() + got > kMostScanBytes) {
                *error = QStringLiteral("The picture is too large.");
                return QByteArray();
            }
            frame.data.append(reinterpret_cast<const char*>(buffer), got);
        }
        last = frame.parameters.last_frame != 0;
        switch (frame.parameters.format) {
        case SANE_FRAME_GRAY:
        case SANE_FRAME_RGB:
            gray = std::move(frame);
            single = true;
            last = true;
            break;
        // The frame's kind chooses the slot, so the three colours may arrive in any order.
        case SANE_FRAME_RED: colours[0] = std::move(frame); break;
        case SANE_FRAME_GREEN: colours[1] = std::move(frame); break;
        case SANE_FRAME_BLUE: colours[2] = std::move(frame); break;
        default: *error = QStringLiteral("The device sends pictures this program cannot read."); return QByteArray();
        }
    }

    const SaneFrame& first = single ? gray : colours[0];
    const int width = first.parameters.pixels_per_line;
    const int perLine = first.parameters.bytes_per_line;
    // The height comes from the bytes received, as SANE may not know the number of lines
    // beforehand. With 300 bytes a line, 1000 bytes give 3 lines and the last 100 are ignored.
    const int height = perLine > 0 ? int(first.data.size() / perLine) : 0;
    const bool separate = !single;
    // All three frames must match the red one in width, line length and depth, and hold at least
    // as many lines, because the copy below uses one set of measures for them all.
    for (const SaneFrame& part : colours)
        if (separate && (part.parameters.pixels_per_line != width || part.parameters.bytes_per_line != perLine
                         || part.parameters.depth != first.parameters.depth
                         || part.data.size() < qint64(height) * perLine)) {
            *error = QStringLiteral("The device sent an incomplete picture.");
            return QByteArray();
        }
    if (width < 1 || height < 1) {
        *error = QStringLiteral("The device sent an empty picture.");
        return QByteArray();
    }
    // A line must hold the samples its width claims.
    const int channels = single && first.parameters.format == SANE_FRAME_RGB ? 3 : 1;
    // Rounded up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2 bytes. A shorter line
    // would make sampleAt read past its end.
    if ((qint64(width) * channels * first.parameters.depth + 7) / 8 > perLine) {
        *error = QStringLiteral("The device sent an incomplete picture.");
        return QByteArray();
    }
    if (qint64(width) * height > kMostScanPixels) {
        *error = QStringLiteral("The picture is too large.");
        return QByteArray();
    }
    const ht::GdImage picture(gdImageCreateTrueColor(width, height));
    if (!picture) {
        *error = QStringLiteral("The picture is too large.");
        return QByteArray();
    }
    const bool rgb = channels == 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            if (separate) {
                // Each separate frame holds one channel, so the same x and line offset apply to
                // all three.
                r = sampleAt(colours[0], colours[0].data.constData() + qint64(y) * perLine, x, 0, 1);
                g = sampleAt(colours[1], colours[1].data.constData() + qint64(y) * perLine, x, 0, 1);
                b = sampleAt(colours[2], colours[2].data.constData() + qint64(y) * perLine, x, 0, 1);
            } else if (rgb) {
                const char* line = gray.data.constData() + qint64(y) * perLine;
                r = sampleAt(gray, line, x, 0, 3);
                g = sampleAt(gray, line, x, 1, 3);
                b = sampleAt(gray, line, x, 2, 3);
            } else {
                // A single gray sample fills all three colours.
                r = g = b = sampleAt(gray, gray.data.constData() + qint64(y) * perLine, x, 0, 1);
            }
            gdImageSetPixel(picture.get(), x, y, gdTrueColor(r, g, b));
        }
    }
    const QByteArray png = ht::gdEncode(picture.get(), QStringLiteral("png"));
    if (png.isEmpty())
        *error = QStringLiteral("The picture could not be kept.");
    return png;
}

}  // namespace notes
