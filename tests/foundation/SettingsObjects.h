/*
 * Gives the tests small objects that can be walked through Qt's property system and, at the same
 * time, as lists. TDemoList holds the items and their lifetime; it is a plain template because
 * Qt's meta-object compiler does not support template classes, so each list class inherits from
 * both QObject and TDemoList. Nesting goes from TAllKinds to its groups and on to their items,
 * with fonts and options as object properties beside them.
 */
#pragma once
// Small settings classes for the type-information and serializer tests: one of every published property kind,
// an object property, lists of items and a list whose items are lists.

#include "qxDateTime.h"
#include "qxXmlSerializer.h"

#include <QObject>
#include <memory>
#include <vector>

// A list of T that owns its items.
template <typename T>
class TDemoList : public ISerializableObjectList {
public:
    // The new item has no Qt parent and belongs to the list. Growth of the vector moves the owning
    // pointers, not the items, so a returned pointer stays valid until Clear or the end of the
    // list.
    QObject* Add() override
    {
        FItems.push_back(std::make_unique<T>());
        return FItems.back().get();
    }
    void Clear() override { FItems.clear(); }
    int Count() const override { return int(FItems.size()); }
    // AIndex must lie in 0 to Count() - 1, as the vector's operator does not check it.
    QObject* Items(int AIndex) const override { return FItems[size_t(AIndex)].get(); }
    T* Item(int AIndex) const { return FItems[size_t(AIndex)].get(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

class TDemoFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Size MEMBER Size)
public:
    int Size = 8;
};

class TDemoItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
public:
    QString Name;
};

// QObject has to be the first base, as moc requires.
class TDemoOptions : public QObject, public TDemoList<TDemoItem> {
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(TDemoFont* Font READ Font CONSTANT)
public:
    // The property has no WRITE accessor, so code that loads settings must fill the existing font,
    // not replace it.
    TDemoFont* Font() const { return FFont.get(); }
    int Width = 0;
    bool Visible = false;
    QString Caption;

private:
    std::unique_ptr<TDemoFont> FFont = std::make_unique<TDemoFont>();
};

// A group of items that is itself an item of a list.
class TDemoGroup : public QObject, public TDemoList<TDemoItem> {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
public:
    QString Title;
};

class TAllKinds : public QObject, public TDemoList<TDemoGroup> {
    Q_OBJECT
public:
    enum TAlign { alLeft, alCenter, alRight };
    Q_ENUM(TAlign)
    enum TStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
    // The styles are single bits, so they combine: bold with underline is 1 + 4 = 5.
    Q_DECLARE_FLAGS(TStyles, TStyle)
    Q_FLAG(TStyles)

private:
    Q_PROPERTY(bool Flag MEMBER Flag)
    Q_PROPERTY(int Amount MEMBER Amount)
    Q_PROPERTY(uint Mask MEMBER Mask)
    Q_PROPERTY(short Small MEMBER Small)
    Q_PROPERTY(uchar Byte MEMBER Byte)
    Q_PROPERTY(char Letter MEMBER Letter)
    Q_PROPERTY(QChar Symbol MEMBER Symbol)
    Q_PROPERTY(TAlign Align MEMBER Align)
    Q_PROPERTY(TStyles Styles READ GetStyles WRITE SetStyles)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(quint64 Huge MEMBER Huge)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(float Scale MEMBER Scale)
    Q_PROPERTY(TDateTime When MEMBER When)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(QVariant Extra MEMBER Extra)
    Q_PROPERTY(TDemoFont* Font READ Font CONSTANT)
    Q_PROPERTY(TDemoFont* Missing READ Missing CONSTANT)
    Q_PROPERTY(TDemoOptions* Options READ Options CONSTANT)

public:
    TStyles GetStyles() const { return Styles; }
    void SetStyles(TStyles v) { Styles = v; }
    TDemoFont* Font() const { return FFont.get(); }
    // An object property that is null, which code walking the properties has to cope with.
    TDemoFont* Missing() const { return nullptr; }
    TDemoOptions* Options() const { return FOptions.get(); }

    bool Flag = false;
    int Amount = 0;
    uint Mask = 0;
    short Small = 0;
    uchar Byte = 0;
    char Letter = 'a';
    QChar Symbol = u'a';
    TAlign Align = alLeft;
    TStyles Styles;
    qint64 Big = 0;
    quint64 Huge = 0;
    double Ratio = 0;
    float Scale = 0;
    TDateTime When = 0;
    QString Text;
    QVariant Extra;

private:
    std::unique_ptr<TDemoFont> FFont = std::make_unique<TDemoFont>();
    std::unique_ptr<TDemoOptions> FOptions = std::make_unique<TDemoOptions>();
};
