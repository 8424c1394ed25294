#include "core/db/row.h"

#include <QStringDecoder>
#include <cstring>
#include <stdexcept>

namespace {

// A value's text: its bytes up to the first zero byte as UTF-8; bytes that are
// not UTF-8 (pictures, packages) give one character per byte, zero bytes included.
QString decodeText(const char* bytes, qsizetype length)
{
    const void* zero = std::memchr(bytes, 0, size_t(length));
    const qsizetype textLength = zero ? static_cast<const char*>(zero) - bytes : length;
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes, textLength));
    if (decoder.hasError())
        return QString::fromLatin1(bytes, length);
    return text;
}

// One column of a row in 32 bits: the length as the connector reported it and
// the NULL flag. A value never reaches 2 GB (the server's packets stop at 1 GB).
constexpr quint32 kNullBit = 0x80000000u;
constexpr unsigned long kMaxLength = 0x7FFFFFFFu;

}  // namespace

// A whole row in one allocation, as results run to many thousands of rows:
// this header, one 32-bit cell per column, then the non-NULL values' bytes
// one after another. Kept small: every byte here is paid once per row.
struct CRow::Data : QSharedData {
    int count = 0;
    CColumnList columns;

    const quint32* cells() const { return reinterpret_cast<const quint32*>(this + 1); }
    quint32* cells() { return reinterpret_cast<quint32*>(this + 1); }
    const char* bytes() const { return reinterpret_cast<const char*>(cells() + count); }
    char* bytes() { return reinterpret_cast<char*>(cells() + count); }

    bool isNull(int index) const { return cells()[index] & kNullBit; }
    unsigned long length(int index) const { return cells()[index] & ~kNullBit; }
    // Where a non-NULL value's bytes begin.
    const char* value(int index) const
    {
        qsizetype offset = 0;
        for (int i = 0; i < index; ++i)
            if (!isNull(i))
                offset += qsizetype(length(i));
        return bytes() + offset;
    }

    static Data* create(int count, qsizetype byteCount)
    {
        static_assert(sizeof(Data) % alignof(quint32) == 0);
        void* memory = ::operator new(sizeof(Data) + sizeof(quint32) * size_t(count) + size_t(byteCount));
        Data* data = new (memory) Data;
        data->count = count;
        return data;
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
{
    if (!fields)
        return;
    const int count = int(lengths.size());
    qsizetype total = 0;
    for (int i = 0; i < count; ++i) {
        if (lengths[size_t(i)] > kMaxLength)
            throw std::length_error("a value of 2 GB or more");
        if (fields[i])
            total += qsizetype(lengths[size_t(i)]);
    }

    Data* data = Data::create(count, total);
    d.reset(data);
    data->columns = columns;
    quint32* cells = data->cells();
    char* out = data->bytes();
    for (int i = 0; i < count; ++i) {
        const unsigned long length = lengths[size_t(i)];
        if (!fields[i]) {
            cells[i] = quint32(length) | kNullBit;
            continue;
        }
        cells[i] = quint32(length);
        if (length) {
            std::memcpy(out, fields[i], length);
            out += length;
        }
    }
}

bool CRow::IsEmpty() const { return !d || d->count == 0; }

int CRow::GetCount() const { return d ? d->count : 0; }

CValue CRow::operator()(int index) const
{
    if (IsEmpty() || index >= GetCount())
        return CValue();
    if (index < 0)
        throw std::invalid_argument("negative column index");
    if (d->isNull(index))
        return CValue();
    return CValue(decodeText(d->value(index), qsizetype(d->length(index))));
}

CValue CRow::operator()(const QString& name) const
{
    if (IsEmpty())
        return CValue();
    const int index = d->columns(name);
    return index < 0 ? CValue() : (*this)(index);
}

bool CRow::IsNull(int index) const
{
    if (index < 0 || index >= GetCount())
        return true;
    return d->isNull(index);
}

unsigned long CRow::GetLength(int index) const
{
    if (index < 0)
        throw std::invalid_argument("negative column index");
    if (index >= GetCount())
        return 0;
    return d->length(index);
}

unsigned long CRow::GetLength(const QString& name) const
{
    if (IsEmpty())
        return 0;
    const int index = d->columns(name);
    return index < 0 ? 0 : GetLength(index);
}

QByteArray CRow::GetMBS(int index) const
{
    if (index < 0)
        throw std::invalid_argument("negative column index");
    if (index >= GetCount())
        return QByteArray();
    if (d->isNull(index))
        return QByteArray();
    return QByteArray(d->value(index), qsizetype(d->length(index)));
}

QByteArray CRow::GetMBS(const QString& name) const
{
    if (IsEmpty())
        return QByteArray();
    const int index = d->columns(name);
    return index < 0 ? QByteArray() : GetMBS(index);
}

QString CRow::GetBinary(int index) const
{
    const QByteArray bytes = GetMBS(index);
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

const CColumnList& CRow::GetColumns() const
{
    static const CColumnList none;
    return d ? d->columns : none;
}
