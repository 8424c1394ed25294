#pragma once
// The two file names that an FDF file written by the legal forms refers to:
// the PDF form it fills and the PDF that holds the signature stamp's look.

#include <QString>

namespace ht {

struct FdfNames {
    bool opened = false;  // the file could be read
    QString form;         // empty when no line names it
    QString stamp;
};

// Reads the FDF line by line (up to a line longer than 9,999 characters); the
// last matching line of each kind wins.
FdfNames readFdfNames(const QString& path);

// Whether the PDF reader takes `path` for an FDF: only a path that ends in its first "fdf" (letter case counts).
bool isFdfPath(const QString& path);

}  // namespace ht
