#include "core/db/row.h"

#include "core/text/number.h"

#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Text that is not UTF-8 (pictures, packages) gives one character per byte,
// zero bytes included; UTF-8 text ends at its first zero byte.
QString decodeNonAscii(const char* bytes, qsizetype length, qsizetype from)
{
    const void* zero = std::memchr(bytes + from, 0, size_t(length - from));
    const QByteArrayView text(bytes, zero ? static_cast<const char*>(zero) - bytes : length);
    if (!text.isValidUtf8())
        return QString::fromLatin1(bytes, length);
    // QString::fromUtf8 drops a leading byte order mark; the value keeps it.
    static constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
    if (text.startsWith(kByteOrderMark))
        return QChar(QChar::ByteOrderMark) + QString::fromUtf8(text.sliced(kByteOrderMark.size()));
    return QString::fromUtf8(text);
}

// The high bit of each byte at or above 0x80 and of each zero byte, in eight
// bytes read first-to-lowest. A zero byte borrows into the bytes after it too,
// but those are past the text anyway.
quint64 nonAsciiOrZero(quint64 word)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    return (word | (word - kOnes)) & kHighBits;
}

quint64 loadWord(const char* bytes) { return qFromLittleEndian<quint64>(bytes); }

// True when the `length` bytes (at least one) are ASCII without a zero byte, checked eight bytes at a time.
// `bytes` may be read 8 bytes far (see kPadding).
bool plainAscii(const char* bytes, qsizetype length)
{
    if (length < 8) {
        // Only the value's own bytes count, the low ones of the word.
        const quint64 inValue = (quint64(1) << (8 * length)) - 1;
        return !(nonAsciiOrZero(loadWord(bytes)) & inValue);
    }
    bool plain = !nonAsciiOrZero(loadWord(bytes + length - 8));
    for (qsizetype i = 0; plain && i + 8 < length; i += 8)
        plain = !nonAsciiOrZero(loadWord(bytes + i));
    return plain;
}

// A value's text. Most values are plain ASCII: they are widened directly.
QString decodeText(const char* bytes, qsizetype length)
{
    if (length <= 0)
        return QString::fromLatin1(bytes, 0);
    if (plainAscii(bytes, length))
        return QString::fromLatin1(bytes, length);
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0)
            return QString::fromLatin1(bytes, i);
        if (byte >= 0x80)
            return decodeNonAscii(bytes, length, i);
    }
    return QString::fromLatin1(bytes, length);
}

// Each value is one 32-bit cell: where its bytes end in the row, with the top
// bit for NULL. A row never reaches 2 GB (the server's packets stop at 1 GB).
constexpr quint32 kNullBit = 0x80000000u;
constexpr qsizetype kMaxRowBytes = 0x7FFFFFFF;
// Blocks of a large result hold about this many bytes each.
constexpr qsizetype kBlockBytes = 64 * 1024;
// Bytes after a block's rows, so that the 8 bytes from any value's start can be read.
constexpr qsizetype kPadding = 8;

constexpr qsizetype alignedToCell(qsizetype size) { return (size + 3) & ~qsizetype(3); }

}  // namespace

// One row inside a block: the count, one cell per value, then the non-NULL
// values' bytes one after another.
struct CRow::Record {
    int count;

    const quint32* ends() const { return reinterpret_cast<const quint32*>(this + 1); }
    quint32* ends() { return reinterpret_cast<quint32*>(this + 1); }
    const char* bytes() const { return reinterpret_cast<const char*>(ends() + count); }
    char* bytes() { return reinterpret_cast<char*>(ends() + count); }

    bool isNull(int index) const { return ends()[index] & kNullBit; }
    quint32 begin(int index) const { return index ? ends()[index - 1] & ~kNullBit : 0; }
    quint32 end(int index) const { return ends()[index] & ~kNullBit; }
    quint32 length(int index) const { return end(index) - begin(index); }

    static qsizetype sizeFor(int count, qsizetype byteCount)
    {
        return alignedToCell(qsizetype(sizeof(Record)) + qsizetype(sizeof(quint32)) * count + byteCount);
    }
};

// The header of a block; its rows follow it.
struct CRow::Block : QSharedData {
    CColumnList columns;
    qsizetype capacity = 0;
    qsizetype used = 0;
    const Record* last = nullptr;  // the row written last; only after it may another follow

    char* storage() { return reinterpret_cast<char*>(this + 1); }

    static Block* create(qsizetype capacity, const CColumnList& columns)
    {
        static_assert(sizeof(Block) % alignof(Record) == 0 && alignof(Record) == alignof(quint32));
        Block* block = new (::operator new(sizeof(Block) + size_t(capacity + kPadding))) Block;
        block->capacity = capacity;
        block->columns = columns;
        return block;
    }
    static void operator delete(void* memory) { ::operator delete(memory); }
};

CRow::CRow() = default;
CRow::CRow(const CRow& other) = default;
CRow::CRow(CRow&& other) noexcept = default;
CRow& CRow::operator=(const CRow& other) = default;
CRow& CRow::operator=(CRow&& other) noexcept = default;
CRow::~CRow() = default;

CRow::CRow(char** fields, const std::vector<unsigned long>& lengths, const CColumnList& columns)
    : CRow(append(CRow(), fields, lengths.data(), int(lengths.size()), columns, 1))
{
}

CRow CRow::append(const CRow& previous, char** fields, const unsigned long* lengths, int count,
                  const CColumnList& columns, int expectedRows)
{
    if (!fields || count <= 0)
        return CRow();
    // A bound on the row's bytes: a NULL value has none, though its length counts here.
    quint64 bound = 0;
    for (int i = 0; i < count; ++i)
        bound += lengths[i];
    if (bound > quint64(kMaxRowBytes))
        throw std::length_error("a row of 2 GB or more");
    const qsizetype room = Record::sizeFor(count, qsizetype(bound));

    Block* block = previous.m_block.data();
    if (!block || block->last != previous.m_record || block->capacity - block->used < room
        || !block->columns.SharesList(columns)) {
        const qsizetype wanted = std::min(room * qsizetype(std::max(expectedRows, 1)), std::max(room, kBlockBytes));
        block = Block::create(std::max(wanted, room), columns);
    }
    auto* record = reinterpret_cast<Record*>(block->storage() + block->used);
    record->count = count;
    quint32* ends = record->ends();
    char* out = record->bytes();
    quint32 end = 0;
    for (int i = 0; i < count; ++i) {
        if (const char* field = fields[i]) {
            std::memcpy(out + end, field, lengths[i]);
            end += quint32(lengths[i]);
            ends[i] = end;
        } else {
            ends[i] = end | kNullBit;
        }
    }
    block->used += Record::sizeFor(count, end);
    block->last = record;
    return CRow(block, record);
}

CRow::CRow(Block* block, const Record* record) : m_block(block), m_record(record) {}

bool CRow::IsEmpty() const { return !m_record; }

int CRow::GetCount() const { return m_record ? m_record->count : 0; }

CValue CRow::operator()(int index) const
{
    if (!m_record || index >= m_record->count)
        return CValue();
    if (index < 0)
        throw std::invalid_argument("negative column index");
    if (m_record->isNull(index))
        return CValue();
    const quint32 begin = m_record->begin(index);
    return CValue(decodeText(m_record->bytes() + begin, qsizetype(m_record->end(index) - begin)));
}

CValue CRow::operator()(const QString& name) const
{
    if (!m_record)
        return CValue();
    const int index = m_block->columns(name);
    return index < 0 ? CValue() : (*this)(index);
}

CValue CRow::operator()(const char* name) const
{
    // An ASCII name, as every name the program spells is, is looked up as it is, without making a string of it.
    const QByteArrayView bytes(name);
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return (*this)(QLatin1StringView(bytes));
    return (*this)(QString::fromUtf8(bytes));
}

CValue CRow::operator()(QLatin1StringView name) const
{
    if (!m_record)
        return CValue();
    const int index = m_block->columns(name);
    return index < 0 ? CValue() : (*this)(index);
}

bool CRow::IsNull(int index) const
{
    if (index < 0 || index >= GetCount())
        return true;
    return m_record->isNull(index);
}

unsigned long CRow::GetLength(int index) const
{
    if (index < 0)
        throw std::invalid_argument("negative column index");
    if (index >= GetCount())
        return 0;
    return m_record->length(index);
}

unsigned long CRow::GetLength(const QString& name) const
{
    if (!m_record)
        return 0;
    const int index = m_block->columns(name);
    return index < 0 ? 0 : GetLength(index);
}

QByteArray CRow::GetMBS(int index) const
{
    if (index < 0)
        throw std::invalid_argument("negative column index");
    if (index >= GetCount() || m_record->isNull(index))
        return QByteArray();
    return QByteArray(m_record->bytes() + m_record->begin(index), qsizetype(m_record->length(index)));
}

QByteArray CRow::GetMBS(const QString& name) const
{
    if (!m_record)
        return QByteArray();
    const int index = m_block->columns(name);
    return index < 0 ? QByteArray() : GetMBS(index);
}

QByteArrayView CRow::GetBytes(int index) const
{
    // Found as operator() finds the value.
    if (!m_record || index >= m_record->count)
        return QByteArrayView();
    if (index < 0)
        throw std::invalid_argument("negative column index");
    if (m_record->isNull(index))
        return QByteArrayView();
    return QByteArrayView(m_record->bytes() + m_record->begin(index), qsizetype(m_record->length(index)));
}

// The numbers' readings stop at the first character that is not a blank, sign, digit, point or exponent, all
// ASCII: the text the value makes (bytes up to a zero byte, read as UTF-8 or Latin-1) has the same ones first.
int CRow::GetInt(int index) const { return CNumber::parseInt(GetBytes(index)); }

double CRow::GetDouble(int index) const { return CNumber::parseDouble(GetBytes(index)); }

namespace {

// A hash of a value's bytes, eight at a time, well mixed in its top bits; `bytes` may be read 8 bytes far (see
// kPadding).
quint64 bytesHash(const char* bytes, qsizetype length)
{
    constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
    quint64 hash = quint64(length);
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        hash = (hash ^ loadWord(bytes + i)) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (i < length) {
        hash = (hash ^ (loadWord(bytes + i) & ((quint64(1) << (8 * (length - i))) - 1))) * kMultiplier;
        hash ^= hash >> 29;
    }
    return hash * kMultiplier;
}

// Whether `text` is the plain ASCII `bytes` widened.
bool sameText(const QString& text, const char* bytes, qsizetype length)
{
    if (text.size() != length)
        return false;
    const QChar* characters = text.constData();
    for (qsizetype i = 0; i < length; ++i)
        if (characters[i].unicode() != char16_t(bytes[i]))
            return false;
    return true;
}

}  // namespace

QString CSharedTexts::operator()(const CRow& row, int index)
{
    // Found as (*row)(index) finds it.
    const CRow::Record* record = row.m_record;
    if (!record || index >= record->count)
        return QString();
    if (index < 0)
        throw std::invalid_argument("negative column index");
    if (record->isNull(index))
        return QString();
    const char* bytes = record->bytes() + record->begin(index);
    const qsizetype length = qsizetype(record->length(index));
    // Empty text and text that is not plain ASCII are made as the row makes them.
    if (length == 0 || !plainAscii(bytes, length))
        return decodeText(bytes, length);
    if (m_slots.empty())
        m_slots.resize(kSlots);
    QString& text = m_slots[size_t(bytesHash(bytes, length) >> (64 - kSlotBits))];
    if (!sameText(text, bytes, length))
        text = QString::fromLatin1(bytes, length);
    return text;
}

QString CRow::GetBinary(int index) const
{
    const QByteArray bytes = GetMBS(index);
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

const CColumnList& CRow::GetColumns() const
{
    static const CColumnList none;
    return m_block ? m_block->columns : none;
}
