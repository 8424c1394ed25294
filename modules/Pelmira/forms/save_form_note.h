#pragma once
// The note that records a form sent to a tenant, and with it, when asked, the
// filled form itself: a zip archive of the FDF (named by the archive's
// comment), the signature stamp and the blank form, or in place of the blank
// form "options.txt" naming it by hash in the shared form cache.

#include <QString>

class DBPERM;
class QWidget;

namespace pelmira {

// Bits of the flags the legal forms dialog and the callers of LegalForm pass.
inline constexpr int kKeepFormFiles = 1;  // the archive goes with the note
inline constexpr int kPendingForms = 2;   // among the pending forms, not in the tenant file
inline constexpr int kTenantFileNotes = 5000;
inline constexpr int kPendingFormNotes = 5001;

// Writes the note "Form <name> sent." (" (saved)" behind it with the archive)
// for the tenancy whose id `record` gives. With bit 0 of the flags the
// archive goes with it: the stamp (none when `stampPath` is empty), the FDF
// (the archive's comment names it, `fdfName`), and the blank form or, with the
// shared form cache, "options.txt" naming it by `formHash`, the server's SHA-1.
// Returns the note's id when the archive went with it, else 0: also when the
// note could not be written or a file of the form could not be kept, each of
// which the user is told.
int SaveFormNote(DBPERM* session, int flags, const QString& record, const QString& formName, const QString& stampPath,
                 const QString& fdfPath, const QString& formHash, const QString& formPdfPath, const QString& fdfName,
                 QWidget* parent = nullptr);

}  // namespace pelmira
