#pragma once
// Enter as dialogs take it: Return or the keypad's Enter, with no modifier.

#include <QKeyEvent>

namespace ht {

inline bool isPlainEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace ht
