/*
 * Puts the question through PromptService and turns the answer into a bool.
 */
#include "controls/removal_prompt.h"

#include "platform/prompt_service.h"

namespace ht {

bool confirmRemoval(const QString& text, QWidget* parent, PromptIcon icon)
{
    PromptRequest request;
    request.text = text;
    request.caption = QStringLiteral("Question!");
    request.buttons = PromptButtons::YesNo;
    request.icon = icon;
    request.defaultAnswer = IDNO;
    request.parent = parent;
    // An answer other than IDYES counts as a refusal.
    return PromptService::show(request) == IDYES;
}

}  // namespace ht
