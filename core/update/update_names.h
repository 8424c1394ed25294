#pragma once
// Texts the update service sends are checked before anything uses them: a
// version is three dot-separated numbers; a module, province or folder name
// is letters, digits, blanks, '_', '.' and '-' without "..". Whatever fails is
// skipped and named to the user.

#include <QString>

namespace ht::update {

bool isVersionText(const QString& text);
bool isSafeName(const QString& name);

}  // namespace ht::update
