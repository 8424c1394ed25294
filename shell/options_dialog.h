#pragma once
// The options: settings of the user (the settings store's Options), of the
// computer (the viewer folder, under "Location") and of the office (rows of
// the options table, guarded by function right 15), and the manager logo and
// the receipt printer's logo. One page, "Misc. Options", in a sheet titled
// "Habitrack Options"; OK saves, Cancel writes nothing.

#include "platform/dialog.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class CParsedEdit;
class DBPERM;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CMiscOptions : public QWidget {
    Q_OBJECT

public:
    CMiscOptions(DBPERM* session, QWidget* parent = nullptr);

    // Fills the controls from the stores.
    void OnInitDialog();
    // Saves every setting to its store.
    void OnOK();

    // The size a logo of `picture` is scaled to: at most 480 high, else at most 640 wide.
    static QSize logoSize(QSize picture);
    // The folder of the report viewer when none is stored: where the program's own viewer lies.
    static QString defaultViewerFolder();
    static QString locationKey();

    // The buttons' handlers.
    void OnSetLogo();
    void OnResetLogo();
    void OnReceiptLogo();

private:
    bool hasOfficeRight() const;
    // Stores `logo` as the manager logo, or removes it when none, and tells what happened.
    void storeLogo(const std::optional<QByteArray>& logo);
    void updateYearsEnabled();

    DBPERM* m_session;
    QLineEdit* m_viewer;
    QComboBox* m_unitOrder;
    QCheckBox* m_showWait;
    QCheckBox* m_addAtTop;
    QCheckBox* m_debugMode;
    QCheckBox* m_externalIp;
    QCheckBox* m_directLmr;
    QRadioButton* m_showTotal;
    QLineEdit* m_years;
    QLineEdit* m_topNote;
    QLineEdit* m_bottomNote;
    CParsedEdit* m_graceDays;
    QCheckBox* m_warnZeroRent;
    QPushButton* m_setLogo;
    QPushButton* m_resetLogo;
    QPushButton* m_receiptLogo;
    QComboBox* m_workOrder;
};

class COptionsSheet : public ht::Dialog {
    Q_OBJECT

public:
    explicit COptionsSheet(DBPERM* session, QWidget* parent = nullptr);

    CMiscOptions* page() const { return m_page; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CMiscOptions* m_page;
};
