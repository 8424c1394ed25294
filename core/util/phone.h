#pragma once
// North-American phone numbers: the display form "(613) 555-0199 ext" and
// back to bare digits.

#include <QString>

// Ten or more characters without "(" become "(123) 456-7890 " plus whatever
// followed the tenth character; anything else is returned unchanged.
QString toProperPhone(QString phone);

// Drops "(", ")", blanks, "-", "+" and a leading country code "1". The digits
// are returned when 7 or at least 10 remain; otherwise the text as passed.
QString fromProperPhone(QString phone);
