#pragma once
// The navigation bar at the frame's left edge and its calendar pane. The bar
// carries the list pane and the calendar as tabs, each with its image in the
// bar's two sizes; the calendar pane shows a month and changes nothing.

#include <QDockWidget>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QCalendarWidget;

// The images of the bar's tabs and panes, in 16 and 24 pixels: 2 the list, 3
// the calendar. Any other index is a null image.
QPixmap outlookImage(int index, int size);

class COutlookBar : public QDockWidget {
    Q_OBJECT

public:
    // The name the frame shows for the bar among its panes.
    static QString paneName() { return QStringLiteral("Outlook Bar"); }

    COutlookBar(const QString& caption, QWidget* parent);
};

class CCalendarBar : public QWidget {
    Q_OBJECT

public:
    explicit CCalendarBar(QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    // Where the "My Calendars" caption starts, from the last resize.
    int captionTop() const { return m_captionTop; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCalendarWidget* m_calendar;
    int m_captionTop = 0;
};
