/*
 * Puts a Yes/No question through the shared prompt service and reduces the reply to a bool, where
 * anything but an explicit Yes counts as a refusal.
 */
#include "modules/accounting/frame/are_you_sure.h"

#include <QObject>

namespace accounting {

bool areYouSure(QWidget* parent, const QString& text, ht::PromptIcon icon)
{
    ht::PromptRequest question;
    question.text = text;
    question.caption = QObject::tr("Are you sure?");
    question.buttons = ht::PromptButtons::YesNo;
    question.icon = icon;
    question.parent = parent;
    question.defaultAnswer = ht::IDNO;
    return ht::PromptService::show(question) == ht::IDYES;
}

}  // namespace accounting
