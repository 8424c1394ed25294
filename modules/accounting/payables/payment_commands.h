#pragma once
// The payment page's commands around its save: the checks and questions of
// a save before its one transaction (PaymentSave), Save and New, Save and
// Close, New, Open, the two prints, Copy to new payment, Recreate, Delete and
// the question before the page closes. Every question comes before anything
// is written; a save or delete that fails is told and leaves the page as it
// was. The page's state lives on the page; these work on it.

#include "modules/accounting/payables/payment_save.h"
#include "platform/prompt_service.h"

#include <QString>

class CPayment;
class DBPERM;

namespace accounting {

class PaymentCommands {
public:
    explicit PaymentCommands(CPayment& page);

    // CPayment::SavePayment: the checks and questions, then the one transaction.
    bool save(bool interactive);
    void saveAndNew();
    void saveAndClose();
    // The page's commands by id (New, Open, Save, Print and its two entries,
    // Delete); false for one it does not take.
    bool run(int id);
    void OnNewPayment();
    void openPayment();
    void printMenu();
    void printCheque();
    void printPayment();
    // True once the page holds the unsaved copy of the payment it saved.
    bool OnCopyToNewPayment();
    void recreate();
    void OnDeletePayment();
    // Offers to save a page whose payment changed since it was loaded, saved
    // or cleared: false when the user cancels or the save failed.
    bool mayClose();
    void cancelPage();
    // The print entries the page gives the main window's Print command.
    void RegisterPrintCommands();
    // What the page holds that a save would write, to tell a change.
    QString state() const;

    static constexpr int kNewPayment = 57600;
    static constexpr int kOpenPayment = 57601;
    static constexpr int kSavePayment = 57603;
    static constexpr int kPrintMenu = 57607;
    static constexpr int kDeletePayment = 32783;
    static constexpr int kPrintCheque = 32785;
    static constexpr int kPrintPayment = 32786;
    // What the page asks the frame to show while the list pane is its.
    static constexpr int kContextCategory = 35002;

private:
    // Saves first when the user agrees, then has the reports module print
    // the cheque (marked printed once its print started; one that did not
    // start is told and stays unprinted) or the payment's summary; nothing is
    // saved or marked when the module cannot be reached.
    bool printAfterSave(bool cheque);
    // The page read into `entry` after its checks and questions; false when
    // one of them stopped the save.
    bool readEntry(bool interactive, PaymentEntry& entry);
    void tell(const QString& text);
    int ask(const QString& text, const QString& caption, ht::PromptButtons buttons = ht::PromptButtons::YesNo,
            ht::PromptIcon icon = ht::PromptIcon::None, int defaultAnswer = ht::IDNO);

    CPayment& m_page;
    DBPERM& m_db;
};

}  // namespace accounting
