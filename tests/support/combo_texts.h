#pragma once
// The texts of a combo box's rows, in the order it lists them.

#include <QComboBox>
#include <QStringList>

namespace ht::test {

inline QStringList comboTexts(const QComboBox& box)
{
    QStringList texts;
    for (int row = 0; row < box.count(); ++row)
        texts << box.itemText(row);
    return texts;
}

}  // namespace ht::test
