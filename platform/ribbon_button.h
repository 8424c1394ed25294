#pragma once
// One button of the ribbon: a command id, a text, a large and a small image,
// a user data value (the ribbon services keep the button's order key there)
// and, for a drop-down button, its sub-items. How the button is laid out
// follows from its image sizes, which subclasses may change. A button shows
// its command's checked state (drawn pressed; a sub-item's menu entry
// ticked) as whoever answers for the command sets it: a click leaves it be.

#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QToolButton>
#include <vector>

class QAction;
class QMenu;

namespace ht {

class RibbonBar;
class RibbonPanel;

class RibbonButton : public QToolButton {
    Q_OBJECT
public:
    enum class ImageKind { Large, Small };

    RibbonButton(int commandId, const QString& text, const QIcon& largeImage = QIcon(),
                 const QIcon& smallImage = QIcon());
    ~RibbonButton() override;

    int commandId() const { return m_commandId; }
    QIcon largeImage() const { return m_largeImage; }
    QIcon smallImage() const { return m_smallImage; }

    // The element's user data value.
    quint32 data() const { return m_data; }
    void setData(quint32 data) { m_data = data; }

    // Show the text beside a large image too (the ribbon's description).
    bool alwaysShowDescription() const { return m_alwaysShowDescription; }
    void setAlwaysShowDescription(bool on);
    // Lay the button out large whenever it has a large image.
    bool alwaysLargeImage() const { return m_alwaysLargeImage; }
    void setAlwaysLargeImage(bool on);

    // The size at which an image of the kind is shown; an empty size means
    // none. Large images are 32 x 32 and small ones 16 x 16, scaled with the
    // ribbon's image scale.
    virtual QSize imageSize(ImageKind kind) const;
    // The image shown for the kind (null: nothing drawn).
    virtual QIcon image(ImageKind kind) const;

    // True when the button takes a full column with its large image.
    bool isLargeLayout() const;

    // Sub-items of a drop-down button, in order. The button takes ownership.
    void addSubItem(RibbonButton* item);
    const std::vector<RibbonButton*>& subItems() const { return m_subItems; }
    RibbonButton* parentButton() const { return m_parentButton; }

    // The panel holding the button (its parent's panel for a sub-item).
    RibbonPanel* panel() const;
    RibbonBar* ribbonBar() const;

    // Runs the button's command as a click would.
    void triggerCommand();

    // The command's checked state, shown on the button (isChecked reads it).
    void setCommandChecked(bool on);

    // Re-reads images, sizes and sub-items into the widget.
    void updateAppearance();

protected:
    // The state is the command's, not the clicks': a click does not toggle it.
    void nextCheckState() override;

private:
    friend class RibbonPanel;
    void rebuildMenu();

    int m_commandId;
    QIcon m_largeImage;
    QIcon m_smallImage;
    quint32 m_data = 0;
    bool m_alwaysShowDescription = true;
    bool m_alwaysLargeImage = false;
    std::vector<RibbonButton*> m_subItems;
    RibbonButton* m_parentButton = nullptr;
    RibbonPanel* m_panel = nullptr;
    QMenu* m_menu = nullptr;
    QPointer<QAction> m_menuEntry;  // a sub-item's entry in its parent's menu
};

}  // namespace ht
