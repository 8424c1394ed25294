#pragma once
// A letter's merge fields taken as they stand before a run writes the row they
// come from, and answered in place of fresh ones until released: the letter,
// printed once the write stands, tells the figures the write changes (the
// balance among them) as they were.

#include "controls/documents/merge_data_source.h"

#include <optional>
#include <utility>

namespace mirolda {

class HeldLetterFields {
public:
    // Takes what `read` (a view's own OnGetData) answers now.
    template <class Read>
    void hold(Read read)
    {
        Held held;
        held.answer = read(held.fields);
        m_held = std::move(held);
    }
    void release() { m_held.reset(); }
    // With fields held: adds them to `fields` and gives the answer they came with.
    std::optional<int> answer(ht::FieldMap& fields) const
    {
        if (!m_held)
            return std::nullopt;
        for (auto field = m_held->fields.cbegin(); field != m_held->fields.cend(); ++field)
            fields[field.key()] = field.value();
        return m_held->answer;
    }

private:
    struct Held {
        int answer = 0;
        ht::FieldMap fields;
    };
    std::optional<Held> m_held;
};

// Holds the current row's letter fields of `rows` (a run's list, when there is
// one) and releases them when the row's run ends, however it ends.
template <class Rows>
class LetterFieldsScope {
public:
    explicit LetterFieldsScope(Rows* rows) : m_rows(rows) {}
    ~LetterFieldsScope()
    {
        if (m_rows)
            m_rows->releaseLetterFields();
    }
    LetterFieldsScope(const LetterFieldsScope&) = delete;
    LetterFieldsScope& operator=(const LetterFieldsScope&) = delete;
    void hold()
    {
        if (m_rows)
            m_rows->holdLetterFields();
    }

private:
    Rows* m_rows;
};

}  // namespace mirolda
