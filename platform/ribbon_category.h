#pragma once
// One tab of the ribbon: a named row of panels.

#include <QIcon>
#include <QString>
#include <QWidget>
#include <vector>

class QHBoxLayout;

namespace ht {

class RibbonBar;
class RibbonButton;
class RibbonPanel;

class RibbonCategory : public QWidget {
    Q_OBJECT
public:
    RibbonCategory(const QString& name, RibbonBar* bar);
    ~RibbonCategory() override;

    QString name() const { return m_name; }
    RibbonBar* ribbonBar() const { return m_bar; }

    int panelCount() const { return int(m_panels.size()); }
    RibbonPanel* panel(int index) const;
    // Appends a panel and returns it; the category owns it.
    RibbonPanel* addPanel(const QString& name, const QIcon& icon = QIcon());
    // The index of the first panel of the name (exact), or -1.
    int findPanel(const QString& name) const;

    RibbonButton* findByCommand(int commandId) const;

private:
    QString m_name;
    RibbonBar* m_bar;
    std::vector<RibbonPanel*> m_panels;
    QHBoxLayout* m_layout;
};

}  // namespace ht
