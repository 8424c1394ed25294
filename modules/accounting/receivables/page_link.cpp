/*
 * Shows a text as a link and runs the stored action on a click; without one, nothing happens.
 */
#include "modules/accounting/receivables/page_link.h"

namespace accounting {

PageLink::PageLink(const QString& text, std::function<void()> action, QWidget* parent)
    : ht::HyperLink(parent), m_action(std::move(action))
{
    setText(text);
}

void PageLink::OnClicked()
{
    if (m_action)
        m_action();
}

}  // namespace accounting
