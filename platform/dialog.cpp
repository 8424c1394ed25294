#include "platform/dialog.h"

#include "platform/settings_store.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QPalette>
#include <QRect>
#include <QScreen>
#include <QStringList>

namespace ht {

namespace {

const QColor kBackground(0xE4, 0xE4, 0xF0);

}  // namespace

Dialog::Dialog(QWidget* parent, const QString& placementName) : QDialog(parent), m_placementName(placementName)
{
    applyLook(this);
}

int Dialog::DoModal() { return exec(); }

void Dialog::EndDialog(int result) { done(result); }

void Dialog::applyLook(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kBackground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QString Dialog::placementKey() { return SettingsStore::rootKey() + QStringLiteral("\\Placement"); }

void Dialog::setVisible(bool visible)
{
    if (visible && !m_initialized) {
        m_initialized = true;
        restorePlacement();
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void Dialog::accept() { OnOK(); }

void Dialog::reject() { OnCancel(); }

bool Dialog::OnInitDialog() { return true; }

void Dialog::OnOK() { EndDialog(IDOK); }

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        savePlacement();
    QDialog::hideEvent(event);
}

// Kept as "x,y,width,height": the frame's position (what move() takes) and
// the size, of the normal (not maximised) window.
void Dialog::savePlacement()
{
    if (m_placementName.isEmpty())
        return;
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : QRect(pos(), size());
    if (!r.isValid())
        return;
    SettingsStore::writeString(placementKey(), m_placementName,
                               QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

void Dialog::restorePlacement()
{
    if (m_placementName.isEmpty())
        return;
    const auto saved = SettingsStore::readString(placementKey(), m_placementName);
    if (!saved)
        return;
    const QStringList parts = saved->split(QLatin1Char(','));
    if (parts.size() != 4)
        return;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    const QRect r(v[0], v[1], v[2], v[3]);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // A screen that is gone (or a smaller one) must not leave the dialog out of reach.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(r)) {
            resize(r.size());
            move(r.topLeft());
            return;
        }
    resize(r.size());
}

}  // namespace ht
