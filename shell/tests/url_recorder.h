#pragma once
// Takes the addresses the desktop would open, for QDesktopServices::setUrlHandler.

#include <QList>
#include <QObject>
#include <QUrl>

namespace ht::test {

class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace ht::test
