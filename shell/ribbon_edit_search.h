#pragma once
// The search box of the ribbon's Home tab: Enter runs the property module's
// find command with the typed text, through the main frame like any command.

#include "platform/ribbon_button.h"

class QLineEdit;

class CMFCRibbonEditSearch : public ht::RibbonButton {
    Q_OBJECT

public:
    static constexpr int kCommandId = 32771;

    explicit CMFCRibbonEditSearch(int width = 130);

    QLineEdit* edit() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void find();

    QLineEdit* m_edit;
};
