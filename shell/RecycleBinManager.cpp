#include "RecycleBinManager.h"

#include "AppSplitUtils.h"
#include "InfoObjectGatewayBase.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "qxTransaction.h"

namespace {

constexpr int FirstInfoTypeID = 1;
constexpr int LastInfoTypeID = 11;

}  // namespace

QList<int> TRecycleBinManager::InfoTypeIDs()
{
    QList<int> ids;
    for (int id = FirstInfoTypeID; id <= LastInfoTypeID; ++id)
        if (TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(id); infoClass && TAppSplitUtils::SupportsInfoType(infoClass))
            ids << id;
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
