#pragma once
// The rich-text editor of letters, notes and unit documents. It takes the
// place of a placeholder widget, sets and reads exact point sizes, inserts a
// tab stop on Tab and a page break on Ctrl+Enter, can hand its right-click
// menu to its parent, offers the formatting commands of the word processor,
// and prints, previews, merges and saves through its document object.

#include "controls/documents/web_browser_print.h"

#include <QTextEdit>

#include <functional>

class CHtmlEditCtrlEx : public QTextEdit {
    Q_OBJECT
public:
    explicit CHtmlEditCtrlEx(QWidget* parent = nullptr);
    ~CHtmlEditCtrlEx() override;

    // Takes the placeholder's place: its parent, geometry, layout slot, name and
    // tab order; the placeholder is deleted. False without a placeholder or parent.
    bool CreateFromStatic(QWidget* placeholder);
    // Off: right clicks go to the parent window as one context-menu event; a
    // menu asked for from the keyboard opens nowhere.
    void EnableContextMenu(int flag) { m_bContextMenu = flag != 0; }

    void SetFontSize(float points);
    // The point size at the caret: the explicit size, else the one an HTML size 1..7 gives.
    bool GetFontSize(float& points) const;

    bool Print(bool showDialog) { return m_WebBrowserPrint.Print(!showDialog); }
    bool PrintPreview() { return m_WebBrowserPrint.PrintPreview(); }
    bool GetDocumentHTML(QString& html) const { return m_WebBrowserPrint.GetDocumentHTML(html); }
    bool SetDocumentHTML(const QString& html) { return m_WebBrowserPrint.SetDocumentHTML(html); }
    bool SaveHTMLToFile(const QString& path) { return m_WebBrowserPrint.SaveHTMLToFile(path); }
    bool SetHTMLFromFile(const QString& path, bool replace) { return m_WebBrowserPrint.SetHTMLFromFile(path, replace); }

    // The word processor's commands, each on the selection (or the word at the caret).
    void SetFontName(const QString& family);
    QString GetFontName() const;
    void SetBold(bool on);
    bool IsBold() const;
    void SetItalic(bool on);
    bool IsItalic() const;
    void SetUnderline(bool on);
    bool IsUnderline() const;
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment GetAlignment() const;
    // Makes the paragraphs a list of that style, or plain paragraphs again when they
    // already are one of it.
    void ToggleList(QTextListFormat::Style style);
    bool IsList(QTextListFormat::Style style) const;
    // Asks for the address (the prompt is replaceable for tests) and links the selection;
    // false when there is no selection or no address is given.
    bool InsertLink();
    static void setLinkPrompt(std::function<QString(QWidget*, const QString& current)> prompt);

    CWebBrowserPrint m_WebBrowserPrint;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void mergeFormat(const QTextCharFormat& format);
    bool m_bContextMenu = true;
};
