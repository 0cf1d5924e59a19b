/*
 * Shows the application's tool tips in one reused window and supplies a label with its own
 * measuring and disabled look. Install creates the window and puts an event filter on the
 * application. The filter turns each tool tip request into SetCaption followed by ActivateHint,
 * and hides the window once the user moves on or types. ActivateHint fits the rectangle to a
 * screen and uses the time of the previous activation to decide whether to animate. TqxLabel
 * shares no state with the hint window.
 */
#include "qxHintWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

namespace {

// The milliseconds are cut to 32 bits and wrap about every 49.7 days; an unsigned difference of
// two counts stays right across one wrap.
quint32 TickCount() { return quint32(QDateTime::currentMSecsSinceEpoch()); }

// Compares squared distances to the screens' rectangles, 0 for a point inside. For a screen
// spanning x 0 to 1919, a point at x 1930 within its height gives dx 11 and d 121. On a tie the
// earlier screen stays, since only a smaller distance replaces the best.
QScreen* NearestScreen(const QPoint& APoint)
{
    QScreen* nearest = QGuiApplication::primaryScreen();
    qint64 best = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qint64 dx = APoint.x() < g.left()    ? g.left() - APoint.x()
                          : APoint.x() > g.right() ? APoint.x() - g.right()
                                                   : 0;
        const qint64 dy = APoint.y() < g.top()      ? g.top() - APoint.y()
                          : APoint.y() > g.bottom() ? APoint.y() - g.bottom()
                                                    : 0;
        const qint64 d = dx * dx + dy * dy;
        if (best < 0 || d < best) {
            best = d;
            nearest = screen;
        }
    }
    return nearest;
}

// Hands the application's tool tip requests to the hint window, and closes it when the user goes on.
class TToolTipRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        TqxHintWindow* hint = TqxHintWindow::Sole();
        switch (AEvent->type()) {
        case QEvent::ToolTip: {
            // A filter on the application sees the events of objects that are not widgets too, so
            // the cast can give null.
            auto* widget = qobject_cast<QWidget*>(AWatched);
            if (!widget || !hint)
                return false;
            const QString text = widget->toolTip();
            if (text.isEmpty())
                return false;  // the parent may have one
            auto* help = static_cast<QHelpEvent*>(AEvent);
            // The text must be set before sizeHint is asked below, which measures the label's
            // current text.
            hint->SetCaption(text);
            const QPoint at = help->globalPos() + QPoint(0, 20);
            hint->ActivateHint(QRect(at, hint->sizeHint() + QSize(6, 0)), text);
            return true;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            // The hint's own events do not close it. Returning false lets the click, key or wheel
            // step still reach its receiver.
            if (hint && AWatched != hint && hint->isVisible())
                hint->hide();
            return false;
        default: return false;
        }
    }
};

// The QPointer turns null when the window is deleted, so Sole then returns null and the router
// leaves tool tips to Qt.
QPointer<TqxHintWindow>& Instance()
{
    static QPointer<TqxHintWindow> instance;
    return instance;
}

}  // namespace

TqxHintWindow::TqxHintWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(1);
    setWordWrap(true);
}

void TqxHintWindow::SetCaption(const QString& AText)
{
    setText(AText);
    // During an activation the rectangle given to ActivateHint rules the size, not the text.
    if (FActivating)
        return;
    const QRect text = fontMetrics().boundingRect(AText);
    resize(text.width() + 6, text.height() + 4);
}

void TqxHintWindow::ActivateHint(QRect ARect, const QString& AHint)
{
    // The destructor runs however the function is left, so the flag is cleared and the time
    // stamped at the end of the activation; the 250 ms count from there.
    struct TActivation {
        TqxHintWindow* Self;
        ~TActivation()
        {
            Self->FLastActive = TickCount();
            Self->FActivating = false;
        }
    } activation{this};
    const quint32 sinceLast = TickCount() - FLastActive;
    FActivating = true;
    setText(AHint);
    ARect.setBottom(ARect.bottom() + 4);

    // This is the whole screen, including any part reserved for panels.
    const QRect monitor = NearestScreen(ARect.topLeft())->geometry();
    QRect r = ARect;
    // Cutting the size first means that moving the right or bottom edge in cannot push the
    // opposite edge out. On a screen spanning x 0 to 1919, a hint 100 wide at x 1900 ends at 1999
    // and is moved to start at 1820.
    r.setWidth(std::min(r.width(), monitor.width()));
    r.setHeight(std::min(r.height(), monitor.height()));
    if (r.bottom() > monitor.bottom())
        r.moveBottom(monitor.bottom());
    if (r.right() > monitor.right())
        r.moveRight(monitor.right());
    if (r.left() < monitor.left())
        r.moveLeft(monitor.left());
    if (ARect.bottom() < monitor.top())
        r.moveTop(monitor.top());
    setGeometry(r);

    FLastAnimation = haNone;
    // A running animation would go on changing the geometry or opacity set here. It deletes itself
    // when stopped, and the QPointer then reads null.
    if (FAnimation)
        FAnimation->stop();
    if (sinceLast > 250 && AHint.size() < 100 && QApplication::isEffectEnabled(Qt::UI_AnimateTooltip)) {
        if (QApplication::isEffectEnabled(Qt::UI_FadeTooltip)) {
            FLastAnimation = haFade;
            FAnimation = new QPropertyAnimation(this, "windowOpacity", this);
            FAnimation->setStartValue(0.0);
            FAnimation->setEndValue(1.0);
        } else {
            // The requested rectangle decides the direction, not the fitted one, so a hint pushed
            // up by the screen's bottom edge still slides down if it was asked for below the
            // cursor.
            const bool down = ARect.top() >= QCursor::pos().y();
            FLastAnimation = down ? haSlideDown : haSlideUp;
            FAnimation = new QPropertyAnimation(this, "geometry", this);
            // Sliding down grows from a one-pixel strip at the top edge; sliding up starts from
            // such a strip at the bottom edge.
            FAnimation->setStartValue(down ? QRect(r.topLeft(), QSize(r.width(), 1))
                                           : QRect(r.left(), r.bottom(), r.width(), 1));
            FAnimation->setEndValue(r);
        }
        FAnimation->setDuration(100);
        FAnimation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        // A fade stopped part way leaves the window translucent, so full opacity has to be
        // restored.
        setWindowOpacity(1.0);
    }
    show();
    raise();
    // Paints at once instead of waiting for the event loop.
    repaint();
}

// Needs an existing QApplication, otherwise nothing is installed. Further calls do nothing while
// the window lives.
void TqxHintWindow::Install()
{
    if (Instance() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    Instance() = new TqxHintWindow;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, Instance().data(), &QObject::deleteLater);
    // The router is a child of the window and is deleted with it, which also ends the filtering.
    qApp->installEventFilter(new TToolTipRouter(Instance().data()));
}

TqxHintWindow* TqxHintWindow::Sole() { return Instance(); }

// ---------------------------------------------------------------------------------------------------------------
// TqxLabel

QString TqxLabel::MeasuredText() const
{
    const QString t = text();
    if (t.isEmpty() || (t == QLatin1String("&") && buddy()))
        return QStringLiteral(" ");
    return t;
}

QSize TqxLabel::sizeHint() const
{
    // Equal texts mean that there is something visible to measure, so QLabel's own hint holds.
    if (MeasuredText() == text())
        return QLabel::sizeHint();
    // An empty label keeps the height of one line, leading included.
    const QFontMetrics metrics = fontMetrics();
    const QMargins m = contentsMargins();
    return QSize(metrics.horizontalAdvance(MeasuredText()) + m.left() + m.right() + 2 * margin(),
                 metrics.lineSpacing() + m.top() + m.bottom() + 2 * margin());
}

QSize TqxLabel::minimumSizeHint() const { return MeasuredText() == text() ? QLabel::minimumSizeHint() : sizeHint(); }

void TqxLabel::paintEvent(QPaintEvent* AEvent)
{
    if (isEnabled()) {
        QLabel::paintEvent(AEvent);
        return;
    }
    // Engraved: the text once in the highlight colour one pixel right and down, then in the shadow colour.
    QPainter painter(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
    painter.setPen(palette().color(QPalette::Light));
    // The light copy goes first so that the dark text covers it where they overlap.
    painter.drawText(r.translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(r, flags, text());
}
