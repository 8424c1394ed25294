#pragma once
// The pages of a PDF as the PDF view shows them: one under the other, fitted
// to the view's width, each drawn as it prints. The fields a person fills are
// tinted; a click types into a text or a choice in its place (Return, Tab or
// a click elsewhere keeps what was typed, Escape drops it), ticks or clears a
// check box, or picks a radio button. Each change is drawn on the page at once,
// in the form's own look.

#include <QPointer>
#include <QScrollArea>

#include <vector>

namespace pelmira {

class FormDocument;
class FormPage;
struct FormWidgetInfo;

class FormPages : public QScrollArea {
    Q_OBJECT

public:
    explicit FormPages(QWidget* parent = nullptr);
    ~FormPages() override;

    // Shows `document`, not owned, which must stay while it is shown; null shows nothing.
    void setDocument(FormDocument* document);

    // Keeps what is being typed into a field, as leaving the field does.
    void finishTyping();
    // The editor open over the field being typed into, or null.
    QWidget* editor() const { return m_editor; }
    // The widget of page `index`, or null.
    QWidget* page(int index) const;
    // Where the first widget of the field `name` lies on its page's widget,
    // which is set into `page`; empty when the form has no such field to fill.
    QRect fieldArea(const QString& name, QWidget** page) const;

signals:
    // A value of the form was changed.
    void edited();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FormPage;

    void layOut();
    void pressed(const FormPage* page, const QPoint& at);
    QRect areaOn(const FormPage* page, const FormWidgetInfo& widget) const;
    const FormWidgetInfo* widgetAt(const FormPage* page, const QPoint& at) const;
    void startTyping(const FormWidgetInfo& widget);
    void stopTyping(bool keep);
    void typeInNext(bool forward);
    void changed();

    FormDocument* m_document = nullptr;
    QWidget* m_box;  // holds the pages
    std::vector<FormPage*> m_pages;
    double m_scale = 1.0;  // pixels a point
    QPointer<QWidget> m_editor;
    int m_editing = 0;  // the widget typed into
};

}  // namespace pelmira
