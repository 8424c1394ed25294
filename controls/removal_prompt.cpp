#include "controls/removal_prompt.h"

#include "platform/prompt_service.h"

namespace ht {

bool confirmRemoval(const QString& text, QWidget* parent)
{
    PromptRequest request;
    request.text = text;
    request.caption = QStringLiteral("Question!");
    request.buttons = PromptButtons::YesNo;
    request.icon = PromptIcon::Question;
    request.defaultAnswer = IDNO;
    request.parent = parent;
    return PromptService::show(request) == IDYES;
}

}  // namespace ht
