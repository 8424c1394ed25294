#pragma once
// "Company Information": the name (shown), legal name, address, contact data
// and business number of the current accounting company, and its logo. OK
// saves and closes the view; a failed save is told and the view stays. Phone
// numbers are stored as their digits and shown formatted.

#include "core/accounting/company.h"
#include "platform/view_interface.h"

#include <QWidget>

class CCountryList;
class CParsedEdit;
class CProvince;
class CStaticFont;
class QLabel;
class QLineEdit;
class QPushButton;

class CCompanyInfoDlg : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    static const ViewClass kViewClass;

    explicit CCompanyInfoDlg(QWidget* parent = nullptr);

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock; }

    // Writes the shown company; false (told) when the write failed.
    bool Save();
    void OnSetLogo();
    void OnRemoveLogo();

    const COMPANY& company() const { return m_company; }

    CStaticFont* title;
    QLabel* nameLabel;
    QLineEdit* legalNameEdit;
    QLineEdit* businessNumberEdit;
    QLineEdit* addressEdit;
    QLineEdit* cityEdit;
    QLabel* provinceLabel;
    CProvince* provinceList;
    QLabel* postalLabel;
    CParsedEdit* postalEdit;
    CCountryList* countryList;
    CParsedEdit* phoneEdit;
    CParsedEdit* faxEdit;
    QLineEdit* emailEdit;
    QLineEdit* websiteEdit;
    QPushButton* setLogoButton;
    QPushButton* removeLogoButton;
    QPushButton* okButton;

private:
    void load();
    void showCompany(const COMPANY& company);
    void OnCountryChanged();
    void tell(const QString& text);

    DBPERM* m_db = nullptr;
    COMPANY m_company;
    int m_openedCompany = 0;  // the frame's company when the view opened
    int m_viewLock = 0;
};
