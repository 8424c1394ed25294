/*
 * Holds a command, shows its label as the link's text and, on a click, emits the command for a
 * receiver to run.
 */
#include "controls/function_hyperlink.h"

CFunctionHyperlink::CFunctionHyperlink(QWidget* parent) : HyperLink(parent) {}

CFunctionHyperlink::CFunctionHyperlink(DBPERM* session, QWidget* parent) : HyperLink(parent), m_session(session)
{
    m_command.command_id = -1;
}

void CFunctionHyperlink::SetURL(EXPORTMENU command)
{
    hide();
    m_command = std::move(command);
    m_command.label.remove(QLatin1Char('&'));
    setText(m_command.label);
    PositionWindow();
    show();
}

void CFunctionHyperlink::OnClicked() { GotoURL(); }

int CFunctionHyperlink::GotoURL() { return GotoURL(m_command); }

int CFunctionHyperlink::GotoURL(EXPORTMENU command)
{
    // The pointer is to the by-value parameter, so it is dead once this returns.
    emit runCommand(&command);
    return 1;
}
