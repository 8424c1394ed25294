#pragma once
// "Send Increase Notices": for each ticked tenant of the increase list, the
// increase letter from the chosen template, the settings the notice announces
// fixed as the tenant's own (so a later change of the property's defaults
// leaves an announced increase alone), and the province's rent-increase legal
// form, printed in one go or previewed tenant by tenant.

#include "modules/Mirolda/increases/increase_list_view.h"

class QCheckBox;
class QLineEdit;

class CIncreaseForm : public CIncreaseDlgParent {
    Q_OBJECT

public:
    explicit CIncreaseForm(DBPERM* session = nullptr, int monthIndex = 0, QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;

    void OnPrint() { SendNotices(false); }
    void OnPreview() { SendNotices(true); }
    void OnChangeLetter();
    void SetIncreaseLetter(int templateId);
    void SendNotices(bool preview);
    void PrintIncreaseLetter(int row);
    // Fixes the settings of the run's current tenant and makes its legal form; the run then moves on to
    // its next tenant, also past one whose settings could not be fixed (reported, and no form made).
    // False when no form was made: the settings were not fixed or the run is over.
    bool FinishNotice();
    // The notice's settings of the tenant at `row` made its own, all or nothing; false when refused
    // or when a line follows property defaults that were not read (reported).
    bool FixNoticeSettings(int row);

    QCheckBox* logBox;
    QComboBox* logPlaceBox;
    CWndHyperlink* nextFormLink;
    QLineEdit* letterName;
    QPushButton* previewButton;
    QPushButton* changeButton;
    int letterTemplate = 0;  // 0 none chosen yet, -1 "None"
    QString copiesText;      // the copies as the run began
    QString action;
    int processedCount = 0;

    static QString letterKey();

protected:
    // A preview run ends with the list it started from.
    void listReloaded() override;

private:
    void endRun();
    // The first ticked row after `row` (-1: from the top), or -1 when none is.
    int nextTickedRow(int row) const;
    int tickedCount() const;
    // Whether a fixed line or the LMR settings of `tenant` follow the property's defaults.
    static bool usesPropertyDefaults(const ALLINFO& tenant);

    // The tenant whose notice is next while a run goes on (0: none), kept by its id so that a click on the
    // link after a reload of the list never reaches another tenant.
    int m_runTenant = 0;
};
