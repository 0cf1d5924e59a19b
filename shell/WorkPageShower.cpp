/*
 * Builds the ordered list of pages from fixed entries and from entries that an installed callback
 * fills in. The list is made anew on each call, so a describer installed later is used from the
 * next call on. The current shower and the describer are held for the whole program; setting one
 * replaces the one before, and the shower is not owned here.
 */
#include "WorkPageShower.h"

#include "AppSplitUtils.h"
#include "ImagesStore.h"
#include "KdRSStore.h"
#include "qxValueUtils.h"

namespace {

// The static is made at the first call, so the order in which source files initialise their
// globals does not matter.
IWorkPageShower*& Shower()
{
    static IWorkPageShower* shower = nullptr;
    return shower;
}

TInfoTypeWorkPageDescriber& Describer()
{
    static TInfoTypeWorkPageDescriber describer;
    return describer;
}

// Record-type ids in the order of the list: contact, event, task, diary entry, note, desktop note, password,
// software registration code, e-mail account, FTP account, favourite URL.
constexpr int InfoTypeIDsInListOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr int DiaryInfoTypeID = 4;

TWorkPageKindInfo Info(TWorkPageKind AKind, const char* ACaptionKey, int AImageIndex, const char* AShortCut)
{
    TWorkPageKindInfo info;
    info.WorkPageKind = AKind;
    info.InfoTypeID = TqxUtils::InvalidID;
    info.WorkPageCaption = TKdRSStore::Sole().Get(QString::fromLatin1(ACaptionKey));
    info.ImageIndex = AImageIndex;
    info.GotoShortCut = QString::fromLatin1(AShortCut);
    return info;
}

}  // namespace

IWorkPageShower* GetWorkPageShower() { return Shower(); }
void SetWorkPageShower(IWorkPageShower* AShower) { Shower() = AShower; }

void SetInfoTypeWorkPageDescriber(TInfoTypeWorkPageDescriber ADescriber) { Describer() = std::move(ADescriber); }

void GetAdvancedFindWorkPageKindInfo(TWorkPageKindInfo& AInfo)
{
    // Carries no shortcut: GetWorkPageKindInfos adds it to its own copy, so a caller asking for
    // this entry alone gets an empty one.
    AInfo = Info(TWorkPageKind::wpkAdvancedFind, "AdvancedFind", TImagesStore::ImageIndexOfAdvancedFind(), "");
}

void GetRecycleBinWorkPageKindInfo(TWorkPageKindInfo& AInfo)
{
    AInfo = Info(TWorkPageKind::wpkRecycleBin, "RecycleBin", TImagesStore::ImageIndexOfRecycleBin(), "");
}

void GetWorkPageKindInfos(TWorkPageKindInfoDynArray& AList)
{
    AList.clear();
    AList << Info(TWorkPageKind::wpkToday, "KdToday", TImagesStore::ImageIndexOfKdToday(), "Ctrl+1");
    AList << Info(TWorkPageKind::wpkCalendar, "Calendar", TImagesStore::ImageIndexOfCalendar(), "Ctrl+2");
    // An empty std::function tests false; calling it would throw.
    if (const TInfoTypeWorkPageDescriber& describe = Describer())
        for (const int id : InfoTypeIDsInListOrder) {
            // A new entry for each id, so nothing that a refused call wrote reaches the next one.
            TWorkPageKindInfo info;
            info.WorkPageKind = TWorkPageKind::wpkInfo;
            info.InfoTypeID = id;
            // The describer must run first, because it fills in the InfoClass that the edition
            // check reads.
            if (!describe(id, info) || !TAppSplitUtils::SupportsInfoType(info.InfoClass))
                continue;
            // Comes after the describer, whose caption it replaces.
            if (id == DiaryInfoTypeID)
                info.WorkPageCaption = TKdRSStore::Sole().Get(QStringLiteral("DiaryModuleName"));
            AList << info;
        }
    TWorkPageKindInfo find;
    GetAdvancedFindWorkPageKindInfo(find);
    find.GotoShortCut = QStringLiteral("Shift+Ctrl+F");
    AList << find;
    TWorkPageKindInfo recycleBin;
    GetRecycleBinWorkPageKindInfo(recycleBin);
    recycleBin.GotoShortCut = QStringLiteral("Shift+Ctrl+R");
    AList << recycleBin;
}
