#pragma once
// A PDF form open for a person to fill, over Poppler: its pages drawn as the
// form draws them, the widgets of its fields with where they lie and what they
// take, and their values changed. A changed text gets its look drawn anew in
// the field's own font, size and alignment, wrapped line after line in a
// multi-line field; characters the form's font lacks (an "œ" or a "€" in a
// font without them) are drawn in the font the program chose for them
// (fallback_font.h), embedded in the form.
// Written out with every change, as it stands or flattened.

#include "core/pdf/fdf_reader.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryFile;

namespace Poppler {
class Document;
class FormField;
class Page;
}  // namespace Poppler

namespace pelmira {

// One widget of a field that a person fills.
struct FormWidgetInfo {
    enum Kind { Text, Choice, CheckBox, Radio };
    int id = 0;  // the widget's, unique in its document
    int page = 0;
    Kind kind = Text;
    QString name;  // the field's full name
    // On its page, as parts of the page's width and height from its top left corner.
    QRectF area;
    bool multiLine = false;       // a text of several lines
    bool editableChoice = false;  // a choice that also takes a text of its own
    int maxLength = -1;           // of a text; -1: any
    Qt::Alignment alignment = Qt::AlignLeft;
    double fontSize = 0;  // in points; 0: fitted to the field
};

class FormDocument {
public:
    FormDocument();
    ~FormDocument();
    FormDocument(const FormDocument&) = delete;
    FormDocument& operator=(const FormDocument&) = delete;

    // Opens the PDF at `path`, which must stay until the document is gone.
    // With `drawValues` every text and choice that holds a value gets its look
    // drawn as a change does (a form just filled). Null, with `error` set,
    // when it cannot be read.
    static std::unique_ptr<FormDocument> open(const QString& path, bool drawValues, QString* error);

    int pageCount() const;
    QSizeF pageSize(int page) const;  // in points
    // The page as it prints, `scale` pixels a point.
    QImage render(int page, double scale) const;

    // The widgets a person can fill, in page order: read-only and hidden
    // fields, push buttons and signatures left out.
    const std::vector<FormWidgetInfo>& widgets() const { return m_widgets; }
    const FormWidgetInfo* widget(int id) const;

    // A text's value, or a choice's text.
    QString text(int id) const;
    bool isChecked(int id) const;
    QStringList choices(int id) const;

    // Each true when the value changed.
    bool setText(int id, const QString& text);
    // A radio button checked checks it alone in its group; one checked cannot be unchecked by itself.
    bool setChecked(int id, bool checked);
    // The choice of that text, or for a choice that takes one, the text itself.
    bool setChoice(int id, const QString& text);

    // A value was changed since the document was opened.
    bool isChanged() const { return m_changed; }

    // The PDF with its changes, fields kept; false, with `error` set, when it
    // could not be written.
    bool write(const QString& path, QString* error) const;
    // The same with its fields made part of the pages.
    bool writeFlattened(const QString& path, QString* error) const;
    // The values of its fields as they stand (formValues of form_filler.h).
    std::optional<std::vector<ht::FdfField>> values(QString* error) const;

private:
    Poppler::FormField* field(int id) const;
    void drawValues();
    // Writes the PDF with its changes into `file`, made for it: its path, or
    // empty with `error` set.
    QString writeScratch(QTemporaryFile& file, QString* error) const;

    std::unique_ptr<Poppler::Document> m_document;
    std::vector<std::unique_ptr<Poppler::Page>> m_pages;
    std::vector<std::unique_ptr<Poppler::FormField>> m_fields;
    std::map<int, Poppler::FormField*> m_byId;
    std::vector<FormWidgetInfo> m_widgets;
    bool m_changed = false;
};

}  // namespace pelmira
