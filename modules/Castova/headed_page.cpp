/*
 * Builds the common frame of a page: a bold title over a plain subtitle, and a group of controls
 * that sits in the middle of the room left.
 */
#include "modules/Castova/headed_page.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QLabel* hereLabel(QWidget* page, const QString& text)
{
    auto* label = new QLabel(text, page);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QVBoxLayout* headedPage(QWidget* page, const QString& title, const QString& subtitle)
{
    auto* layout = new QVBoxLayout(page);
    QLabel* heading = hereLabel(page, title);
    heading->setObjectName(QStringLiteral("headerTitle"));
    auto* below = new QLabel(subtitle, page);
    below->setObjectName(QStringLiteral("headerSubtitle"));
    below->setTextFormat(Qt::PlainText);
    below->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(below);
    return layout;
}

QGridLayout* centredGroup(QWidget* page, QVBoxLayout* layout)
{
    auto* group = new QWidget(page);
    // The width follows the font: at an average character of 7 pixels the group is 7 * 72 = 504
    // pixels wide.
    group->setFixedWidth(group->fontMetrics().averageCharWidth() * 72);
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addWidget(group);
    middle->addStretch(1);
    // The two stretches share the spare height equally; a widget the caller adds to the layout
    // later lands below the lower one.
    layout->addStretch(1);
    layout->addLayout(middle);
    layout->addStretch(1);
    return grid;
}
