#pragma once
// The bank-account fields of a person (name, institution, branch, account) are kept
// enciphered under the bank password that the user gives during a run; no key
// is stored. A field is AES-256-GCM under the database's bank key (see
// bank_cipher_key.h) with a fresh nonce, written as "v2:" and hexadecimal text
// so that it stays a plain column value. The tag makes a wrong password or a
// damaged field a refusal instead of garbage.
//
// Also read: the fields of older installations (bank_legacy_field.h) and of
// the first form of this program (a key derived per field), each stored again
// in the current form at its next save. A text in none of these forms (a row
// written in plain) is plain and reads as it stands.
//
// One cipher serves one load or one save:
//
//   const CBankFieldCipher cipher(*session, password);
//   const std::optional<QString> stored = cipher.encipher(QStringLiteral("0012345"));  // nullopt: refused
//   const BankFieldText read = cipher.decipher(*stored);                               // Opened, "0012345"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <thread>

class DBPERM;

namespace ht {
class AesGcmOpener;
class TransactionScope;
}

struct BankFieldText {
    enum class State {
        Empty,    // nothing stored
        Opened,   // our form, read under its password
        Legacy,   // an older form: stored again at the next save
        Plain,    // not enciphered: the stored text as it stands
        Refused,  // enciphered, but not under this password or damaged: nothing to show
    };
    State state = State::Empty;
    QString text;

    bool refused() const { return state == State::Refused; }
};

class CBankFieldCipher {
public:
    // The widest text the bank columns hold.
    static constexpr int kColumnWidth = 255;

    // Reads the database's salt (made at its first use) and the key of
    // `password` (derived once per process). Nothing is enciphered or opened
    // without a password: an empty one is no key.
    CBankFieldCipher(DBPERM& session, const QString& password);

    // A password and the key under it.
    bool ready() const { return !m_key.isEmpty(); }

    // The stored form of `text`: empty for an empty text; nullopt, nothing to
    // store, when there is no key or the stored form would be wider than `width`.
    std::optional<QString> encipher(const QString& text, int width = kColumnWidth) const;

    // On another thread than the one that made the cipher, each field sets the
    // key up for itself: many fields there go through a BankFieldReader.
    BankFieldText decipher(const QString& stored) const;

    // Whether the key is still the database's: reads the stored digest of the
    // bank password in `scope`, locked as a change of the password locks it,
    // so that no change comes between this check and the write after it in
    // the same transaction. False when another client changed the password
    // since this cipher was made (what it sealed would never open again), or
    // the read failed. A cipher that lives while the user works checks before
    // every write.
    bool keyIsCurrent(ht::TransactionScope& scope) const;

    // The width of the stored form of `text` (0 for an empty text).
    static int storedWidth(const QString& text);

private:
    friend class BankFieldReader;
    // `opener`: the key as set up for the calling thread; null for this cipher's own on the thread that made it,
    // or one set up for the field on another.
    BankFieldText decipherWith(const ht::AesGcmOpener* opener, const QString& stored) const;

    QString m_password;
    QByteArray m_key;
    // The key set up once for the fields this cipher opens on the thread that made it; other threads (a password
    // change shares its fields out over the cores) set it up for each field.
    std::shared_ptr<const ht::AesGcmOpener> m_opener;
    std::thread::id m_openerThread;
};

// Opens fields on the thread that made it, the key set up once for them: a
// load or a password change that shares its fields out over threads gives
// each thread a reader of its own. Reads as its cipher does, field by field,
// and lives no longer than it.
//
//   ht::shareOutOverCores(rows.size(), 256, [&](size_t first, size_t end) {
//       const BankFieldReader reader(cipher);
//       for (size_t r = first; r < end; ++r)
//           names[r] = reader.decipher(rows[r].name).text;
//   });
class BankFieldReader {
public:
    explicit BankFieldReader(const CBankFieldCipher& cipher);
    ~BankFieldReader();
    BankFieldReader(const BankFieldReader&) = delete;
    BankFieldReader& operator=(const BankFieldReader&) = delete;

    BankFieldText decipher(const QString& stored) const;

private:
    const CBankFieldCipher& m_cipher;
    std::unique_ptr<const ht::AesGcmOpener> m_opener;
};

// SHA-1 of the bank password's UTF-8 bytes, 40 upper-case hexadecimal digits:
// all the database keeps of it (the options row "bank_hash").
QString BankPasswordDigest(const QString& password);
// Whether `password` is the one whose digest is `storedHash` (of either case),
// or whose digest older installations kept (over its Windows-1252 bytes, for a
// password that code page holds whole and whose bytes there are no UTF-8 text).
bool bankPasswordMatches(const QString& password, const QString& storedHash);

// What the user is told when a stored bank field does not open.
QString bankFieldRefusedText();
// ... and when a bank field is too long to be stored.
QString bankFieldTooLongText();
// ... and when a write was refused because another client changed the bank password meanwhile.
QString bankKeyChangedText();
