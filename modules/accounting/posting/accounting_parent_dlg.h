#pragma once
// The base of every posting page of the module: company, property, unit,
// date, posting month and entry number; the commands New, Open, Save,
// Delete, Print and Show GL Entries; and the checks an entry passes before it
// is posted (a missing property, the typed month, the page's own lines, the
// accounting period and year with the user's rights). A page supplies its
// entry through the virtual operations.
//
// The host shows the page in a view window (the commands reach it through
// OnCommand, the closing question through queryClose) or in the sheet of the
// module "recurrence"; Save and Close and Cancel end the one or the other.

#include "core/accounting/company.h"
#include "core/property/recurrence_exports.h"
#include "core/records/sql_fragment.h"
#include "modules/accounting/posting/stored_removal.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"
#include "platform/view_interface.h"

#include <QFont>
#include <QWidget>

#include <map>
#include <vector>

class APT;
class BUILDING;
class CGLPopupDlg;
class CGenJournalGrid;
class CParsedEdit;
class DBPERM;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
struct EXPENSEENTRY;
template <class T>
class CDBCBox;
class QHBoxLayout;
namespace ht {
class DateEdit;
}

class CAccountingParentDlg : public QWidget, public ht::ViewInterface, public ht::recurrence::RecurrencePage {
    Q_OBJECT

public:
    // The commands every page takes.
    static constexpr int kNewItem = 57600;
    static constexpr int kOpenItem = 57601;
    static constexpr int kSaveItem = 57603;
    static constexpr int kPrintItem = 57607;
    static constexpr int kDeleteItem = 32783;
    static constexpr int kShowGL = 32787;
    // What the page asks the frame to show while the list pane is its.
    static constexpr int kContextCategory = 35002;

    CAccountingParentDlg(DBPERM* db, QWidget* parent, int initialProperty, int initialUnit);
    ~CAccountingParentDlg() override;

    // Fills the page once; false when it closed itself (no company).
    virtual bool OnInitDialog();
    bool initialised() const { return m_initialised; }

    // The host's view.
    bool OnCommand(int id) override;
    bool isCommandEnabled(int id) const override;
    // 1 while the page still holds an entry the user did not leave.
    int queryClose() override;
    int FillList(QTreeWidget* list) override;

    // The recurrence sheet's page.
    QWidget* pageWidget() override { return this; }
    bool loadPage(ht::recurrence::RecurrenceSheet* sheet) override;
    bool recurs() const override { return false; }
    void applyLater() override {}
    bool applyPage() override { return true; }
    void completePage() override {}
    bool mayClose() override;

    // The page's entry operations.
    virtual bool LoadItem(int id);
    // LoadItem, after which the page holds the entry as stored: closing or
    // leaving it asks to save only once the user changed something.
    bool openEntry(int id);
    virtual void OnUnitChange() = 0;
    virtual void OnSaveAndNew();
    virtual void OnNewEntry();
    virtual void OnFileOpen();
    virtual void OpenExistingItem();
    virtual void OnDeleteEntry();
    virtual void PrepareNextEntry();
    virtual int GetItemCompany() = 0;
    // The company of the stored entry m_itemId in `table`; the user's current
    // company for a new entry or one no longer stored.
    int storedItemCompany(const ht::SqlFragment& table);
    virtual void ReloadLists() = 0;
    virtual bool DeleteItem() = 0;
    virtual bool IsEmpty() = 0;
    virtual void InitControls() {}
    virtual int GetDocumentKind() { return m_documentKind; }
    // The entry date changed.
    virtual void SetPostingPeriodFromDate();
    virtual void SetCompany(int id);
    virtual void OnPrintEntry() = 0;
    // The checks every entry passes before it is posted; sets m_postingDate.
    virtual bool ValidateEntry();
    // Posts the entry: a page first runs the base's, which validates, then
    // writes its entry.
    virtual bool SaveEntry() { return ValidateEntry(); }
    virtual bool CheckLines() = 0;
    virtual std::vector<EXPENSEENTRY> GetGLLines();
    // "General Ledger Posting": the page hands the popup what it may show
    // beside the lines (its amounts per key) and, after OK only, takes back
    // what the user typed there.
    virtual void BeforeGLPosting(CGLPopupDlg&) {}
    virtual void AfterGLPosting(CGLPopupDlg&) {}
    virtual void ShowGLPosting();
    // The company chosen in the company box: the page takes it and reloads its lists.
    virtual void OnCompanyChange();
    // The company chosen in the company box, when the page then starts a new
    // entry: asks first, as the entry shown is lost; No puts the page's
    // company back, and nothing more happens.
    void changeCompanyToNewEntry();
    virtual void OnSaveAndClose();
    virtual void OnCancelEntry();
    // Escape: nothing here, and never a close of the page or the window
    // around it; a page may clear its entry.
    virtual void OnCancel() {}

    // False, after telling the user, when the date may not be posted.
    bool CheckPostingDate(const COleDateTime& date);
    void LoadCompanyLists();
    void FillUnitList();
    void UpdateEntryNumberEdit();

    int itemId() const { return m_itemId; }
    void setItemId(int id) { m_itemId = id; }
    int companyId() const;
    const COleDateTime& postingDate() const { return m_postingDate; }

    // The controls, for the pages, the tests and the screenshots.
    QLabel* companyLabel = nullptr;
    CDBCBox<COMPANY>* m_companyCombo = nullptr;  // on the pages that let the user change the company
    CDBCBox<BUILDING>* m_propertyCombo = nullptr;
    CDBCBox<APT>* m_unitCombo = nullptr;
    ht::DateEdit* m_dateCtrl = nullptr;
    QLabel* periodLabel = nullptr;
    CParsedEdit* m_periodEdit = nullptr;
    QLineEdit* m_entryNumberEdit = nullptr;
    QLabel* entryNumberLabel = nullptr;  // each page names its number
    QCheckBox* m_advanceCheck = nullptr;
    QPushButton* saveNewButton = nullptr;
    QPushButton* saveCloseButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A page whose user may change its company shows the company box in
    // place of the company's name; called by its constructor.
    void addCompanyCombo();
    // The page's own rows go between the header and the buttons.
    QGridLayout* body() const { return m_body; }
    bool optionSet(const char* key) const;
    // A box owned by the page: told, or asked with its answer returned.
    void tell(const QString& text);
    int ask(const QString& text, const QString& caption, ht::PromptButtons buttons, ht::PromptIcon icon,
            int defaultAnswer = 0);
    // A page prints only what is stored: asks to save first, and saves. False
    // when the user declines or the save is refused.
    bool savedForPrint();
    // SaveEntry for a save after which the page keeps showing the entry
    // (a print, say): what it shows now is the entry as stored.
    bool savedKeepingEntry();
    // The page's DeleteItem for the stored entry's removal: true when the
    // entry is stored no more, also when another user deleted it first;
    // a failure is told with `failure`.
    bool deletedOrGone(accounting::RemovalOutcome outcome, const QString& failure);
    // Every journal line with an amount has a valid account; else told, the
    // first such line focused, and false.
    bool journalAccountsValid(CGenJournalGrid& grid);
    // `text` as the label of `field` at (row, column) of `into`, the field
    // named `name` beside it; the label.
    QLabel* addLabelled(QGridLayout* into, int row, int column, const QString& text, QWidget* field,
                        const char* name);
    // The date of the entry at midnight.
    COleDateTime entryDate() const;
    void setEntryDate(const COleDateTime& date);
    // The Recur box of a page that makes templates was clicked: the sheet
    // is told; a template's number is typed and its month follows its date.
    void recurClicked(bool on);
    // The sheet's OK or Cancel, else the view window closes.
    void endPage(ht::recurrence::RecurrenceSheet::Button button);
    ht::recurrence::RecurrenceSheet* sheet() const { return m_sheet; }

    DBPERM* m_db;
    // Heavy 13-point Arial for the labels a page emphasises (the journal's balance), made when the page opens.
    QFont m_font;
    int m_itemId = 0;
    int m_initialPropertyId;
    int m_initialUnitId;
    std::map<QString, QString> m_options;
    int m_documentKind = 0;
    COleDateTime m_postingDate;
    bool m_periodUserSet = false;
    bool m_warnNoProperty = true;
    QString m_noneText = QStringLiteral("[None]");
    COMPANY m_company;

private:
    // OnInitDialog, once, from the sheet or the view that shows the page.
    bool initialisePage();
    void onPeriodEdited();
    void selectNone(CDBCBox<APT>* box);

    // The entry shown as stored, unchanged by the user since: nothing to save.
    bool unchangedSinceOpened() const;
    // What the page's save writes, as one text: the page's controls and the rule beside it.
    QString entryState() const;

    ht::recurrence::RecurrenceSheet* m_sheet = nullptr;
    QString m_openedState;  // what the page showed when it last opened a stored entry
    QHBoxLayout* m_companyRow = nullptr;
    QGridLayout* m_body = nullptr;
    bool m_initialised = false;
    bool m_initQueued = false;
    bool m_closed = false;
    bool m_settingPeriod = false;
};
