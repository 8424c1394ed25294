#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// A page's own name in bold, as the header's title and the "Jump to:" row show it.
QLabel* hereLabel(QWidget* page, const QString& text);
// The page's layout, opened by its header: the title in bold over the subtitle,
// the subtitle shown as plain text so its line breaks stay line breaks.
QVBoxLayout* headedPage(QWidget* page, const QString& title, const QString& subtitle);
// A group of `page`'s controls, added to `layout`, that keeps its size and
// stays in the middle of the page as the page is resized; the group's grid.
QGridLayout* centredGroup(QWidget* page, QVBoxLayout* layout);
