/*
 * Gives typed access to the fields of an attachment row, each looked up by column name on the
 * call, and directs the record's SQL to the view in place of the table.
 */
#include "Attachment.h"

QX_DEFINE_DOMAIN_CLASS(TAttachment, TDomainObject)

QString TAttachment::TMeta::GetTableName() const { return u'V' + TDomainObject::TMeta::GetTableName().mid(1); }

int TAttachment::InfoTypeID() const { return FieldByName(QStringLiteral("C_InfoTypeID")).AsInteger(); }

void TAttachment::SetInfoTypeID(int AValue) { FieldByName(QStringLiteral("C_InfoTypeID")).SetAsInteger(AValue); }

int TAttachment::InfoID() const { return FieldByName(QStringLiteral("C_InfoID")).AsInteger(); }

void TAttachment::SetInfoID(int AValue) { FieldByName(QStringLiteral("C_InfoID")).SetAsInteger(AValue); }

TqxField* TAttachment::DataField() const
{
    // Without a holder there is no data set to search.
    return DataHolder() ? DataHolder()->DataSet().FindField(QStringLiteral("C_Data")) : nullptr;
}
