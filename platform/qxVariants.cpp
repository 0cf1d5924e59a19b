/*
 * Sorts a variant into broad kinds by its stored type id. Nothing is converted, so a string that
 * spells a number is still a string, and an invalid variant fails each of the type tests.
 */
#include "qxVariants.h"

bool VarIsInteger(const QVariant& AV)
{
    switch (AV.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

bool VarIsFloat(const QVariant& AV) { return AV.typeId() == QMetaType::Double || AV.typeId() == QMetaType::Float; }

bool VarIsStr(const QVariant& AV) { return AV.typeId() == QMetaType::QString || AV.typeId() == QMetaType::QChar; }

// A QTime alone is neither type and gives false.
bool VarIsDate(const QVariant& AV) { return AV.typeId() == QMetaType::QDateTime || AV.typeId() == QMetaType::QDate; }

// Here isNull asks the variant and not the text inside it, so a variant holding an empty string is
// not empty.
bool VarIsEmptyOrNull(const QVariant& AV) { return !AV.isValid() || AV.isNull(); }

bool VarIsArray(const QVariant& AV)
{
    switch (AV.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::QByteArrayList: return true;
    default: return false;
    }
}
