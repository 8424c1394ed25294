#pragma once
// The "Add.." button of notes lists: a drop-down of the letter templates
// (Notes rows of table id 10) and "&Add New Item" (-1, a blank note). The
// choice goes out as templateChosen; a notes list takes it in OnAddTemplate.

#include "controls/foo_button.h"

class DBPERM;
class QMenu;

class CTemplateButton : public FooButton {
    Q_OBJECT
public:
    static constexpr int kTemplatesTable = 10;
    static constexpr int kBlankNote = -1;

    explicit CTemplateButton(DBPERM* db = nullptr, QWidget* parent = nullptr);

    void SetDB(DBPERM* db) { m_db = db; }
    int lastChoice() const { return m_lastChoice; }
    bool popupEnabled() const { return m_popupEnabled; }
    void setPopupEnabled(bool enabled) { m_popupEnabled = enabled; }

    // Builds, shows and tracks the popup: the chosen command id, 0 for none.
    int makePopupMenu();

signals:
    void templateChosen(int templateId);

protected:
    bool OnBnClicked() override;

private:
    DBPERM* m_db = nullptr;
    int m_lastChoice = -1;
    bool m_popupEnabled = true;
};
