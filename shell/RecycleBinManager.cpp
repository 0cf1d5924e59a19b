#include "RecycleBinManager.h"

#include "AppSplitUtils.h"
#include "InfoObjectGatewayBase.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "qxTransaction.h"

QList<int> TRecycleBinManager::InfoTypeIDs()
{
    QList<int> ids;
    for (TInfoClass infoClass : TAppSplitUtils::GetSupportedInfoClasses())
        ids << infoClass->InfoTypeID();
    return ids;
}

void TRecycleBinManager::EmptyDeletedInfos(int AInfoTypeID)
{
    TqxTransaction transaction(TKdDataGateway::GetConn());
    TInfoObjectGateway::ClearDeletedInfos(TInfoTypeMgr::GetInfoClass(AInfoTypeID));
    transaction.Commit();
}

void TRecycleBinManager::EmptyAllDeletedInfos()
{
    // Records of types the edition does not show stay: the user never saw them in the bin.
    TqxTransaction transaction(TKdDataGateway::GetConn());
    for (int id : InfoTypeIDs())
        TInfoObjectGateway::ClearDeletedInfos(TInfoTypeMgr::GetInfoClass(id));
    transaction.Commit();
}
