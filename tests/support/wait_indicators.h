#pragma once
// "Show Wait Dialog" on while it lives, and the owner window of every wait
// indicator (the query dialog) shown meanwhile, in the order they showed.

#include "core/query/query_dialog.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QWidget>

namespace ht::test {

class WaitIndicatorOwners : public QObject {
public:
    WaitIndicatorOwners()
    {
        SettingsStore::writeDword(SettingsStore::optionsKey(), QStringLiteral("Show Wait Dialog"), 1);
        qApp->installEventFilter(this);
    }
    ~WaitIndicatorOwners() override
    {
        qApp->removeEventFilter(this);
        SettingsStore::remove(SettingsStore::optionsKey(), QStringLiteral("Show Wait Dialog"));
    }
    WaitIndicatorOwners(const WaitIndicatorOwners&) = delete;
    WaitIndicatorOwners& operator=(const WaitIndicatorOwners&) = delete;

    const QList<QWidget*>& owners() const { return m_owners; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<CQuery*>(watched))
                m_owners << dialog->parentWidget();
        return false;
    }

private:
    QList<QWidget*> m_owners;
};

}  // namespace ht::test
