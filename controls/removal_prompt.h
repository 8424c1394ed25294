#pragma once
// The lists' one question before a row is removed: "Question!", Yes or No,
// No the default. True when the user answered Yes.

#include <QString>

class QWidget;

namespace ht {

bool confirmRemoval(const QString& text, QWidget* parent);

}  // namespace ht
