#pragma once
// A downloaded report package handed to a window to import: sent, so the
// window imports it before the sender goes on and removes the file. A window
// that takes it accepts the event.

#include <QEvent>
#include <QString>

namespace ht::update {

class ReportPackageEvent : public QEvent {
public:
    static QEvent::Type eventType();
    explicit ReportPackageEvent(QString path) : QEvent(eventType()), m_path(std::move(path)) { setAccepted(false); }
    // The package's full path.
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

}  // namespace ht::update
