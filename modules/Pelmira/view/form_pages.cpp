#include "modules/Pelmira/view/form_pages.h"

#include "modules/Pelmira/view/form_document.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pelmira {

namespace {

constexpr int kMargin = 8;
// The tint of a field to fill, as PDF readers mark them.
const QColor kFieldTint(40, 110, 230, 30);
// The size of an editor's font when the field's is fitted to it.
constexpr double kFittedLineSize = 10.0;
constexpr double kLargestFittedSize = 12.0;

// Whether the focus is in `editor`, or in a list or menu it opened.
bool holdsFocus(const QWidget* editor)
{
    for (const QWidget* inside : {QApplication::focusWidget(), QApplication::activePopupWidget()})
        for (const QWidget* w = inside; w; w = w->parentWidget())
            if (w == editor)
                return true;
    return false;
}

bool isTyped(const FormWidgetInfo& widget)
{
    return widget.kind == FormWidgetInfo::Text || widget.kind == FormWidgetInfo::Choice;
}

}  // namespace

// One page, drawn at the scale of its view; its picture is made when it is first painted.
class FormPage : public QWidget {
public:
    FormPage(FormPages* owner, int index) : QWidget(owner->m_box), m_owner(owner), m_index(index)
    {
        setObjectName(QStringLiteral("page%1").arg(index + 1));
        setMouseTracking(true);
        // A click on the page takes the focus from an editor, which then keeps what was typed.
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    int index() const { return m_index; }
    void forget()
    {
        m_picture = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const FormDocument* document = m_owner->m_document;
        if (!document)
            return;
        const double scale = m_owner->m_scale * devicePixelRatioF();
        if (m_picture.isNull() || m_drawnAt != scale) {
            m_picture = document->render(m_index, scale);
            m_picture.setDevicePixelRatio(devicePixelRatioF());
            m_drawnAt = scale;
        }
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(QPointF(0, 0), m_picture);
        for (const FormWidgetInfo& widget : document->widgets())
            if (widget.page == m_index && widget.id != m_owner->m_editing)
                painter.fillRect(m_owner->areaOn(this, widget), kFieldTint);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_owner->pressed(this, event->position().toPoint());
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const FormWidgetInfo* widget = m_owner->widgetAt(this, event->position().toPoint());
        if (!widget)
            unsetCursor();
        else
            setCursor(widget->kind == FormWidgetInfo::Text ? Qt::IBeamCursor : Qt::PointingHandCursor);
    }

private:
    FormPages* m_owner;
    int m_index;
    QImage m_picture;
    double m_drawnAt = 0;  // the scale of the picture, in pixels a point
};

FormPages::FormPages(QWidget* parent) : QScrollArea(parent), m_box(new QWidget)
{
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(m_box);
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Dark);
    // Fitted to its width, a page whose height is close to the window's would
    // bring the vertical scroll bar, narrow the page, lose the bar, widen the
    // page again, and so on without end: the bar stays.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

FormPages::~FormPages()
{
    // The editor's last focus change must not reach a half-destroyed view.
    if (m_editor)
        m_editor->removeEventFilter(this);
}

void FormPages::setDocument(FormDocument* document)
{
    stopTyping(false);
    for (FormPage* page : m_pages)
        delete page;
    m_pages.clear();
    m_document = document;
    if (document)
        for (int index = 0; index < document->pageCount(); ++index) {
            m_pages.push_back(new FormPage(this, index));
            m_box->layout()->addWidget(m_pages.back());
        }
    layOut();
}

QWidget* FormPages::page(int index) const
{
    return index >= 0 && size_t(index) < m_pages.size() ? m_pages[size_t(index)] : nullptr;
}

void FormPages::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layOut();
}

void FormPages::layOut()
{
    if (!m_document || m_pages.empty())
        return;
    double widest = 0;
    for (int index = 0; index < m_document->pageCount(); ++index)
        widest = std::max(widest, m_document->pageSize(index).width());
    const int room = viewport()->width() - 2 * kMargin;
    const double scale = widest > 0 && room > 0 ? room / widest : 1.0;
    if (scale == m_scale && m_pages.front()->minimumWidth() > 0)
        return;
    // An editor stays where its field was: the typing ends first.
    stopTyping(true);
    m_scale = scale;
    for (FormPage* page : m_pages) {
        const QSizeF points = m_document->pageSize(page->index());
        page->setFixedSize(int(std::lround(points.width() * scale)), int(std::lround(points.height() * scale)));
        page->forget();
    }
}

QRect FormPages::areaOn(const FormPage* page, const FormWidgetInfo& widget) const
{
    const double width = page->width();
    const double height = page->height();
    return QRectF(widget.area.x() * width, widget.area.y() * height, widget.area.width() * width,
                  widget.area.height() * height)
        .toAlignedRect();
}

const FormWidgetInfo* FormPages::widgetAt(const FormPage* page, const QPoint& at) const
{
    if (!m_document)
        return nullptr;
    for (const FormWidgetInfo& widget : m_document->widgets())
        if (widget.page == page->index() && areaOn(page, widget).contains(at))
            return &widget;
    return nullptr;
}

QRect FormPages::fieldArea(const QString& name, QWidget** page) const
{
    if (!m_document)
        return {};
    for (const FormWidgetInfo& widget : m_document->widgets())
        if (widget.name == name && size_t(widget.page) < m_pages.size()) {
            *page = m_pages[size_t(widget.page)];
            return areaOn(m_pages[size_t(widget.page)], widget);
        }
    return {};
}

void FormPages::pressed(const FormPage* page, const QPoint& at)
{
    finishTyping();
    const FormWidgetInfo* widget = widgetAt(page, at);
    if (!widget)
        return;
    if (isTyped(*widget)) {
        startTyping(*widget);
        return;
    }
    const bool checked = widget->kind == FormWidgetInfo::Radio || !m_document->isChecked(widget->id);
    if (m_document->setChecked(widget->id, checked))
        changed();
}

void FormPages::startTyping(const FormWidgetInfo& widget)
{
    FormPage* page = m_pages[size_t(widget.page)];
    const QString value = m_document->text(widget.id);
    QWidget* editor = nullptr;
    if (widget.kind == FormWidgetInfo::Choice) {
        auto* box = new QComboBox(page);
        box->setEditable(widget.editableChoice);
        box->addItems(m_document->choices(widget.id));
        box->setCurrentText(value);
        if (!widget.editableChoice)
            box->setCurrentIndex(box->findText(value));
        connect(box, &QComboBox::activated, this, [this] { stopTyping(true); });
        editor = box;
    } else if (widget.multiLine) {
        auto* edit = new QPlainTextEdit(page);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setPlainText(value);
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(widget.alignment);
        edit->document()->setDefaultTextOption(option);
        edit->moveCursor(QTextCursor::End);
        editor = edit;
    } else {
        auto* edit = new QLineEdit(value, page);
        edit->setFrame(false);
        edit->setAlignment(widget.alignment | Qt::AlignVCenter);
        if (widget.maxLength > 0)
            edit->setMaxLength(widget.maxLength);
        editor = edit;
    }
    // The field's own size on the page; a fitted one as a reader would fit it.
    const double height = widget.area.height() * m_document->pageSize(widget.page).height();
    const double points = widget.fontSize > 0 ? widget.fontSize
        : widget.multiLine                    ? kFittedLineSize
                                              : std::clamp(height * 0.7, 4.0, kLargestFittedSize);
    QFont font = editor->font();
    font.setPixelSize(std::max(1, int(std::lround(points * m_scale))));
    editor->setFont(font);
    editor->setGeometry(areaOn(page, widget));
    editor->installEventFilter(this);
    if (auto* box = qobject_cast<QComboBox*>(editor); box && box->lineEdit())
        box->lineEdit()->installEventFilter(this);
    m_editing = widget.id;
    m_editor = editor;
    page->update();
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    ensureWidgetVisible(editor);
    // A choice that takes no text of its own is made from its list.
    if (auto* box = qobject_cast<QComboBox*>(editor); box && !box->isEditable())
        box->showPopup();
}

void FormPages::finishTyping() { stopTyping(true); }

void FormPages::stopTyping(bool keep)
{
    QWidget* editor = m_editor;
    if (!editor)
        return;
    // Closing the editor moves the focus, which would end the typing again.
    m_editor = nullptr;
    const int id = m_editing;
    m_editing = 0;
    editor->removeEventFilter(this);
    QString value;
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (box->lineEdit())
            box->lineEdit()->removeEventFilter(this);
        value = box->currentText();
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) {
        value = lines->toPlainText();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        value = line->text();
    }
    QWidget* page = editor->parentWidget();
    editor->hide();
    editor->deleteLater();
    if (keep && m_document && m_document->setText(id, value))
        changed();
    else if (page)
        page->update();
}

void FormPages::typeInNext(bool forward)
{
    const int from = m_editing;
    stopTyping(true);
    if (!m_document)
        return;
    const std::vector<FormWidgetInfo>& widgets = m_document->widgets();
    const auto current = std::find_if(widgets.begin(), widgets.end(),
                                      [from](const FormWidgetInfo& widget) { return widget.id == from; });
    if (current == widgets.end())
        return;
    const auto n = qsizetype(widgets.size());
    const qsizetype at = current - widgets.begin();
    for (qsizetype step = 1; step < n; ++step) {
        const FormWidgetInfo& next = widgets[size_t(((forward ? at + step : at - step) % n + n) % n)];
        if (isTyped(next)) {
            startTyping(next);
            return;
        }
    }
}

void FormPages::changed()
{
    // A field's widgets may lie on several pages: each is drawn anew.
    for (FormPage* page : m_pages)
        page->forget();
    emit edited();
}

bool FormPages::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_editor)
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Another window taking the focus leaves the typing as it is; so do the editor's own
        // list or menu, which are windows of their own. Anything else ends it, once the focus
        // has moved.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            QMetaObject::invokeMethod(
                this,
                [this, editor = m_editor] {
                    if (editor && editor == m_editor && !holdsFocus(editor))
                        finishTyping();
                },
                Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool lines = qobject_cast<QPlainTextEdit*>(m_editor) != nullptr;
        switch (key->key()) {
        case Qt::Key_Escape: stopTyping(false); return true;
        case Qt::Key_Tab: typeInNext(true); return true;
        case Qt::Key_Backtab: typeInNext(false); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In a text of several lines Return starts a line; Ctrl+Return ends the typing.
            if (lines && !(key->modifiers() & Qt::ControlModifier))
                break;
            stopTyping(true);
            return true;
        default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace pelmira
