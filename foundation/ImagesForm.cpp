/*
 * Fills the program's four image lists with SVG pictures read from the resources, each rendered at
 * the size of its list. The constructor registers the resources first, because Picture reads from
 * them. The main list has fixed positions, so it is laid out in a vector before it is added; the
 * other lists simply follow the order of their name arrays. A picture that cannot be read raises
 * EResNotFound and ends the construction. Sole makes the form on demand and arranges for its
 * release while the application object still exists.
 */
#include "ImagesForm.h"

#include "ImagesStore.h"
#include "qxException.h"
#include "qxImageList.h"
#include "qxSoleSlot.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <vector>

// Resources of a static library are registered by name, outside any namespace.
static void InitImagesFormResources() { Q_INIT_RESOURCE(ImagesForm); }

namespace {

// Must stay above the highest index in SmallMainImages (79, the lowest priority), because the
// constructor writes to a vector of this size without a bounds check.
constexpr int SmallMainCount = 82;

struct TImageAt {
    int Index;
    const char* Name;
};

// Pairs positions with resource names. Functions that share a number need one row only: 43 serves
// the root folder and the options subtype alike. An index of -1, as dikGeneral gives, must not be
// listed, since the constructor uses the index as a vector subscript.
std::vector<TImageAt> SmallMainImages()
{
    using namespace TImagesStore;
    using K = TDiaryIconKind;
    return {
        {ImageIndexOfCopy(), "copy"},
        {ImageIndexOfAttachment(), "scheduler-attachment"},
        {DefaultImageIndexOfSubFolder(), "folder"},
        {DefaultSelectedIndexOfSubFolder(), "folder-open"},
        {ImageIndexOfRecycleBin(), "recycle-bin"},
        {ImageIndexOfContact(), "contact"},
        {ImageIndexOfCalendar(), "calendar"},
        {ImageIndexOfDiary(), "diary"},
        {ImageIndexOfEvent(), "event"},
        {ImageIndexOfTask(), "task"},
        {ImageIndexOfKdToday(), "today"},
        {ImageIndexOfNote(), "note"},
        {ImageIndexOfPassword(), "password"},
        {ImageIndexOfFavoriteURL(), "favorite-url"},
        {DefaultImageIndexOfRootFolder(), "root-folder"},
        {ImageIndexOfAdvancedFind(), "advanced-find"},
        {ImageIndexOfStickyNote(), "sticky-note"},
        {ImageIndexOfSoftRegCode(), "soft-reg-code"},
        {ImageIndexOfEmailAccount(), "email-account"},
        {ImageIndexOfFTPAccount(), "ftp-account"},
        {ImageIndexOfDiaryIconKind(K::dikPartlyCloudy), "partly-cloudy"},
        {ImageIndexOfDiaryIconKind(K::dikCloudy), "cloudy"},
        {ImageIndexOfDiaryIconKind(K::dikFine), "fine"},
        {ImageIndexOfDiaryIconKind(K::dikRain), "rain"},
        {ImageIndexOfDiaryIconKind(K::dikSnow), "snow"},
        {ImageIndexOfDiaryIconKind(K::dikHappy), "happy"},
        {ImageIndexOfDiaryIconKind(K::dikSad), "sad"},
        {ImageIndexOfDiaryIconKind(K::dikDoubt), "doubt"},
        {ImageIndexOfDiaryIconKind(K::dikSigh), "sigh"},
        {ImageIndexOfDiaryIconKind(K::dikIdea), "idea"},
        {ImageIndexOfDiaryIconKind(K::dikLove), "love"},
        {ImageIndexOfHighestPriority(), "priority-highest"},
        {ImageIndexOfHighPriority(), "priority-high"},
        {ImageIndexOfLowPriority(), "priority-low"},
        {ImageIndexOfLowestPriority(), "priority-lowest"},
    };
}

// The navigation groups in the order of their kind: Today, Calendar, Contacts, Events, Tasks, Diary, Notes,
// Desktop Notes, Password Manager, Favorite URLs, Search, Recycle Bin.
const char* const NavBarImages[] = {"today", "calendar",    "contact",  "event",        "task",          "diary",
                                    "note",  "sticky-note", "password", "favorite-url", "advanced-find", "recycle-bin"};

// The order must match TSchedulerImagesStore: the attachment flag is 0, the task flag 1.
const char* const SchedulerImages[] = {"scheduler-attachment", "scheduler-task"};

// The drawing rendered at the list's size (an SVG scales without blurring).
QPixmap Picture(const char* AName, const TImageList& AList)
{
    const QString file = QStringLiteral(":/tarvin/images/%1.svg").arg(QLatin1String(AName));
    QImageReader reader(file);
    // Set before read, so that the SVG is drawn at this size instead of being scaled as a bitmap
    // afterwards.
    reader.setScaledSize(QSize(AList.Width(), AList.Height()));
    const QImage image = reader.read();
    if (image.isNull())
        throw EResNotFound(QStringLiteral("The picture %1 cannot be read: %2").arg(file, reader.errorString()));
    return QPixmap::fromImage(image);
}

QPixmap NoPicture(const TImageList& AList)
{
    QPixmap none(AList.Width(), AList.Height());
    // A new QPixmap has undefined contents until it is filled.
    none.fill(Qt::transparent);
    return none;
}

}  // namespace

TImagesForm::TImagesForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      ilSmallMain(new TImageList(16, 16, this)),
      ilNavBarImages(new TImageList(24, 24, this)),
      ilNavBarSmallImages(new TImageList(16, 16, this)),
      ilScheduler(new TImageList(17, 17, this))
{
    // A static library's resources may be dropped by the linker unless they are registered
    // explicitly; without this the first Picture call would throw.
    InitImagesFormResources();
    setObjectName(QStringLiteral("ImagesForm"));
    ilSmallMain->setObjectName(QStringLiteral("ilSmallMain"));
    ilNavBarImages->setObjectName(QStringLiteral("ilNavBarImages"));
    ilNavBarSmallImages->setObjectName(QStringLiteral("ilNavBarSmallImages"));
    ilScheduler->setObjectName(QStringLiteral("ilScheduler"));

    // Each position starts out transparent and the table then overwrites its own. The lowest index
    // listed is 8 (copy), so 0 to 7 stay blank.
    std::vector<QPixmap> small(SmallMainCount, NoPicture(*ilSmallMain));
    for (const TImageAt& image : SmallMainImages())
        small[size_t(image.Index)] = Picture(image.Name, *ilSmallMain);
    // Added in vector order, blanks included, so that a picture's place in the list equals its
    // number in TImagesStore.
    for (const QPixmap& image : small)
        ilSmallMain->Add(image);
    // Both lists grow in step, so one group index fits either. The drawing is rendered separately
    // for 24 and 16 pixels.
    for (const char* name : NavBarImages) {
        ilNavBarImages->Add(Picture(name, *ilNavBarImages));
        ilNavBarSmallImages->Add(Picture(name, *ilNavBarSmallImages));
    }
    for (const char* name : SchedulerImages)
        ilScheduler->Add(Picture(name, *ilScheduler));
}

TImagesForm& TImagesForm::Sole()
{
    return *TqxSoleSlot<TImagesForm>::Get(true, [] {
        // A widget must go before the application object; the post routines run first in its destructor.
        qAddPostRoutine([] { TqxSoleSlot<TImagesForm>::Free(); });
        return new TImagesForm;
    });
}
