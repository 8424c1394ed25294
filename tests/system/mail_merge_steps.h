#pragma once
// The mail merge opened from the ribbon: the tenants of every property
// listed, the moved-in tenant among them, and the view closed again. Then a
// letter written from the merge's own template list ("Add.." then "Add New
// Item": a merge field from the ribbon's Field, then a bold line in a size
// picked on the ribbon, typed on after each as the user types), stored as a
// template, and merged to two tenants with no printer installed: each letter
// in the PDF file chosen in its place, with the tenant's name in it.

#include "tests/system/driver_kit.h"

namespace systest {

std::vector<Step> mailMergeSteps(QWidget* mainWindow);
std::vector<Step> mailMergeLetterSteps(QWidget* mainWindow);

}  // namespace systest
