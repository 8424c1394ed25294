#pragma once
// The base of the upgrade wizard's pages: a dialog that lives inside the
// wizard's frame, keeps its dialog id, and writes its answers into the shared
// choices when Finish is pressed.

#include "modules/Onvarda/wizard/upgrade_choices.h"
#include "platform/dialog.h"

class QLabel;
class QVBoxLayout;

class CWizardPage : public ht::Dialog {
    Q_OBJECT

public:
    CWizardPage(int dialogId, QWidget* parent);

    int dialogId() const { return m_dialogId; }
    // Writes the page's answers into `choices`; the base has none.
    virtual void SaveChoices(UPGRADE_CHOICES& choices);

    // The program's colour of a static text that begins with "Note:".
    static QColor noteColor() { return QColor(0xFF, 0x46, 0x1C); }

protected:
    // A wrapped static text, drawn in the note colour when it begins with "Note:".
    QLabel* addText(const QString& text);
    QVBoxLayout* pageLayout() const { return m_layout; }

private:
    int m_dialogId;
    QVBoxLayout* m_layout;
};
