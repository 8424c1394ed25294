#pragma once
// "Late Payment Notices": the current tenants whose balance is at least a
// given amount, in one property or in all; for the ticked ones the
// province's late-payment form of the legal-forms module, a letter from a
// note template of the notes module, or both. Letters may go by e-mail
// instead of being printed. "&Print Notices" prints in one pass; "P&review"
// opens the notices one tenant at a time, the advance link moving on, and
// files the run's letters as one print batch at its end. The view answers the
// letters' merge request for the tenant whose letter is being made.

#include "controls/db_cbox.h"
#include "controls/documents/merge_data_source.h"
#include "core/modules/module_call.h"
#include "core/pdf/pelmira_exports.h"
#include "core/people/notes_exports.h"
#include "core/property/building.h"
#include "platform/view_interface.h"

#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class CParsedEdit;
class CWndHyperlink;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
struct ViewClass;

class CNotPaid : public QWidget, public ht::ViewInterface, public ht::MergeDataSource {
    Q_OBJECT

public:
    enum Column { kUnitColumn, kLastNameColumn, kBalanceColumn };
    enum Send { kSendForm, kSendLetter, kSendBoth };

    static const ViewClass kViewClass;

    explicit CNotPaid(DBPERM* session = nullptr, int property = 0, QWidget* parent = nullptr);
    ~CNotPaid() override;

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    int viewLock() const override { return m_viewLock ? 1 : 0; }
    // The merge request of the letter being made: FillMergeFields.
    int OnGetData(ht::FieldMap& fields, QMenu* menu) override;
    // The merge values of the tenant at the run position; 0 when it is not found.
    int FillMergeFields(ht::FieldMap& fields);

    // The list again, for the property and threshold shown (the reload timer's work).
    void OnTimer();
    void OnSendChanged();
    void OnLogTarget();
    void OnChangeLetter();
    // 0 changes nothing; -1 shows "None Selected"; any other id becomes the letter.
    void SetLetterTemplate(int noteId);
    void selectRows(bool ticked);
    void OnPrint();
    void OnPreview();
    // Makes the notice at the run position (the advance link's action).
    void NextForm();

    int tenantAt(int row) const;
    bool isTicked(int row) const;
    int letterTemplate() const { return m_nLetter; }
    // The run's letters and e-mail addresses so far.
    const std::vector<int>& runLetters() const { return m_runLetters; }

    DBPERM* m_pDB = nullptr;
    int m_nCurrentProperty = 0;  // -1 all properties

    CDBCBox<BUILDING>* propertyBox;
    CParsedEdit* thresholdEdit;
    QTreeWidget* tenantList;
    QCheckBox* logBox;
    QLabel* helpText;
    CParsedEdit* copiesEdit;
    QComboBox* logTargetBox;
    QComboBox* sendBox;
    QLineEdit* letterEdit;
    QPushButton* changeButton;
    CWndHyperlink* selectAllLink;
    CWndHyperlink* selectNoneLink;
    CWndHyperlink* advanceLink;
    QCheckBox* emailBox;
    QPushButton* previewButton;
    QPushButton* printButton;
    QPushButton* closeButton;
    QTimer* reloadTimer;

private:
    void restartReload();
    // The modules the run needs, bound before anything is made; false when one is missing (the loader told).
    bool bindRun();
    void releaseRun();
    // The tenant's letter when Send asks for one; its stored id or 0.
    int MakeLetter(int tenant);
    void FinishRun();
    void tellEmails();

    bool m_viewLock = false;
    int m_nLetter = 0;
    std::map<int, QString> m_emails;  // tenant id -> the primary occupant's address
    // The run: the tenants ticked when it started, the one whose notice is being made.
    std::vector<int> m_runTenants;
    int m_runPosition = 0;
    int m_runCount = 0;
    int m_runSend = kSendForm;
    int m_runCopies = 0;
    QString m_runCopiesText;
    int m_runFlags = 0;
    std::vector<int> m_runLetters;
    QStringList m_runEmails;
    std::unique_ptr<ht::BoundExport<LegalFormFn>> m_legalForm;
    std::unique_ptr<ht::BoundExport<PrintNoteFn>> m_printNote;
};
