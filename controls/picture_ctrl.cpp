#include "controls/picture_ctrl.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CPictureCtrl::CPictureCtrl(QWidget* parent) : QFrame(parent) {}

bool CPictureCtrl::begin()
{
    m_lastError = 0;
    FreeData();
    return true;
}

bool CPictureCtrl::loaded(QByteArray bytes)
{
    m_data = std::move(bytes);
    m_loaded = true;
    repaint();
    return true;
}

bool CPictureCtrl::LoadFromFile(const QString& path)
{
    begin();
    // Opened by hand: the reason of a failed open is the system's own.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    QByteArray content;
    char block[1024];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            m_lastError = errno;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        content.append(block, n);
    }
    ::close(fd);
    return loaded(std::move(content));
}

bool CPictureCtrl::LoadFromStream(QIODevice* device)
{
    begin();
    if (!device) {
        m_lastError = kInvalidAddress;
        return false;
    }
    if (!device->seek(0)) {
        m_lastError = EIO;
        return false;
    }
    const QByteArray content = device->readAll();
    if (content.size() < device->size()) {
        m_lastError = EIO;
        return false;
    }
    return loaded(content);
}

bool CPictureCtrl::LoadFromStream(const uchar* bytes, uint size)
{
    begin();
    if (!bytes && size > 0) {
        m_lastError = kInvalidAddress;
        return false;
    }
    return loaded(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)));
}

void CPictureCtrl::FreeData()
{
    m_loaded = false;
    m_data = QByteArray();
    update();
}

void CPictureCtrl::paintEvent(QPaintEvent* event)
{
    if (!m_loaded) {
        QFrame::paintEvent(event);
        return;
    }
    const QImage image = QImage::fromData(m_data);
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), image);
}
