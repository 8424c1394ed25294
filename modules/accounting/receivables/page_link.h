#pragma once
// A link on a posting page that runs one of the page's own actions.

#include "controls/hyper_link.h"

#include <functional>

namespace accounting {

class PageLink : public ht::HyperLink {
    Q_OBJECT

public:
    PageLink(const QString& text, std::function<void()> action, QWidget* parent);

protected:
    void OnClicked() override;

private:
    std::function<void()> m_action;
};

}  // namespace accounting
