/*
 * Gives the copy tests of EXPORTMENU a record to copy and a way to check the copy. fullySetEntry()
 * fills the fields, and expectSameEntry() compares source and copy one field at a time. A field
 * added to the record belongs in both, or a copy that drops it goes unnoticed.
 */
#pragma once
// Field-by-field comparison of two command records in tests.

#include "core/menu/export_menu.h"

#include <gtest/gtest.h>

// EXPECT_EQ does not stop at a mismatch, so one run reports each field that a copy lost.
inline void expectSameEntry(const EXPORTMENU& e, const EXPORTMENU& copy)
{
    EXPECT_EQ(e.function, copy.function);
    EXPECT_EQ(e.module, copy.module);
    EXPECT_EQ(e.module_handle, copy.module_handle);
    EXPECT_EQ(e.call_type, copy.call_type);
    EXPECT_EQ(e.order, copy.order);
    EXPECT_EQ(e.label, copy.label);
    EXPECT_EQ(e.command_id, copy.command_id);
    EXPECT_EQ(e.building_id, copy.building_id);
    EXPECT_EQ(e.record_id, copy.record_id);
    EXPECT_EQ(e.int_arg, copy.int_arg);
    EXPECT_EQ(e.string_arg, copy.string_arg);
    EXPECT_EQ(e.icon_id, copy.icon_id);
    EXPECT_EQ(e.icon_object, copy.icon_object);
    EXPECT_EQ(e.panel, copy.panel);
    EXPECT_EQ(e.view_class, copy.view_class);
    EXPECT_EQ(e.category, copy.category);
    EXPECT_EQ(e.view_name, copy.view_name);
    EXPECT_EQ(e.context_building_id, copy.context_building_id);
    EXPECT_EQ(e.parent_icon_id, copy.parent_icon_id);
    EXPECT_EQ(e.context_record_id, copy.context_record_id);
    EXPECT_EQ(e.view_lock, copy.view_lock);
    EXPECT_EQ(e.large_button, copy.large_button);
    EXPECT_EQ(e.stamp_file, copy.stamp_file);
    EXPECT_EQ(e.fdf_file, copy.fdf_file);
    EXPECT_EQ(e.parent_button, copy.parent_button);
}

// A record with every field set to a value other than its default.
inline EXPORTMENU fullySetEntry(QWidget* page)
{
    // A field left at its default would compare equal even if the copy skipped it.
    EXPORTMENU e;
    e.function = QStringLiteral("EditTenant");
    e.module = QStringLiteral("Mirolda");
    // A made-up handle: it is compared as a number and never used to reach a module.
    e.module_handle = reinterpret_cast<HMODULE>(0x1234);
    e.call_type = 5;
    e.order = 7;
    e.label = QStringLiteral("Tenants");
    e.command_id = 301;
    e.building_id = 4;
    e.record_id = 9;
    e.int_arg = 50;
    e.string_arg = QStringLiteral("arg");
    e.icon_id = 0x10007;
    e.icon_object = page;
    e.panel = QStringLiteral("People");
    // Also an invented address, which must not be dereferenced; the comparison looks at the
    // pointer alone.
    e.view_class = reinterpret_cast<const ViewClass*>(0x5678);
    e.category = QStringLiteral("Home");
    e.view_name = QStringLiteral("TenantView");
    e.context_building_id = 11;
    e.parent_icon_id = 12;
    e.context_record_id = 13;
    e.view_lock = true;
    e.large_button = false;
    e.stamp_file = QStringLiteral("stamp.pdf");
    e.fdf_file = QStringLiteral("form.fdf");
    e.parent_button = QStringLiteral("More");
    return e;
}
