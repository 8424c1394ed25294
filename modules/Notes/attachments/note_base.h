#pragma once
// The base of the dialogs that edit a note in place: the note (not owned;
// set by the opener before the dialog runs).

#include "platform/dialog.h"

class NOTESINFO;

class CNoteBase : public ht::Dialog {
    Q_OBJECT

public:
    explicit CNoteBase(QWidget* parent = nullptr, const QString& placementName = QString())
        : ht::Dialog(parent, placementName)
    {
    }

    NOTESINFO* m_pNote = nullptr;
};
