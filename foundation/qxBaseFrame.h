#pragma once
// TqxBaseFrame: the base of every embedded frame, a QWidget owned by its Qt parent. It localizes itself under its
// own class name (a frame's texts are shared by every window that embeds it) and cooperates with a scrolling
// container that hosts it. A frame made with a designated parent lives inside that parent at once.

#include <QWidget>

class TqxMessageEvent;

// A container that scrolls one hosted frame (the scrolling panel).
class IqxScrollingWinControlContainer {
public:
    virtual ~IqxScrollingWinControlContainer() = default;
    // Recomputes the scroll range from the hosted frame's children.
    virtual void UpdateScrollRange() = 0;
    // The vertical scroll offset and the whole content height, in pixels.
    virtual int GetPosition() const = 0;
    virtual int GetRange() const = 0;
    // Attaches a hosted control; null detaches.
    virtual void SetControl(QWidget* AControl) = 0;
};

class IqxScrollingWinControl {
public:
    virtual ~IqxScrollingWinControl() = default;
    virtual QWidget* GetControl() = 0;
    // Stores, or with null clears, the container reference.
    virtual void SetContainer(IqxScrollingWinControlContainer* AContainer) = 0;
};

class TqxBaseFrame : public QWidget, public IqxScrollingWinControl {
    Q_OBJECT
public:
    explicit TqxBaseFrame(QWidget* AOwner = nullptr);
    // The frame lives inside AParent (when given) and is freed with it.
    TqxBaseFrame(QWidget* AOwner, QWidget* AParent);
    ~TqxBaseFrame() override;

    virtual bool AllowSkin() const { return true; }
    virtual void BeginLocalize() {}
    virtual void EndLocalize() {}
    // Translates the frame now, under its class name. A frame does so by itself when it is first polished; the
    // walk of the form that holds it translates it again (telling it AppLanguageChanged when it listens).
    void Localize(bool ARaiseAppLanguageChanged);
    void EnsureLocalized();

    QWidget* GetControl() override { return this; }
    void SetContainer(IqxScrollingWinControlContainer* AContainer) override { FContainer = AContainer; }
    IqxScrollingWinControlContainer* Container() const { return FContainer; }

protected:
    bool event(QEvent* AEvent) override;
    // A frame made after its window showed names its controls for the screen reader itself.
    void showEvent(QShowEvent* AEvent) override;
    virtual bool PrivateMessage(TqxMessageEvent& AMessage);

private:
    IqxScrollingWinControlContainer* FContainer = nullptr;
    bool FLocalized = false;
};
