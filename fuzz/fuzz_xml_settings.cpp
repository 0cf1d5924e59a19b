// Settings XML as shared data files and the downloaded ads file hold it, read into a grid-view setting (columns,
// sort description) and into the ads list, from a stream and from a text.
#include "FuzzSupport.h"
#include "GridViewSetting.h"
#include "PersistenceRegistration.h"
#include "qxAdList.h"
#include "qxException.h"
#include "qxXmlSerializer.h"

#include <QBuffer>

namespace {

template <typename TSource>
void Read(QObject& AObj, TSource&& ASource)
{
    try {
        TXmlSerializer::Deserialize(&AObj, ASource);
    } catch (const EConvertError&) {
        // Beyond the limits: refused, as it should be.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    // The persistence layer gives grid settings their sort description.
    static const bool registered = (RegisterPersistence(), true);
    Q_UNUSED(registered);
    const QByteArray bytes = FuzzSupport::Bytes(AData, ASize);
    TGridViewSetting grid(QStringLiteral("C_Name"), QString());
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    Read(grid, stream);
    (void)grid.AsString();
    TqxAdList ads;
    Read(ads, QString::fromUtf8(bytes));
    (void)ads.AdCount();
    return 0;
}
