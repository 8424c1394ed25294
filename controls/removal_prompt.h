#pragma once
// The lists' one question before a row is removed: "Question!", Yes or No,
// No the default, with the question icon unless the list shows none. True
// when the user answered Yes.

#include "platform/prompt_service.h"

#include <QString>

class QWidget;

namespace ht {

bool confirmRemoval(const QString& text, QWidget* parent, PromptIcon icon = PromptIcon::Question);

}  // namespace ht
