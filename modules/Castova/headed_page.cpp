#include "modules/Castova/headed_page.h"

#include <QFont>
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
