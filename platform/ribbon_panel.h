#pragma once
// A group of buttons within a ribbon category, with its name shown beneath
// them. Buttons keep the order in which they were inserted; a large button
// takes a column of its own, small ones stack three to a column.

#include <QIcon>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;

namespace ht {

class RibbonButton;
class RibbonCategory;

class RibbonPanel : public QWidget {
    Q_OBJECT
public:
    RibbonPanel(const QString& name, const QIcon& icon, RibbonCategory* category);
    ~RibbonPanel() override;

    QString name() const { return m_name; }
    QIcon panelIcon() const { return m_icon; }
    RibbonCategory* category() const { return m_category; }

    int count() const { return int(m_elements.size()); }
    RibbonButton* element(int index) const;

    // Takes ownership. An index outside 0..count() appends.
    void insert(RibbonButton* button, int index);
    void add(RibbonButton* button) { insert(button, count()); }

    // The index of the first element with the text, or -1.
    int findElement(const QString& text) const;
    // The button of the command among the elements and their sub-items.
    RibbonButton* findByCommand(int commandId) const;

    // Lays the elements out again (after a button changed its size).
    void relayout();

private:
    QString m_name;
    QIcon m_icon;
    RibbonCategory* m_category;
    std::vector<RibbonButton*> m_elements;
    QWidget* m_body;
    QLabel* m_caption;
};

}  // namespace ht
