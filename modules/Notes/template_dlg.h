#pragma once
// The letter-template chooser: a tab per kind of record a template is written
// for, the kind's templates sorted by description, and optionally "None".

#include "platform/dialog.h"

class DBPERM;
class QCheckBox;
class QListWidget;
class QPushButton;
class QTabBar;

class CTemplateDlg : public ht::Dialog {
    Q_OBJECT

public:
    CTemplateDlg(DBPERM* session, QWidget* parent = nullptr);

    // The table id of the templates each tab lists, in tab order.
    static int tableIdOfTab(int tab);

    QTabBar* tabs() const { return m_tabs; }
    QListWidget* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }
    QCheckBox* copyPageSetup() const { return m_copyPageSetup; }

    QString m_sOkCaption = QStringLiteral("&Insert");
    bool m_bOfferNone = false;
    int m_nFirstTab = 0;
    int m_nChosen = 0;  // after IDOK: the template's note id, -1 for "None"
    bool m_bCopyPageSetup = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void fillList();

    DBPERM* m_db;
    QTabBar* m_tabs;
    QListWidget* m_list;
    QPushButton* m_ok;
    QCheckBox* m_copyPageSetup;
};
