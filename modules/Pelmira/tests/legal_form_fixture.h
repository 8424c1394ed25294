#pragma once
// A tenancy to fill forms for: Jane and John Doe on the lease of unit 12,
// "345 king st w", of Maple Court in Ontario, owned by Harbour Homes and
// signed for by Mary Ann Smith; rent 1000.00 raised 2.5 % in June (month 5);
// an LMR credit of 950.00. Ontario has the forms N1, N4 and N3 (by id).

#include "core/db/row.h"
#include "platform/ole_date_time.h"
#include "tests/support/locale_scope.h"
#include "tests/support/sql_session_test.h"

#include <optional>

namespace legal_form_test {

inline constexpr int kProperty = 1;
inline constexpr int kUnit = 10;
inline constexpr int kTenancy = 20;
inline constexpr int kN1 = 2;
inline constexpr int kN4 = 3;
inline constexpr int kN3 = 4;

class LegalFormFixture : public ht::test::SqlSessionTest {
protected:
    void SetUp() override;

    // The tenancy query's row for `form` (an id, or a type below 0) on `today`.
    CRow tenancy(int form, const COleDateTime& today, int record = kTenancy, bool recordIsTenancy = true);

    static COleDateTime day(int year, int month, int dayOfMonth) { return {year, month, dayOfMonth, 9, 30, 0}; }

private:
    std::optional<ht::test::UserLocale> m_english;
};

}  // namespace legal_form_test
