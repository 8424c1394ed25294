#pragma once
// One row of Notes, the free-text documents of the whole system (notes,
// incidents, letters, forms sent, attachments, pictures), attached to a record
// by a table id (what kind of record and which list) and the record's id,
// with the page layout the notes editor keeps beside it and the note's own
// attachments (table id 10006, record id the note's ID).
//
// Bodies are bytes. Below table id 5000 the server stores them compressed
// (COMPRESS, read back with UNCOMPRESS); from 5000 on as they are.

#include "core/records/sql_fragment.h"

#include <QByteArray>
#include <QString>
#include <vector>

class DBPERM;

struct NoteFormsColumns {
    QString property;
    QString unit;
    QString lastName;
    double balance = 0.0;
};

struct NotePageLayout {
    NotePageLayout();

    QString header;
    QString footer;
    float left = 0.5f;
    float top = 0.5f;
    float right = 0.5f;
    float bottom = 0.5f;
    int orientation = 1;
    QString paperSize;
    QString paperSource;
    int unitOfMeasure = 0;  // 0 metric, 1 U.S.; the user's locale's by default
};

class NOTESINFO {
public:
    // The attachments' table id; their record id is the note's ID.
    static constexpr int kAttachmentTable = 10006;
    // From this table id on, bodies are stored uncompressed.
    static constexpr int kUncompressedFrom = 5000;

    NOTESINFO() = default;
    // An owner may hand out notes of a type of its own (what it needs back rides along).
    virtual ~NOTESINFO() = default;
    NOTESINFO(const NOTESINFO& other) { Copy(other); }
    NOTESINFO& operator=(const NOTESINFO& other)
    {
        Copy(other);
        return *this;
    }
    virtual void Copy(const NOTESINFO& other);

    // The statement that stores this note: an INSERT with `recordId` and
    // `tableId` when the note has no ID yet, else an UPDATE of its own row
    // (which never moves it to another record or table id). `tableId` decides
    // compression in both.
    ht::SqlFragment GetWriteString(int recordId, int tableId) const;

    // Stores the changed notes of one list (their bodies loaded) and their
    // changed attachments, and deletes the notes marked for deletion
    // (dataLength 0, changed 1) with their attachments. A note whose statement
    // failed stays changed, keeps its ID and has its attachments left
    // unwritten; the others are still stored. True when every statement
    // succeeded. Inside a transaction the notes take their new IDs and cleared
    // marks only when it commits (the list must stay in place until then): a
    // transaction that fails leaves every note to be written again.
    static bool WriteNoteData(std::vector<NOTESINFO>* notes, int recordId, int tableId, DBPERM* db);

    QString date;  // LastChange as shown
    QString Description;
    QByteArray data;     // the body
    int dataLength = 0;  // bytes of `data` to store; -1 the body is not loaded
    int ID = 0;          // 0: not stored yet
    int changed = 0;     // 1: must be written
    int TableID = 0;
    NoteFormsColumns NoteTriple;  // forms lists: property, unit, last name, balance
    std::vector<NOTESINFO> attachments;
    int reserved = 0;
    // Index of the note in its list when it was added (the notes list also
    // gives the row a note is opened from, and -1 to a new one).
    int position = 0;
    NotePageLayout NoteHeader;
    int reserved2 = 0;

private:
    // Writes this note: its ID (new or kept), taken on when the transaction
    // commits; 0, and the note as it was, when the statement failed.
    int store(int recordId, int tableId, DBPERM* db);
};
