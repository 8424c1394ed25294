#include "platform/dialog.h"

#include "platform/enter_key.h"
#include "platform/settings_store.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTextEdit>
#include <QVariant>
#include <functional>
#include <utility>

namespace ht {

namespace {

const QColor kBackground(0xE4, 0xE4, 0xF0);

// Escape in a form view closes the window that holds it, as its close box
// would, once the key has been handled: by the control that has the focus,
// and then by the view itself (a view with a cancel of its own keeps its
// window).
class FormViewEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // The filter sees the key before the view does: the view's own handler
        // (reached past the filters) has it first.
        key->accept();
        static_cast<QObject*>(watched)->event(key);
        if (key->isAccepted())
            return true;
        key->accept();
        auto* view = static_cast<QWidget*>(watched);
        QWidget* frame = view->parentWidget() ? view->parentWidget() : view;
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
        return true;
    }
};

// Hands Enter typed in a child to the dialog's own Enter rule.
class EnterToDialog : public QObject {
public:
    EnterToDialog(QWidget* child, std::function<void(QKeyEvent*)> press) : QObject(child), m_press(std::move(press)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* child = static_cast<QWidget*>(watched);
        if (!isPlainEnter(key) || child->window()->focusWidget() != child)
            return false;
        m_press(key);
        return true;
    }

private:
    std::function<void(QKeyEvent*)> m_press;
};

bool isEdit(const QWidget* widget)
{
    // The line edit inside a combo box or a spin box is theirs, not an edit of the dialog's.
    const QWidget* parent = widget->parentWidget();
    if (qobject_cast<const QLineEdit*>(widget))
        return !qobject_cast<const QComboBox*>(parent) && !qobject_cast<const QAbstractSpinBox*>(parent);
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// A disabled edit shows the colour through, unless it is read-only; read-only
// edits, combo boxes and lists keep the system's colours.
void colourEdit(QWidget* edit)
{
    QPalette palette = edit->palette();
    const bool readOnly = edit->property("readOnly").toBool();
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     readOnly ? QApplication::palette(edit).color(QPalette::Disabled, QPalette::Base) : kBackground);
    edit->setPalette(palette);
}

// Colours the edits of a window with the look, those there when it is shown
// and again when one turns read-only or back.
class EditLook : public QObject {
public:
    explicit EditLook(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("htEditLook"));
        colourEdits();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            colourEdits();
        else if (watched != m_window && event->type() == QEvent::ReadOnlyChange)
            colourEdit(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void colourEdits()
    {
        for (QWidget* child : m_window->findChildren<QWidget*>()) {
            if (!isEdit(child) || child->property("htEditLook").toBool())
                continue;
            child->setProperty("htEditLook", true);
            child->installEventFilter(this);
            colourEdit(child);
        }
    }

    QWidget* m_window;
};

// The selection field of an owner-drawn combo box in a dialog is as high as
// a "0" in the dialog's font plus a border line above and below; the box's
// own frame comes around it.
void fitOwnerDrawnCombos(QWidget* dialog)
{
    const int field = QFontMetrics(dialog->font()).size(Qt::TextSingleLine, QStringLiteral("0")).height() + 2;
    const auto onAPage = [dialog](const QWidget* combo) {
        for (const QWidget* w = combo->parentWidget(); w && w != dialog; w = w->parentWidget())
            if (w->property("htPageLook").toBool())
                return true;
        return false;
    };
    // Only the dialog's own: the pages of a sheet size their boxes as the kit does.
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        if (!combo->inherits("CComboBoxSuper") || onAPage(combo))
            continue;
        const int frame = combo->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, combo);
        combo->setFixedHeight(field + 2 * frame);
    }
}

}  // namespace

Dialog::Dialog(QWidget* parent, const QString& placementName) : QDialog(parent), m_placementName(placementName)
{
    applyLook(this);
}

int Dialog::DoModal() { return exec(); }

void Dialog::EndDialog(int result) { done(result); }

void Dialog::applyLook(QWidget* widget, Look look)
{
    if (look == Look::FormView) {
        // The system background; labels and buttons draw over it as they are.
        if (!widget->property("htFormViewLook").toBool()) {
            widget->setProperty("htFormViewLook", true);
            widget->installEventFilter(new FormViewEscape(widget));
        }
        return;
    }
    // Labels, group boxes, check boxes and radio buttons show the colour
    // through; so does a disabled edit (EditLook).
    if (look == Look::Page)
        widget->setProperty("htPageLook", true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kBackground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    if (!widget->property("htLook").toBool()) {
        widget->setProperty("htLook", true);
        widget->installEventFilter(new EditLook(widget));
    }
}

void Dialog::clearLook(QWidget* widget)
{
    widget->setPalette(QPalette());
    widget->setAutoFillBackground(false);
    delete widget->findChild<QObject*>(QStringLiteral("htEditLook"), Qt::FindDirectChildrenOnly);
    widget->setProperty("htLook", false);
}

QString Dialog::placementKey() { return SettingsStore::rootKey() + QStringLiteral("\\Placement"); }

void Dialog::setVisible(bool visible)
{
    if (visible && !m_initialized) {
        m_initialized = true;
        restorePlacement();
        OnInitDialog();
        fitOwnerDrawnCombos(this);
    }
    // Shown without a default, Qt makes one of its own (the first auto-default
    // button, or a button box's OK); the dialog keeps none.
    const bool keepsNone = visible && isWindow() && !namedDefault();
    QDialog::setVisible(visible);
    if (keepsNone && isVisible())
        holdNoDefault();
}

void Dialog::accept() { OnOK(); }

void Dialog::reject() { OnCancel(); }

bool Dialog::OnInitDialog() { return true; }

void Dialog::OnOK() { EndDialog(IDOK); }

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

bool Dialog::cancelDisabled() const
{
    for (const QDialogButtonBox* buttons : findChildren<QDialogButtonBox*>())
        if (const QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
            return !cancel->isEnabled();
    return false;
}

QPushButton* Dialog::namedDefault() const
{
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != m_noDefault && button->isDefault() && button->window() == this)
            return button;
    return nullptr;
}

void Dialog::holdNoDefault()
{
    if (!m_noDefault) {
        m_noDefault = new QPushButton(this);
        m_noDefault->setObjectName(QStringLiteral("htNoDefault"));
        m_noDefault->setFocusPolicy(Qt::NoFocus);
        m_noDefault->hide();
    }
    // Qt's dialog then counts it as the default: a button that takes the focus
    // shows as the default only while it has it.
    m_noDefault->setDefault(true);
}

void Dialog::pressEnter()
{
    // An auto-default button with the focus has taken the key already; any other takes it here.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused && focused->window() == this) {
        if (focused->isEnabled())
            focused->click();
        return;
    }
    if (QPushButton* button = namedDefault()) {
        if (button->isEnabled() && button->isVisibleTo(this))
            button->click();
        return;
    }
    for (const QDialogButtonBox* buttons : findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole && button->window() == this) {
                if (button->isEnabled())
                    button->click();
                return;
            }
    accept();
}

void Dialog::leaveEnterToDialog(QWidget* child)
{
    child->installEventFilter(new EnterToDialog(child, [this](QKeyEvent* key) { keyPressEvent(key); }));
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = isPlainEnter(event);
    // A dialog that lives inside another window (a sheet on a view) keeps Qt's keys.
    if (enter && isWindow()) {
        event->accept();
        pressEnter();
        return;
    }
    if (event->matches(QKeySequence::Cancel) && cancelDisabled()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Dialog::closeEvent(QCloseEvent* event)
{
    if (isVisible() && cancelDisabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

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
    const QWidget* window = m_placementName.isEmpty() ? nullptr : placedWindow();
    if (!window)
        return;
    const QRect r = window->isMaximized() || window->isMinimized() ? window->normalGeometry()
                                                                   : QRect(window->pos(), window->size());
    if (!r.isValid())
        return;
    SettingsStore::writeString(placementKey(), m_placementName,
                               QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

void Dialog::restorePlacement()
{
    QWidget* window = m_placementName.isEmpty() ? nullptr : placedWindow();
    // A window shown maximised (a document window in a maximised frame) stays so.
    if (!window || (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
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
    window->resize(r.size());
    // A screen that is gone (or a smaller one) must not leave the dialog out of reach.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(r)) {
            window->move(r.topLeft());
            break;
        }
}

}  // namespace ht
