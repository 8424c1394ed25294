#pragma once
// Splitting, cutting and rewriting texts.

#include <QString>
#include <vector>

// The maximal runs of characters that are not in `delimiters`; no empty tokens.
std::vector<QString> tokenize_str(const QString& text, const QString& delimiters);

// The characters from `from` (inclusive) to `to` (exclusive); empty when
// from >= to. Positions outside the text are brought inside it.
QString mid_str(const QString& text, int from, int to);

// Replaces every occurrence of `search` in `text`, never searching inserted
// text again; an empty search text changes nothing. Returns `text`.
QString& replacein(QString& text, const QString& search, const QString& replacement);

// `source` with the letters a to z among its first 1,024 characters turned
// into A to Z; everything else as it was.
QString toUpper(const QString& source);
