#pragma once
// North-American phone numbers: the display form "(613) 555-0199 ext" and
// back to bare digits.

#include <QString>

// The display form "(123) 456-7890 " plus whatever followed the number (an
// extension). Ten or more digits are cut at the fixed places, a leading
// country "1" of eleven or more dropped; a ten-digit number typed with dashes,
// dots, spaces or a leading "1"/"+1" is read as its digits. A text holding
// "(" (the display form among them), and anything else, is returned unchanged.
QString toProperPhone(QString phone);

// Drops "(", ")", blanks, "-", "+" and a leading country code "1". The
// digits are returned when 7 or at least 10 remain; otherwise the text as passed.
QString fromProperPhone(QString phone);
