/*
 * Turns the published properties of a tree of QObjects into XML and back. Writing is one recursive
 * walk, WriteObject, that feeds a sink, so the DOM form and the text forms get the same structure
 * from the same code. Reading a text goes through ReadDocument, which checks the limits, builds a
 * DOM and lets ReadObject fill the existing objects from it. ValueToText and TextToValue are
 * counterparts: a change to the text form of a kind has to be made in both.
 */
#include "qxXmlSerializer.h"

#include "FoundationLog.h"
#include "qxException.h"
#include "qxTypInfo.h"
#include "qxXML.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

// Tells a list item from a property element, as both are plain children that may bear the same
// name.
const QString IsListItemAttr = QStringLiteral("IsListItem");

// Where the walk over an object writes: a DOM element or a stream writer.
class TXmlSink {
public:
    virtual ~TXmlSink() = default;
    virtual void Attribute(const QString& AName, const QString& AValue) = 0;
    virtual void BeginElement(const QString& AName) = 0;
    virtual void EndElement() = 0;
};

// The last entry of the stack is the open element. QDomElement is a handle to a shared node, so
// writing through the copies kept here changes the caller's tree. BeginElement and EndElement must
// balance, or later attributes land on the wrong element.
class TDomSink : public TXmlSink {
public:
    explicit TDomSink(QDomElement& ARoot) : FStack{ARoot} {}
    void Attribute(const QString& AName, const QString& AValue) override { FStack.back().setAttribute(AName, AValue); }
    void BeginElement(const QString& AName) override
    {
        // A node is created by the document it will live in, so the root given to the sink must
        // belong to one.
        QDomElement child = FStack.back().ownerDocument().createElement(AName);
        FStack.back().appendChild(child);
        FStack.push_back(child);
    }
    void EndElement() override { FStack.pop_back(); }

private:
    QList<QDomElement> FStack;
};

// The writer accepts attributes only straight after a start element, so the caller must write them
// before the first child. The sink keeps a reference: the writer must outlive it.
class TStreamSink : public TXmlSink {
public:
    explicit TStreamSink(QXmlStreamWriter& AWriter) : FWriter(AWriter) {}
    void Attribute(const QString& AName, const QString& AValue) override { FWriter.writeAttribute(AName, AValue); }
    void BeginElement(const QString& AName) override { FWriter.writeStartElement(AName); }
    void EndElement() override { FWriter.writeEndElement(); }

private:
    QXmlStreamWriter& FWriter;
};

// Gates both directions. A kind let in here without a branch of its own in ValueToText and
// TextToValue is handled there as an ordinal.
bool IsWrittenKind(TTypeKind AK)
{
    return tkOrdinalKinds.Contains(AK) || tkTextKinds.Contains(AK) || AK == TTypeKind::tkInt64 ||
           AK == TTypeKind::tkFloat;
}

// Signed and unsigned 64-bit properties share tkInt64, so the meta type decides. Values above
// 9223372036854775807 do not fit the signed path.
bool IsUnsigned64(const TPublishedPropItem& AItem)
{
    const int id = AItem.PropInfo().metaType().id();
    return id == QMetaType::ULongLong || id == QMetaType::ULong;
}

// XML 1.0 carries tab, line feed, carriage return and the characters from blank up, without lone surrogates
// and U+FFFE/U+FFFF.
QString XmlCharactersOnly(const QString& AS)
{
    QString r;
    r.reserve(AS.size());
    for (qsizetype i = 0; i < AS.size(); ++i) {
        const QChar c = AS[i];
        // A valid pair is copied whole and the index moves past its low half, so a surrogate that
        // reaches the test below is a lone one.
        if (c.isHighSurrogate() && i + 1 < AS.size() && AS[i + 1].isLowSurrogate()) {
            r += c;
            r += AS[++i];
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t' && u != '\n' && u != '\r'))
            continue;
        r += c;
    }
    return r;
}

QString ValueToText(const TPublishedPropItem& AItem)
{
    const TTypeKind kind = AItem.GetTypeKind();
    if (kind == TTypeKind::tkFloat)
        return TXmlSerializer::FloatToXml(AItem.GetAsFloat());
    if (kind == TTypeKind::tkInt64)
        return IsUnsigned64(AItem) ? QString::number(AItem.GetAsVariant().toULongLong())
                                   : QString::number(AItem.GetAsInt64());
    if (tkTextKinds.Contains(kind))
        return XmlCharactersOnly(AItem.GetAsStr());
    return QString::number(AItem.GetAsOrd());
}

// Each numeric setter runs only after a successful conversion, so "abc" for an integer leaves the
// property alone, while " 12 " is trimmed and gives 12.
void TextToValue(TPublishedPropItem& AItem, const QString& AText)
{
    const TTypeKind kind = AItem.GetTypeKind();
    bool ok = false;
    if (kind == TTypeKind::tkFloat) {
        if (const auto d = TXmlSerializer::XmlToFloat(AText))
            AItem.SetAsFloat(*d);
    } else if (kind == TTypeKind::tkInt64 && IsUnsigned64(AItem)) {
        const quint64 u = AText.trimmed().toULongLong(&ok);
        if (ok)
            AItem.SetAsVariant(QVariant::fromValue(u));
    } else if (kind == TTypeKind::tkInt64) {
        const qint64 v = AText.trimmed().toLongLong(&ok);
        if (ok)
            AItem.SetAsInt64(v);
    } else if (tkTextKinds.Contains(kind)) {
        // Documents of older versions bring a line break back as two line feeds.
        QString s = AText;
        // "a", two line feeds, "b" becomes "a", CR LF, "b". Consecutive CR LF pairs hold no two
        // adjacent line feeds and stay as they are.
        AItem.SetAsStr(s.replace(QStringLiteral("\n\n"), QStringLiteral("\r\n")));
    } else {
        const qint64 v = AText.trimmed().toLongLong(&ok);
        if (ok)
            AItem.SetAsOrd(v);
    }
}

// "true", "True" and any non-zero integer.
bool ReadsAsTrue(const QString& AText)
{
    // A missing attribute arrives here as an empty string, fails the integer conversion and so
    // reads as false.
    const QString s = AText.trimmed();
    if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    return ok && v != 0;
}

// The attributes take a pass of their own before the children because a stream writer cannot add
// them to an element once a child has begun. The objects must form a tree: one that reaches itself
// through a property or list would recurse without end.
void WriteObject(const QObject* AObj, TXmlSink& ASink)
{
    QObject* obj = const_cast<QObject*>(AObj);  // read only
    for (TPublishedPropIterator it(obj, TTypeKinds::All()); !it.IsDone(); it.Next())
        if (IsWrittenKind(it.CurrentItem().GetTypeKind()))
            ASink.Attribute(it.CurrentItem().GetName(), ValueToText(it.CurrentItem()));
    // An unassigned object property has nothing to write.
    for (TPublishedPropIterator it(obj, {TTypeKind::tkClass}); !it.IsDone(); it.Next())
        if (const QObject* sub = it.CurrentItem().GetAsObject()) {
            ASink.BeginElement(it.CurrentItem().GetName());
            WriteObject(sub, ASink);
            ASink.EndElement();
        }
    if (const auto* list = dynamic_cast<const ISerializableObjectList*>(AObj))
        for (int i = 0; i < list->Count(); ++i)
            if (const QObject* item = list->Items(i)) {
                // The class name is only a label: reading goes by the marker attribute and lets
                // the list's Add choose the class.
                ASink.BeginElement(QString::fromLatin1(item->metaObject()->className()));
                ASink.Attribute(IsListItemAttr, QStringLiteral("true"));
                WriteObject(item, ASink);
                ASink.EndElement();
            }
}

// Driven by the object's properties, not by the document, so unknown attributes and elements are
// passed over. Sub-objects are filled in place and not created; where the property holds none, its
// element is skipped.
void ReadObject(QObject* AObj, const QDomElement& AElement)
{
    for (TPublishedPropIterator it(AObj, TTypeKinds::All()); !it.IsDone(); it.Next()) {
        TPublishedPropItem& item = it.CurrentItem();
        const TTypeKind kind = item.GetTypeKind();
        if (kind == TTypeKind::tkClass) {
            const QDomElement child = AElement.firstChildElement(item.GetName());
            QObject* sub = item.GetAsObject();
            // When a property was unassigned at writing time, the first child with its name may be
            // a list item of an equally named class. The marker keeps that item from being read
            // into the property.
            if (!child.isNull() && sub && !ReadsAsTrue(child.attribute(IsListItemAttr)))
                ReadObject(sub, child);
        } else if (IsWrittenKind(kind)) {
            const QString text = AElement.attribute(item.GetName());
            // A missing attribute and an empty one look the same here, so a text that was stored
            // empty does not clear the current value.
            if (!text.isEmpty())
                TextToValue(item, text);
        }
    }
    if (auto* list = dynamic_cast<ISerializableObjectList*>(AObj)) {
        // The items read replace those present; an element without items leaves the list empty.
        list->Clear();
        for (QDomElement child = AElement.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            if (ReadsAsTrue(child.attribute(IsListItemAttr)))
                if (QObject* item = list->Add())
                    ReadObject(item, child);
    }
}

QString DocumentText(const QObject* AObj)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    TStreamSink sink(writer);
    sink.BeginElement(QString::fromLatin1(AObj->metaObject()->className()));
    WriteObject(AObj, sink);
    // Closes the root element, for which the sink got no EndElement.
    writer.writeEndDocument();
    // The writer sets the root element on a line of its own even without a declaration before it.
    if (text.startsWith('\n'))
        text.remove(0, 1);
    return text;
}

// ReadDocument calls CheckLimits outside its try block, so this exception reaches the caller
// instead of being logged.
[[noreturn]] void Refuse(const QString& AReason)
{
    throw EConvertError(QStringLiteral("The settings text is not read: %1.").arg(AReason));
}

// Settings texts come from shared data files and downloads. Building the document takes time that grows with the
// square of its depth, so a text deeper or larger than any settings object writes is refused before that.
template <typename TSource>
void CheckLimits(const TSource& ASource, qsizetype ASize)
{
    if (ASize > TXmlSerializer::MaxTextSize)
        Refuse(QStringLiteral("it is larger than %1 bytes").arg(TXmlSerializer::MaxTextSize));
    QXmlStreamReader reader(ASource);
    int depth = 0;
    // Malformed text ends the loop too, as the reader is then at its end; setContent rejects such
    // text afterwards.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The counter rises only on start elements, thanks to the short circuit. The root is level
        // 1, so 64 nested elements pass and the 65th is refused.
        if (token == QXmlStreamReader::StartElement && ++depth > TXmlSerializer::MaxDepth)
            Refuse(QStringLiteral("its elements are nested deeper than %1 levels").arg(TXmlSerializer::MaxDepth));
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

// Reading a loaded document: failures leave what was read so far, as a half-read document may.
template <typename TSource>
void ReadDocument(QObject* AObj, const TSource& ASource)
{
    // The size is counted in bytes: a QString has two per character and so reaches the limit at
    // 2097152 characters.
    CheckLimits(ASource, ASource.size() * qsizetype(sizeof(*ASource.data())));
    QDomDocument doc = TqxXMLDocFactory::CreateXMLDocument();
    // Returning before ReadObject matters, since that would already clear lists.
    if (!doc.setContent(ASource))
        return;
    try {
        // The name of the root element is not compared with the object's class.
        ReadObject(AObj, doc.documentElement());
    } catch (...) {
        // Properties set before the exception keep their new values.
        qCWarning(lcFoundation) << "A settings document was read only in part:"
                                << ExceptionMessage(std::current_exception());
    }
}

}  // namespace

namespace TXmlSerializer {

// The object's own attributes go onto ADest itself, whose name is the caller's choice.
void Serialize(const QObject* AObj, QDomElement& ADest)
{
    TDomSink sink(ADest);
    WriteObject(AObj, sink);
}

void Serialize(const QObject* AObj, QIODevice& ADest)
{
    // The whole text exists before the first byte is written, so an exception during the walk
    // leaves the device untouched.
    const QByteArray bytes = DocumentText(AObj).toUtf8();
    if (ADest.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write the settings: %1").arg(ADest.errorString()));
}

void Serialize(const QObject* AObj, QString& ADest) { ADest = DocumentText(AObj); }

void SerializeToFile(const QObject* AObj, const QString& AFile)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so an existing
    // file survives a failure before that.
    QSaveFile f(AFile);
    if (!f.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot create the file \"%1\": %2").arg(AFile, f.errorString()));
    Serialize(AObj, f);
    if (!f.commit())
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\": %2").arg(AFile, f.errorString()));
}

// Exceptions from property setters reach the caller here; ReadDocument, by contrast, logs them.
void Deserialize(QObject* AObj, const QDomElement& ASource) { ReadObject(AObj, ASource); }

void Deserialize(QObject* AObj, QIODevice& ASource)
{
    // A stream larger than the limit is refused before it is read into memory.
    if (!ASource.isSequential() && ASource.size() - ASource.pos() > MaxTextSize)
        Refuse(QStringLiteral("it is larger than %1 bytes").arg(MaxTextSize));
    // A sequential device cannot tell its size beforehand. Asking for one byte beyond the limit
    // lets CheckLimits notice that there is more than allowed.
    const QByteArray bytes = ASource.read(MaxTextSize + 1);
    if (!bytes.isEmpty())
        ReadDocument(AObj, bytes);
}

void Deserialize(QObject* AObj, const QString& ASource)
{
    if (!ASource.trimmed().isEmpty())
        ReadDocument(AObj, ASource);
}

void DeserializeFromFile(QObject* AObj, const QString& AFile)
{
    QFile f(AFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open the file \"%1\": %2").arg(AFile, f.errorString()));
    Deserialize(AObj, f);
}

QString FloatToXml(double AValue)
{
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero compares equal too and loses its sign.
    if (AValue == 0)
        return QStringLiteral("0");
    // 15 significant digits; fixed notation from 0.00001 up to 15 digits before the point.
    const QString e = QString::number(AValue, 'e', 14);
    // The exponent is taken after rounding to 15 digits: 9.999999999999999 becomes
    // 1.00000000000000e+01 and counts as exponent 1, not 0.
    const qsizetype ePos = e.indexOf('e');
    const int exponent = e.mid(ePos + 1).toInt();
    auto stripZeros = [](QString AS) {
        // Without a point the zeros are part of the integer, as in "100000000000000", and must
        // stay.
        if (AS.contains('.')) {
            while (AS.endsWith('0'))
                AS.chop(1);
            if (AS.endsWith('.'))
                AS.chop(1);
        }
        return AS;
    };
    // With 14 - exponent decimals the fixed form keeps 15 significant digits: 1.5 has exponent 0
    // and gives "1.50000000000000", stripped to "1.5".
    if (exponent >= -5 && exponent < 15)
        return stripZeros(QString::number(AValue, 'f', 14 - exponent));
    // Converting the exponent from its number drops the plus sign and the padding:
    // "1.00000000000000e-06" becomes "1E-6".
    return stripZeros(e.left(ePos)) + 'E' + QString::number(exponent);
}

std::optional<double> XmlToFloat(const QString& AText)
{
    QLocale c = QLocale::c();
    // The C locale groups digits with a comma. Unless that is rejected, "1,500" would read as
    // 1500; now it fails and the fallback below gives 1.5.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const QString s = AText.trimmed();
    bool ok = false;
    double v = c.toDouble(s, &ok);
    if (ok)
        return v;
    // A decimal separator other than ".", as a computer with other regional settings wrote it.
    qsizetype i = s.startsWith('-') || s.startsWith('+') ? 1 : 0;
    while (i < s.size() && s[i].isDigit())
        ++i;
    // Digits alone, or an empty text, leave no separator to replace.
    if (i >= s.size())
        return std::nullopt;
    QString rebuilt = s;
    // The first character after the sign and digits is taken for the separator, whatever it is:
    // "-1,5" becomes "-1.5", while "12abc" becomes "12.bc" and still fails.
    rebuilt[i] = '.';
    v = c.toDouble(rebuilt, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace TXmlSerializer
