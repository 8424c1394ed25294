/*
 * Loads a PDF through Poppler and keeps its pages and form fields open, so that values can be
 * read, changed and drawn by widget id. open() walks the pages once and fills the lists that the
 * other methods look in. Reads and changes of a value go through field(), which hands out fillable
 * widgets only, and a change that alters something sets m_changed. Saving goes through write();
 * flattening and reading all values back first write a scratch copy, which the libqpdf functions
 * of form_filler.h then work on.
 */
#include "modules/Pelmira/view/form_document.h"

#include "modules/Pelmira/view/fallback_font.h"
#include "modules/Pelmira/view/form_filler.h"

#include <poppler-form.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QTemporaryFile>

namespace pelmira {
namespace {

// Poppler takes a resolution in dots per inch, while callers give pixels a point: a scale of 2
// becomes 144 dpi, so a page 612 points wide comes out 1224 pixels wide.
constexpr double kPointsPerInch = 72.0;

// What gets no info here is missing from m_widgets, and field() then refuses its id: this choice
// also decides what can be read or changed.
std::optional<FormWidgetInfo> fillable(const Poppler::FormField& field, int page)
{
    if (field.isReadOnly() || !field.isVisible())
        return std::nullopt;
    FormWidgetInfo info;
    info.id = field.id();
    info.page = page;
    info.name = field.fullyQualifiedName();
    info.area = field.rect();
    // The type decides the class each field is cast to, so a cast must stay under its own case.
    switch (field.type()) {
    case Poppler::FormField::FormText: {
        const auto& text = static_cast<const Poppler::FormFieldText&>(field);
        info.kind = FormWidgetInfo::Text;
        info.multiLine = text.textType() == Poppler::FormFieldText::Multiline;
        info.maxLength = text.maximumLength();
        info.alignment = text.textAlignment();
        info.fontSize = text.getFontSize();
        return info;
    }
    case Poppler::FormField::FormChoice: {
        const auto& choice = static_cast<const Poppler::FormFieldChoice&>(field);
        info.kind = FormWidgetInfo::Choice;
        info.editableChoice = choice.isEditable();
        info.alignment = choice.textAlignment();
        return info;
    }
    case Poppler::FormField::FormButton:
        switch (static_cast<const Poppler::FormFieldButton&>(field).buttonType()) {
        case Poppler::FormFieldButton::CheckBox: info.kind = FormWidgetInfo::CheckBox; return info;
        case Poppler::FormFieldButton::Radio: info.kind = FormWidgetInfo::Radio; return info;
        case Poppler::FormFieldButton::Push: return std::nullopt;
        }
        return std::nullopt;
    case Poppler::FormField::FormSignature: return std::nullopt;
    }
    return std::nullopt;
}

// A typed text wins over a picked entry; with neither, the result is empty.
QString choiceText(const Poppler::FormFieldChoice& choice)
{
    if (!choice.editChoice().isEmpty())
        return choice.editChoice();
    // Of several picked entries the first counts. With the choices "Red" and "Blue", a current
    // index of 1 gives "Blue"; an index outside the list gives an empty text.
    const QList<int> current = choice.currentChoices();
    return current.isEmpty() ? QString() : choice.choices().value(current.first());
}

}  // namespace

FormDocument::FormDocument() = default;
// Defined here because the header only declares the Poppler classes, which the owning pointers
// need complete to delete. Members go in reverse order: fields, then pages, then the document they
// came from.
FormDocument::~FormDocument() = default;

std::unique_ptr<FormDocument> FormDocument::open(const QString& path, bool drawValues, QString* error)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) {
        *error = QStringLiteral("%1 is no PDF that can be read.").arg(path);
        return nullptr;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);

    // Declared after `document`, so that an early return destroys the pages and fields gathered so
    // far before the document.
    std::unique_ptr<FormDocument> form(new FormDocument);
    for (int index = 0; index < document->numPages(); ++index) {
        std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page) {
            *error = QStringLiteral("Page %1 of %2 cannot be read.").arg(index + 1).arg(path);
            return nullptr;
        }
        for (std::unique_ptr<Poppler::FormField>& field : page->formFields()) {
            // Taken before the move below empties `field`. The move hands over ownership but
            // leaves the object where it is, so the plain pointer stays good as long as m_fields
            // holds it.
            form->m_byId[field->id()] = field.get();
            if (const std::optional<FormWidgetInfo> info = fillable(*field, index))
                form->m_widgets.push_back(*info);
            form->m_fields.push_back(std::move(field));
        }
        form->m_pages.push_back(std::move(page));
    }
    form->m_document = std::move(document);
    // This leaves m_changed false: drawing the values a form came with does not count as a change.
    if (drawValues)
        form->drawValues();
    return form;
}

// Goes through m_fields rather than m_widgets, so read-only and hidden fields are drawn too. It
// calls Poppler directly, since setText() and setChoice() return early when the value is the same.
void FormDocument::drawValues()
{
    // Setting a value again draws its look; a field of several widgets is drawn once for each, alike.
    const FallbackFontScope fallback;
    for (const std::unique_ptr<Poppler::FormField>& field : m_fields) {
        if (field->type() == Poppler::FormField::FormText) {
            auto* text = static_cast<Poppler::FormFieldText*>(field.get());
            if (!text->text().isEmpty())
                text->setText(text->text());
        } else if (field->type() == Poppler::FormField::FormChoice) {
            auto* choice = static_cast<Poppler::FormFieldChoice*>(field.get());
            if (!choice->editChoice().isEmpty())
                choice->setEditChoice(choice->editChoice());
            else if (!choice->currentChoices().isEmpty())
                choice->setCurrentChoices(choice->currentChoices());
        }
    }
}

int FormDocument::pageCount() const { return int(m_pages.size()); }

QSizeF FormDocument::pageSize(int page) const
{
    return page >= 0 && page < pageCount() ? m_pages[size_t(page)]->pageSizeF() : QSizeF();
}

QImage FormDocument::render(int page, double scale) const
{
    if (page < 0 || page >= pageCount())
        return {};
    return m_pages[size_t(page)]->renderToImage(kPointsPerInch * scale, kPointsPerInch * scale);
}

// The pointer leads into m_widgets, which is filled only while opening, so it holds as long as the
// document does.
const FormWidgetInfo* FormDocument::widget(int id) const
{
    for (const FormWidgetInfo& info : m_widgets)
        if (info.id == id)
            return &info;
    return nullptr;
}

Poppler::FormField* FormDocument::field(int id) const
{
    // Only a widget a person fills is changed.
    if (!widget(id))
        return nullptr;
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

// Empty also for an unknown id or a button, not only for a field without a value.
QString FormDocument::text(int id) const
{
    const Poppler::FormField* found = field(id);
    if (!found)
        return {};
    if (found->type() == Poppler::FormField::FormText)
        return static_cast<const Poppler::FormFieldText*>(found)->text();
    if (found->type() == Poppler::FormField::FormChoice)
        return choiceText(*static_cast<const Poppler::FormFieldChoice*>(found));
    return {};
}

bool FormDocument::isChecked(int id) const
{
    const Poppler::FormField* found = field(id);
    return found && found->type() == Poppler::FormField::FormButton
        && static_cast<const Poppler::FormFieldButton*>(found)->state();
}

QStringList FormDocument::choices(int id) const
{
    const Poppler::FormField* found = field(id);
    return found && found->type() == Poppler::FormField::FormChoice
        ? static_cast<const Poppler::FormFieldChoice*>(found)->choices()
        : QStringList();
}

// Takes choices as well, so a caller with a text need not know which kind the widget is.
bool FormDocument::setText(int id, const QString& text)
{
    Poppler::FormField* found = field(id);
    if (!found)
        return false;
    if (found->type() == Poppler::FormField::FormChoice)
        return setChoice(id, text);
    if (found->type() != Poppler::FormField::FormText)
        return false;
    auto* field = static_cast<Poppler::FormFieldText*>(found);
    if (field->text() == text)
        return false;
    // Must be alive during the call below, in which Poppler draws the new look and may ask for a
    // font.
    const FallbackFontScope fallback;
    field->setText(text);
    m_changed = true;
    return true;
}

bool FormDocument::setChecked(int id, bool checked)
{
    Poppler::FormField* found = field(id);
    if (!found || found->type() != Poppler::FormField::FormButton)
        return false;
    auto* button = static_cast<Poppler::FormFieldButton*>(found);
    // Clearing a radio button is refused here; it goes off when another of its group is checked.
    if (button->state() == checked || (!checked && button->buttonType() == Poppler::FormFieldButton::Radio))
        return false;
    button->setState(checked);
    m_changed = true;
    return true;
}

bool FormDocument::setChoice(int id, const QString& text)
{
    Poppler::FormField* found = field(id);
    if (!found || found->type() != Poppler::FormField::FormChoice)
        return false;
    auto* choice = static_cast<Poppler::FormFieldChoice*>(found);
    if (choiceText(*choice) == text)
        return false;
    const FallbackFontScope fallback;
    const qsizetype index = choice->choices().indexOf(text);
    if (index >= 0) {
        // A typed text left in place would still be what choiceText() reports. With "Green" typed,
        // setting the listed "Blue" first clears "Green", then picks the index of "Blue".
        if (choice->isEditable())
            choice->setEditChoice(QString());
        choice->setCurrentChoices({int(index)});
    } else if (choice->isEditable()) {
        choice->setEditChoice(text);
    } else {
        // A fixed list refuses a text it does not hold, and m_changed stays as it was.
        return false;
    }
    m_changed = true;
    return true;
}

bool FormDocument::write(const QString& path, QString* error) const
{
    std::unique_ptr<Poppler::PDFConverter> converter = m_document->pdfConverter();
    converter->setOutputFileName(path);
    // Without this option Poppler writes the document as it was loaded, leaving out the changed
    // values.
    converter->setPDFOptions(Poppler::PDFConverter::WithChanges);
    if (converter->convert())
        return true;
    *error = QStringLiteral("%1 cannot be written.").arg(path);
    return false;
}

// The file is deleted together with `file`, so the caller must keep that object until it is done
// with the returned path.
QString FormDocument::writeScratch(QTemporaryFile& file, QString* error) const
{
    file.setFileTemplate(QDir::tempPath() + QStringLiteral("/form_XXXXXX.pdf"));
    if (!file.open()) {
        *error = QStringLiteral("No file can be made in %1.").arg(QDir::tempPath());
        return {};
    }
    return write(file.fileName(), error) ? file.fileName() : QString();
}

bool FormDocument::writeFlattened(const QString& path, QString* error) const
{
    QTemporaryFile changed;
    const QString written = writeScratch(changed, error);
    if (written.isEmpty())
        return false;
    *error = flattenForm(written, path);
    return error->isEmpty();
}

// None means failure; a form without fillable fields gives an empty list instead.
std::optional<std::vector<ht::FdfField>> FormDocument::values(QString* error) const
{
    QTemporaryFile changed;
    const QString written = writeScratch(changed, error);
    if (written.isEmpty())
        return std::nullopt;
    return formValues(written, error);
}

}  // namespace pelmira
