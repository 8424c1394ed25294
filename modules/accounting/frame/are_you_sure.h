#pragma once
// The question before an action that cannot be undone: caption "Are you
// sure?", Yes and No, Enter answering No.

#include "platform/prompt_service.h"

#include <QString>

class QWidget;

namespace accounting {

// True when the user answered Yes.
bool areYouSure(QWidget* parent, const QString& text, ht::PromptIcon icon);

}  // namespace accounting
