#pragma once
// The commercial unit's "Charges" tab: the rent tab whose other charge is the
// monthly CAM charge, taken from the "CAM Calculator" and never typed, and
// which keeps the tenant's CAM lines (the tenant's own rows of
// cam_information). There is no rent discount: the discount is written as 0
// and the stored discount use is written back as loaded.
//
//   CCommercialRentTab* rent = new CCommercialRentTab(&session, page);
//   rent->tenant = 12; rent->unit = 7;
//   rent->MakeFromRow(row);        // the charges, then the CAM lines
//   ... "CAM Calculator" clicked: the lines and the charge come back on OK
//   if (!rent->AfterSave()) fail the save   // charges, bank row, CAM lines of `tenant`

#include "modules/Mirolda/leases/cam_lines.h"
#include "modules/Mirolda/tenant_file/rent_tab.h"

class CWndHyperlink;

class CCommercialRentTab : public CRentTab {
    Q_OBJECT

public:
    explicit CCommercialRentTab(DBPERM* session, QWidget* parent = nullptr);

    bool hasDiscount() const override { return false; }
    // The rent tab's load, then the CAM lines of `tenant` as they stand today.
    // Lines that could not be read are told, and hold the save back.
    bool MakeFromRow(const CRow& row) override;
    // The rent tab's rows, then the CAM lines replace the tenant's stored
    // ones, inside the save's transaction. False when a statement failed or
    // the lines were never read.
    bool AfterSave() override;
    // "CAM Calculator": the calculator on a copy of the lines and the CAM
    // charge shown; on OK the lines and the charge of today's lines come back.
    // Lines that could not be read are told again instead.
    void OnCamCalculator();

    const CamLines& camLines() const { return m_lines; }
    CWndHyperlink* camLink() const { return m_camLink; }

private:
    void tellLinesUnread();

    CWndHyperlink* m_camLink = nullptr;
    CamLines m_lines;
    bool m_linesRead = true;
};
