#pragma once
// "LMR Update": the tenants of a property with their last month's rent
// deposit, the interest it earned since the last update and what the deposit
// and the balance become, each tenant adjustable in its details dialog; Apply
// brings the ticked tenants up to date (each whole or not at all, the run
// stopping at one that fails) and answers the letters' merge fields.

#include "controls/db_cbox.h"
#include "controls/documents/merge_data_source.h"
#include "core/property/building.h"
#include "modules/Mirolda/increases/held_letter_fields.h"
#include "modules/Mirolda/lmr/lmr_update.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <optional>
#include <vector>

class CParsedEdit;
class CTGroupBox;
class CWndHyperlink;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CLmrIncreaseDlg : public QWidget, public ht::ViewInterface, public ht::MergeDataSource {
    Q_OBJECT

public:
    enum Column { kUnitColumn, kLastNameColumn, kTotalRentColumn, kBalanceColumn, kLmrStartColumn, kLastLmrColumn,
                  kNewBalanceColumn, kNewLmrColumn };

    explicit CLmrIncreaseDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }
    // The letter's fields for the row at m_nCurrentRow; 0 when it is no current tenancy. While Apply
    // holds a row's fields, those.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;
    void holdLetterFields();
    void releaseLetterFields() { m_heldLetter.release(); }

    void LoadTenants();
    // Shows list row `row` with the figures of `record`.
    void UpdateRow(int row, const mirolda::LmrRow& record);
    void OnUntilDateChange();
    void OnDblclkTenantList();
    void selectRows(bool ticked);
    void OnChangeLetter();
    void ShowLetter();
    void OnApply();
    // The view's defaults as its boxes show them now.
    mirolda::LmrDefaults defaults() const;
    bool isTicked(int row) const;

    DBPERM* m_pDB = nullptr;
    std::vector<mirolda::LmrRow> rows;  // element i belongs to list row i
    int m_nCurrentProperty = 0;
    int m_nCurrentRow = 0;  // the row whose letter is being made
    int m_nDefaultLetter = 0;
    COleDateTime untilDate;

    CDBCBox<BUILDING>* propertyBox;
    QTreeWidget* tenantList;
    QLabel* itemCount;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    QComboBox* actionBox;
    QLineEdit* letterEdit;
    QPushButton* changeButton;
    QComboBox* letterActionBox;
    QDateEdit* untilEdit;
    QDateEdit* chequeDateEdit;
    QCheckBox* movedOutBox;
    QCheckBox* sendEmailBox;
    CParsedEdit* copiesEdit;
    QPushButton* applyButton;
    QPushButton* closeButton;

private:
    bool m_viewLock = false;  // the opening entry's
    // The current row's letter fields as Apply took them before the row's update.
    mirolda::HeldLetterFields m_heldLetter;
};
