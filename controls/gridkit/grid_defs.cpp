/*
 * Translates keys both ways between Qt and the Windows codes the grid kit passes around: one
 * function reduces a Qt key to a code, the other turns the character that opened an edit back into
 * a key press for the editor.
 */
#include "controls/gridkit/grid_defs.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace gridkit {

int keyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

void sendCharacter(QWidget* editor, int ch)
{
    const QString text = QString(QChar(char16_t(ch)));
    // Qt numbers its letter keys by their capitals, so 'a' (97) goes out as key 65 with the text
    // "a"; Backspace carries no text.
    const int key = ch == VK_BACK ? int(Qt::Key_Backspace)
                                  : (text.front().isLetter() ? int(text.front().toUpper().unicode()) : ch);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch == VK_BACK ? QString() : text);
    QCoreApplication::sendEvent(editor, &press);
}

}  // namespace gridkit
