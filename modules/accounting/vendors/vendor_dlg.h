#pragma once
// The vendors of the current accounting company (and the shared ones),
// picked in the combo at the top or in the frame's list pane, edited on four
// pages: main information, other information with the bank account, notes
// and attachments. Save stores the vendor, its purchase account, bank
// account and notes in one transaction (VendorSave); a failure is told and
// the pages keep what was typed. The view follows the frame's company.

#include "controls/db_cbox.h"
#include "core/people/vendor.h"
#include "platform/view_interface.h"

#include <QWidget>

#include <map>

struct ViewClass;
class CNoteTab;
class CVendorTab1;
class CVendorTab2;
class QPushButton;
class QTabWidget;

namespace ht {
class HyperLink;
}

class CVendorDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;
    // The notes pages' record types.
    static constexpr int kNotesType = 28;
    static constexpr int kAttachmentsType = 10008;

    explicit CVendorDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int FillList(QTreeWidget* list) override;
    void OnListPane(int code, int value) override;

    void OnSelChangeVendor();
    void OnSave();
    void OnDeleteVendor();
    void OnViewLedger();
    void EnableControls(bool on);

    const std::map<QString, QString>& restrictions() const { return m_restrictions; }
    int defaultProvince() const { return m_defaultProvince; }

    CDBCBox<VENDOR>* vendorCombo;
    QTabWidget* tabs;
    CVendorTab1* mainTab;
    CVendorTab2* otherTab;
    CNoteTab* notesTab;
    CNoteTab* attachmentsTab;
    ht::HyperLink* ledgerLink;
    QPushButton* saveButton;
    QPushButton* deleteButton;

private:
    // The combo lists inactive vendors too.
    void reloadCombo(bool force);
    void askForListPane();
    const VENDOR* selectedVendor();

    DBPERM* m_db = nullptr;
    std::map<QString, QString> m_restrictions;
    int m_defaultProvince = 1;
    int m_vendorToShow = 0;
    std::map<int, VENDOR> m_paneVendors;  // the list pane's, by id; empty until it is filled
};
