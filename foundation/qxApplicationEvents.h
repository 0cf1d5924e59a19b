#pragma once
// TqxApplicationEvents: the base of the library's listeners to application-wide events, a QObject that filters
// the events of the whole application. It reports the beginning and the end of every modal window of the program
// (our forms, message boxes, Qt's own dialogs: any top-level window shown while it is modal), which stands for the
// class library's modal-begin and modal-end events. Owned by whoever makes it; it removes itself when it dies.

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

class TqxApplicationEvents : public QObject {
    Q_OBJECT
public:
    explicit TqxApplicationEvents(QObject* AOwner = nullptr);
    ~TqxApplicationEvents() override;

protected:
    virtual void ModalBegin(QWidget* AWindow) { Q_UNUSED(AWindow); }
    // AWindow may already be on its way out (deleted while showing).
    virtual void ModalEnd(QWidget* AWindow) { Q_UNUSED(AWindow); }
    // Descendants that watch more events override this and call it.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // The modal windows seen showing, so a window's end is reported once whatever way it goes.
    QList<QWidget*> FModalWindows;
};
