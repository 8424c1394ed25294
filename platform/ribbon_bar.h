#pragma once
// The main window's ribbon: categories shown as tabs, each a row of panels of
// buttons with command ids. Picking a button (or an item of a drop-down
// button) emits commandTriggered with its command id; what the command does is
// the host's business.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;
class QStackedWidget;
class QTabBar;

namespace ht {

class RibbonButton;
class RibbonCategory;

class RibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit RibbonBar(QWidget* parent = nullptr);
    ~RibbonBar() override;

    int categoryCount() const { return int(m_categories.size()); }
    RibbonCategory* category(int index) const;
    // Appends a category (tab) and returns it; the ribbon owns it.
    RibbonCategory* addCategory(const QString& name);
    // The index of the first category of the name (exact), or -1.
    int findCategory(const QString& name) const;

    // A hidden category keeps its place but shows no tab (the contexts of
    // the editors until they are asked for).
    void setCategoryVisible(int index, bool visible);
    bool isCategoryVisible(int index) const;
    // Marks a category as a context: its tab shows the context's caption
    // before its name, in the context's colour, so that it cannot be taken
    // for an ordinary category of the same name.
    void setCategoryContext(int index, const QString& caption, const QColor& colour);
    // The text its tab shows.
    QString categoryTabText(int index) const;

    int activeCategory() const;
    // The bar of category tabs; it scrolls when the tabs do not fit.
    QTabBar* tabBar() const { return m_tabs; }
    void setActiveCategory(int index);

    // The button of the command anywhere on the ribbon, sub-items included.
    RibbonButton* findByCommand(int commandId) const;

    // Image scaling for high-density screens: when on and the scale is not 1,
    // images are shown at side x scale, rounded.
    void setImageScaling(bool enabled, double scale);
    bool imageScalingEnabled() const { return m_scalingEnabled; }
    double imageScale() const { return m_scale; }
    // The side of an image of `side` pixels on `bar` (null: unscaled).
    static int scaledImageSide(const RibbonBar* bar, int side);

    // Emits commandTriggered for the id, as a picked button does.
    void triggerCommand(int commandId);

    // Sets the checked state of every button of the active category, sub-items
    // included, as `checked` answers for its command. Only what is shown is
    // asked: a category becoming active is asked at the next update.
    void updateCheckedStates(const std::function<bool(int commandId)>& checked);

    // The row of panels; it scrolls sideways when the window is narrower.
    QScrollArea* panelRow() const { return m_scroll; }

signals:
    void commandTriggered(int commandId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The panels' height, and the scroll bar's when they are wider than the bar.
    void fitPanelRow();

    std::vector<RibbonCategory*> m_categories;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
    bool m_scalingEnabled = false;
    double m_scale = 1.0;
};

}  // namespace ht
