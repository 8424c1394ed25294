#pragma once
// What a reply starts with: the subject marked as a reply once, and the
// original message quoted below the space the user writes in.

#include <QString>

class message;

namespace notes {

// "Re: " in front unless the subject already starts with it.
QString replySubject(const QString& subject);
// Two empty lines, then who wrote when, then the text between "<<<" and ">>>".
QString replyText(const message& original);

}  // namespace notes
