#pragma once
// The property editor's third page: the manager named on legal forms and
// letters, with the signer's signature picture; its values can become the
// office's manager defaults.

#include "modules/Castova/address_country.h"

#include <QByteArray>
#include <QWidget>

class BUILDING;
class CCountryList;
class CFormHyperlink;
class CParsedEdit;
class CProvince;
class CResizePicture;
class DBPERM;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CNewBuilding3 : public QWidget {
    Q_OBJECT

public:
    explicit CNewBuilding3(QWidget* parent = nullptr);

    // `record` carries its stored signature (GetSignature was run).
    void load(const BUILDING& record);
    void clear();
    // Writes the signature only when one was chosen or cleared since the
    // load, so a stored picture is kept as it is.
    bool SaveToBuilding(BUILDING& record) const;
    // After a committed save, the signature shown is the stored one.
    void saved() { m_signatureChanged = false; }

    // Reads a picture file; a file that is no picture is refused with a
    // message and the signature stays. The picture is kept as JPEG.
    bool LoadSignatureFile(const QString& path);
    void ClearSignature();
    // The stored signature's picture, shown as it stands; not a change of the page.
    void SetSignatureBytes(const QByteArray& bytes);
    // Asks, then stores the manager defaults and copies them into every
    // property that uses them, in one transaction.
    void SetAsDefault();
    void applyUseDefaults();

    // The province chosen, or the one the page was given.
    int province() const;
    // Leaving the page keeps its chosen province.
    void OnKillActive();
    QByteArray signatureBytes() const { return m_signature; }
    bool signaturePresent() const { return m_signaturePresent; }

    DBPERM* m_pDB = nullptr;  // not owned

    QLineEdit* companyEdit = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLineEdit* signerEdit = nullptr;
    CParsedEdit* phoneEdit = nullptr;
    QLineEdit* streetEdit = nullptr;
    QLineEdit* cityEdit = nullptr;
    CParsedEdit* postalEdit = nullptr;
    CProvince* provinceList = nullptr;
    CCountryList* countryList = nullptr;
    QLabel* provinceLabel = nullptr;
    QLabel* postalLabel = nullptr;
    CParsedEdit* faxEdit = nullptr;
    QLineEdit* emailEdit = nullptr;
    QCheckBox* agentCheck = nullptr;
    QCheckBox* useDefaultsCheck = nullptr;
    CResizePicture* picture = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* setDefaultButton = nullptr;
    CFormHyperlink* addressLink = nullptr;
    CFormHyperlink* defaultsLink = nullptr;

private:
    void chooseSignature();
    void showSignature();
    void selectCountry(int country, int province);
    void countryChanged();
    AddressCountryBoxes addressBoxes() const
    {
        return {countryList, provinceList, provinceLabel, postalLabel, postalEdit};
    }

    QByteArray m_signature;  // as stored: JPEG once chosen here
    bool m_signaturePresent = false;
    bool m_signatureChanged = false;
    int m_province = 1;
};
