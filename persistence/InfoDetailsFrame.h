#pragma once
// TInfoDetailsFrame: the base of the frames that list pages show beside a record list, each for one record class.
// Its registry maps a record class (by name, letter case ignored) to the frame class that shows it; the
// details-frame modules register theirs at start-up.
// A frame class is the Qt class of a TInfoDetailsFrame descendant whose constructor taking the owner is
// Q_INVOKABLE, so a page can make the frame its record class names.

#include "qxBaseFrame.h"
#include "qxDomainClass.h"

class TInfoObject;

using TInfoDetailsFrameClass = const QMetaObject*;

class TInfoDetailsFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    using TqxBaseFrame::TqxBaseFrame;

    // The record class the frame shows.
    virtual TDomainClass GetInfoClass() const = 0;
    // Binds the frame to the record to show, or with null to none.
    virtual void SetInfoObject(TInfoObject* AInfoObject) = 0;
    // Nothing in the base.
    virtual void SetReadOnly(bool AReadOnly);

    // A later registration of the same record class replaces the earlier. Throws Exception for a class that is
    // not a TInfoDetailsFrame.
    static void RegisterInfoDetailsFrame(TDomainClass AInfoClass, TInfoDetailsFrameClass AFrameClass);
    // Null when no frame is registered for the record class.
    static TInfoDetailsFrameClass GetInfoDetailsFrameClass(TDomainClass AInfoClass);
    // A new frame of the class, owned by AOwner.
    static TInfoDetailsFrame* CreateInfoDetailsFrame(TInfoDetailsFrameClass AFrameClass, QWidget* AOwner);
};
