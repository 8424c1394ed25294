#pragma once
// A link that hands a whole module command to its parent to run. The command
// is valid only during the signal; a command id of -1 marks a link that was
// never given a command, which the receivers ignore.

#include "controls/hyper_link.h"
#include "core/menu/export_menu.h"

class DBPERM;

class CFunctionHyperlink : public ht::HyperLink {
    Q_OBJECT

public:
    explicit CFunctionHyperlink(QWidget* parent = nullptr);
    // Keeps the session; the held command gets the id -1 until SetURL.
    explicit CFunctionHyperlink(DBPERM* session, QWidget* parent = nullptr);

    // Shows the command's label without its access-key ampersands (the held
    // copy loses them too), and shows the link.
    void SetURL(EXPORTMENU command);
    EXPORTMENU GetURL() const { return m_command; }
    DBPERM* session() const { return m_session; }

    // Hands a copy of the held command to the parent; 1.
    int GotoURL();

signals:
    void runCommand(const EXPORTMENU* command);

protected:
    void OnClicked() override;
    int GotoURL(EXPORTMENU command);

private:
    EXPORTMENU m_command;
    DBPERM* m_session = nullptr;
};
