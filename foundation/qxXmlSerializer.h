#pragma once
// Settings objects as XML text, driven only by their published properties (qxTypInfo.h). The form is stored in
// users' data files and is fixed:
//   - the root element is named by the object's class; an object held in a class-kind property is a child
//     element named by the property; a list item is a child element named by the item's class whose first
//     attribute is IsListItem="true";
//   - simple properties are attributes in declaration order: integers, enumerations, Booleans ("0"/"1"), sets
//     (bit mask) and characters (their code) as decimal integers; floats in the general form with up to 15
//     significant digits and "." as decimal separator whatever the locale ("1.5", "0.00001", "1E-6", "1E15",
//     "NAN", "INF", "-INF"); texts as they are, line breaks and tabs as character references ("&#13;&#10;",
//     "&#9;"), characters that XML cannot carry dropped;
//   - children follow in declaration order, then the list items in index order;
//   - no XML declaration; two-space indentation, LF line ends, UTF-8 in the stream and file forms.
// Reading is tolerant: a missing or empty attribute, or one that does not convert, leaves that property as it
// was; malformed text changes nothing. A float written with a decimal comma by an older version reads as well.
// A text larger than MaxTextSize bytes or nested deeper than MaxDepth elements (no settings object comes near
// either) is refused at once with EConvertError and changes nothing.

#include <QDomElement>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <optional>

// A settings object that holds a list of settings objects; the list decides the class of new items.
class ISerializableObjectList {
public:
    virtual QObject* Add() = 0;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    virtual QObject* Items(int AIndex) const = 0;

protected:
    ~ISerializableObjectList() = default;
};

namespace TXmlSerializer {

// The limits of what is read: bytes of the text (UTF-16 bytes for a QString), levels of nested elements.
constexpr qsizetype MaxTextSize = 4 * 1024 * 1024;
constexpr int MaxDepth = 64;

// Writes the object's attributes, property elements and list items into `ADest`.
void Serialize(const QObject* AObj, QDomElement& ADest);
void Serialize(const QObject* AObj, QIODevice& ADest);
void Serialize(const QObject* AObj, QString& ADest);
// Creates or replaces the file; raises EInOutError.
void SerializeToFile(const QObject* AObj, const QString& AFile);

void Deserialize(QObject* AObj, const QDomElement& ASource);
// Nothing when no bytes are left in the stream; malformed XML is ignored; beyond the limits EConvertError.
void Deserialize(QObject* AObj, QIODevice& ASource);
// Nothing when the text is blank; malformed XML is ignored; beyond the limits EConvertError.
void Deserialize(QObject* AObj, const QString& ASource);
// Raises EInOutError when the file cannot be opened, EConvertError beyond the limits.
void DeserializeFromFile(QObject* AObj, const QString& AFile);

// The float forms of the attributes.
QString FloatToXml(double AValue);
std::optional<double> XmlToFloat(const QString& AText);

}  // namespace TXmlSerializer
