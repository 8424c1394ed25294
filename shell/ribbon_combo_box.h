#pragma once
// A labelled drop-down list on the ribbon: items with a text and a number;
// picking one tells `picked` the item's number, then sends the box's command.

#include "platform/ribbon_button.h"

class QComboBox;

namespace ht {

class RibbonComboBox : public RibbonButton {
    Q_OBJECT

public:
    RibbonComboBox(int commandId, const QString& label, int width = 150);

    QComboBox* comboBox() const { return m_combo; }
    void RemoveAllItems();
    void AddItem(const QString& text, int data);
    // Selects the first item with the data; none when there is no such item.
    void SelectItem(int data);
    // The data of the selected item; 0 with no selection.
    int selectedData() const;
    QStringList itemTexts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user picked the item with this number; the command follows.
    void picked(int data);

private:
    QComboBox* m_combo;
};

}  // namespace ht
