#pragma once
// The document object beside a letter's editor: prints and previews the
// editor's document on the note's page layout, merges fields into it and
// (with the package helpers) saves and loads it. It works on the editor it is
// given and never owns the editor or the note.

#include "controls/documents/merge_data_source.h"
#include "core/people/notes_info.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>

class QMenu;
class QPrinter;
class QPrintPreviewDialog;
class QTextEdit;
class QWidget;

namespace ht {
class HtmlDocument;
}

class CWebBrowserPrint {
public:
    CWebBrowserPrint();
    virtual ~CWebBrowserPrint();
    CWebBrowserPrint(const CWebBrowserPrint&) = delete;
    CWebBrowserPrint& operator=(const CWebBrowserPrint&) = delete;

    void SetWebBrowser(QTextEdit* browser);
    QTextEdit* GetWebBrowser() const;
    // The editor's document, or null when there is no editor or it holds no letter document.
    ht::HtmlDocument* GetDocument() const;

    // Prints on the note's page layout and paper source ("Manual" the manual
    // feed, anything else the automatic bin) through the print-start road
    // (controls/documents/print_start.h): `noPrompt` prints at once, otherwise
    // the printer dialog comes first. True once the print started; false
    // without a document or a note, or when it did not start (told by the road,
    // or the dialog was cancelled).
    bool Print(bool noPrompt);
    // Shows the pages on the note's layout; its Print goes as Print(false) does.
    bool PrintPreview();
    // "printing" while a print runs, "complete" once its pages are sent or its dialog was cancelled.
    QString printStatus() const { return m_printStatus; }

    // No paper list is gathered from a page setup dialog: every index reads "Letter".
    QString GetPaperSize(unsigned long index) const;
    int GetPrinterCount() const { return 0; }
    QString GetPrinterName(unsigned long) const { return QString(); }
    static QString GetDefaultPrinterName();

    // Asks the owner window's first merge-data source up its parents for fields
    // and menu items, then adds the date keys of the user's date pictures. The
    // source's answer: 0 when none filled the map.
    int Initialize(QMenu* menu);
    // Merges the fields of the whole document; true when one was replaced.
    bool ReplaceData();
    // Replaces the editor's selection by the text, as HTML when `html` is set.
    bool ReplaceSel(const QString& text, bool html);
    // Takes the picture file the user chose into the document and puts it at the
    // selection, `width` and `height` in pixels (0: the picture's own). A file that
    // is no picture goes in as an empty picture of 0 x 0. False when there is no
    // document.
    bool InsertPicture(const QString& path, int width, int height);

    // The saved package (controls/documents/document_package.h) with the note's page
    // layout. A save writes the whole package or, on failure, leaves the file as it was.
    bool SaveHTMLToFile(const QString& path);
    // Loads a package or a plain HTML file; `replace` false appends it to the document.
    bool SetHTMLFromFile(const QString& path, bool replace);
    // The document's HTML; its pictures are the document's own, so there is nothing to copy.
    bool GetDocumentHTML(QString& html) const;
    // The text as the whole document; the document keeps its pictures.
    bool SetDocumentHTML(const QString& html);

    // The preview, replaceable by tests (default: exec). Printing meets the
    // printer on the print-start road, whose set-up tests replace.
    struct Hooks {
        std::function<void(QPrintPreviewDialog&)> showPreview;
    };
    static void setHooks(Hooks hooks);

    ht::FieldMap m_map;            // merge field name to value; "MENU_" + command id to the text a menu item inserts
    QDateTime m_time;              // taken by Initialize: the "now" of the date fields
    NOTESINFO* m_pNote = nullptr;  // the note whose page layout prints and saves; set by the owner, never owned
    QPointer<QWidget> m_pOwner;    // the window that supplies merge fields

private:
    bool printDocument(bool withDialog, QWidget* parent);

    QPointer<QTextEdit> m_browser;
    QString m_printStatus;
};
