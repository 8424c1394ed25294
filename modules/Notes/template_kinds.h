#pragma once
// The kinds of letter templates: the record a template is written for, as
// the table id of its Notes row. The chooser offers all but the last.

namespace notes {

struct TemplateKind {
    const char* caption;
    int tableId;
};

inline constexpr TemplateKind kTemplateKinds[] = {{"Tenant", 10},  {"Apartment", 15}, {"Property", 16},
                                                  {"Contact", 17}, {"Leases", 24},    {"Owners", 18},
                                                  {"Attachments", 10003}};
// How many of them the chooser offers.
inline constexpr int kChooserKinds = 6;

}  // namespace notes
