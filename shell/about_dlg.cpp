/*
 * Shows the program's icon beside its version and connector, with an OK button that closes the
 * box. The wording is made by the static versionText, which needs no dialog, and text() hands back
 * what the label shows.
 */
#include "shell/about_dlg.h"

#include "shell/client_version.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(const QString& connectorName, QWidget* parent)
    : ht::Dialog(parent), m_text(new QLabel(versionText(connectorName), this))
{
    setWindowTitle(QStringLiteral("About Porvantix Client"));
    auto* picture = new QLabel(this);
    const QIcon icon = QApplication::windowIcon().isNull()
        ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)
        : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(48, 48));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

QString CAboutDlg::versionText(const QString& connectorName)
{
    QString connector = connectorName;
    // "MySQL C API" first loses its ending and then shows as "Porvantix"; a name with neither text
    // stays as it is.
    connector.remove(QStringLiteral(" C API"));
    connector.replace(QStringLiteral("MySQL"), QStringLiteral("Porvantix"));
    // One call fills all four places, so a "%1" inside the connector's name would not be taken for
    // a place.
    return QStringLiteral("Version: %1.%2.%3\nUsing connector: %4")
        .arg(ht::shell::clientVersionMajor(), ht::shell::clientVersionMinor(), ht::shell::clientVersionRevision(),
             connector);
}

QString CAboutDlg::text() const { return m_text->text(); }
