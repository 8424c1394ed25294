#pragma once
// A link on a page of a tabbed sheet that turns the sheet to another page.

#include "controls/hyper_link.h"

class CFormHyperlink : public ht::HyperLink {
    Q_OBJECT

public:
    explicit CFormHyperlink(QWidget* parent = nullptr);

    void SetURL(int page);
    int GetURL() const { return m_page; }

protected:
    void OnClicked() override;
    // Activates the stored page of the sheet that holds the link's page: 1
    // when the sheet took it, 0 otherwise.
    int GotoURL(int unused);
    int GotoURL();

private:
    int m_page = -1;
};
