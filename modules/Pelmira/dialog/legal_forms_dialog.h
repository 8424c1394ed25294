#pragma once
// "Legal Forms": a property, one of its occupied units and a form of the
// property's province that has its PDF, whether and where the generated form
// is logged, and Go fills it. The dialog closes once the form is shown in the program's PDF
// view; when an outside reader shows it instead, it stays for the next form.

#include "controls/db_cbox.h"
#include "controls/modeless_dialog.h"
#include "core/people/legal_form.h"
#include "core/property/apt.h"
#include "core/property/building.h"

class DBPERM;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CLegalForm : public CModelessDialog {
    Q_OBJECT

public:
    explicit CLegalForm(QWidget* parent);

    DBPERM* m_pDB = nullptr;  // not owned
    // The form selected whenever the form list is loaded: the first whose
    // name begins with it.
    QString m_sPresetForm;

    CDBCBox<BUILDING>* propertyBox;
    CDBCBox<APT>* unitBox;
    CDBCBox<LEGALFORM>* formBox;
    QComboBox* logPlaceBox;  // "Tenant File" or "Pending Forms"
    QCheckBox* logBox;
    QLabel* instructions;
    QPushButton* goButton;
    QPushButton* closeButton;

    void OnPropertyChange();
    void OnUnitChange();
    void OnFormChange();
    void OnLogPlaceChange();
    void OnGo();

    // The log flags Go hands to the filling: bit 0 keeps the form, bit 1
    // files it among the pending forms.
    int logFlags() const;

    // The instructions shown above the lists, whatever the province.
    static QString instructionsText();

protected:
    bool OnInitDialog() override;

private:
    int m_province = -1;  // whose forms the form list holds
};
