#pragma once
// TInfoViewFilterFrame: the base of the filter panels a record type's navigator shows under its folder tree, and
// their registry by record class. The panel's state is its filter object (TInfoViewFilter), whose published
// properties are the stored filter information (the settings serializer's XML, kept with the view setting) and
// from which the filter's SQL condition is built. The condition comes from those typed values alone, every value
// written by the connection's literal builders: stored text never reaches the SQL as it stands.

#include "InfoObjectBase.h"
#include "OnChangedEventManager.h"
#include "qxBaseFrame.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TqxConnectionBase;

class TInfoViewFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The filter as an SQL condition; empty for none.
    virtual QString GetAsSQL() const = 0;

protected:
    // The literal builders of the open file's connection.
    static TqxConnectionBase& Conn();
};

class TInfoViewFilterFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    explicit TInfoViewFilterFrame(QWidget* AOwner);
    ~TInfoViewFilterFrame() override;

    // The registry: a frame class (its Q_INVOKABLE constructor with an owner) per record class, by class name; a
    // later registration replaces an earlier one, a null class removes it.
    static void RegisterInfoViewFilterFrame(TInfoClass AInfoClass, const QMetaObject* AFrameClass);
    static const QMetaObject* GetInfoViewFilterFrameClass(TInfoClass AInfoClass);
    // A frame of the class registered for the record class, made whole (null when none is registered).
    static TInfoViewFilterFrame* CreateInfoViewFilterFrame(TInfoClass AInfoClass, QWidget* AOwner);

    QString GetFilterAsSQL() const;
    // The filter object as XML.
    QString GetFilterInfo() const;
    // Reads the XML into the filter object and shows it, the registered change events held meanwhile. Text that
    // is not the filter's XML changes nothing.
    void SetFilterInfo(const QString& AValue);
    bool ShowInNavigator() const { return FShowInNavigator; }
    void SetShowInNavigator(bool AValue) { FShowInNavigator = AValue; }
    virtual int GetBestFixHeight() = 0;

    TInfoViewFilter* InfoViewFilter() const { return FInfoViewFilter.get(); }
    // Told with the new SQL condition after a control changed the filter.
    std::function<void(const QString& AFilterSQL)> OnFilterChanged;

protected:
    // The second step of the construction (CreateInfoViewFilterFrame runs it), so the overrides take part.
    void Initialize();
    // The controls whose change handlers are held while values are loaded.
    virtual void RegisterOnChangedEvents(TOnChangedEventManager& AManager) { Q_UNUSED(AManager); }
    virtual std::unique_ptr<TInfoViewFilter> CreateFilter() = 0;
    // Shows the filter object's values in the controls.
    virtual void UpdateCtrls() = 0;
    // Called by a concrete frame when a control changed the filter object.
    void DoFilterChanged();

private:
    TOnChangedEventManager FOnChangedEventManager;
    std::unique_ptr<TInfoViewFilter> FInfoViewFilter;
    bool FShowInNavigator = true;
};
