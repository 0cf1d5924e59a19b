#include "ImagesForm.h"

#include "ImagesStore.h"
#include "qxException.h"
#include "qxImageList.h"
#include "qxSoleSlot.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <vector>

// Resources of a static library are registered by name, outside any namespace.
static void InitImagesFormResources() { Q_INIT_RESOURCE(ImagesForm); }

namespace {

constexpr int SmallMainCount = 82;

struct TImageAt {
    int Index;
    const char* Name;
};

std::vector<TImageAt> SmallMainImages()
{
    using namespace TImagesStore;
    using K = TDiaryIconKind;
    return {
        {ImageIndexOfCopy(), "copy"},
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
const char* const NavBarImages[] = {"today", "calendar", "contact", "event", "task", "diary", "note", "sticky-note",
                                    "password", "favorite-url", "advanced-find", "recycle-bin"};

const char* const SchedulerImages[] = {"scheduler-attachment", "scheduler-task"};

// The drawing rendered at the list's size (an SVG scales without blurring).
QPixmap Picture(const char* AName, const TImageList& AList)
{
    const QString file = QStringLiteral(":/tarvin/images/%1.svg").arg(QLatin1String(AName));
    QImageReader reader(file);
    reader.setScaledSize(QSize(AList.Width(), AList.Height()));
    const QImage image = reader.read();
    if (image.isNull())
        throw EResNotFound(QStringLiteral("The picture %1 cannot be read: %2").arg(file, reader.errorString()));
    return QPixmap::fromImage(image);
}

// An emoticon of ours: a face whose eyes, brows, mouth and colour vary with the index.
QPixmap Face(int AIndex, int ASize)
{
    QPixmap pixmap(ASize, ASize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ASize / 20.0, ASize / 20.0);
    const QColor faces[] = {QColor(0xff, 0xd2, 0x3f), QColor(0xff, 0xc0, 0x30), QColor(0xff, 0x9a, 0x8a),
                            QColor(0xa8, 0xd8, 0x70)};
    const QColor ink(0x5a, 0x3a, 0x10);
    p.setPen(QPen(ink, 1));
    p.setBrush(faces[AIndex / 5 % 4]);
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setBrush(ink);
    const int eyes = AIndex % 4;
    if (eyes == 1) {  // winking
        p.drawEllipse(QPointF(7, 8), 1.3, 1.6);
        p.drawLine(QPointF(11.5, 8), QPointF(14.5, 8));
    } else if (eyes == 2) {  // closed, smiling eyes
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 6.5, 4, 3), 0, 180 * 16);
        p.drawArc(QRectF(11, 6.5, 4, 3), 0, 180 * 16);
    } else {
        p.drawEllipse(QPointF(7, 8), 1.3, eyes == 3 ? 2.2 : 1.6);
        p.drawEllipse(QPointF(13, 8), 1.3, eyes == 3 ? 2.2 : 1.6);
    }
    if (AIndex % 3 == 2) {  // brows
        p.drawLine(QPointF(5, 4.8), QPointF(8.5, 5.6));
        p.drawLine(QPointF(15, 4.8), QPointF(11.5, 5.6));
    }
    p.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    switch (AIndex % 5) {
    case 0: mouth.moveTo(6, 12); mouth.quadTo(10, 16.5, 14, 12); break;            // smile
    case 1: mouth.moveTo(6, 15); mouth.quadTo(10, 11, 14, 15); break;              // sad
    case 2: mouth.addEllipse(QRectF(8.3, 12, 3.4, 3.6)); break;                    // surprised
    case 3: mouth.moveTo(6.5, 13.5); mouth.lineTo(13.5, 13.5); break;              // straight
    default: mouth.moveTo(5.5, 11.5); mouth.quadTo(10, 18, 14.5, 11.5); mouth.closeSubpath(); break;  // laughing
    }
    if (AIndex % 5 == 4)
        p.setBrush(QColor(0xa0, 0x20, 0x20));
    p.drawPath(mouth);
    return pixmap;
}

QPixmap NoPicture(const TImageList& AList)
{
    QPixmap none(AList.Width(), AList.Height());
    none.fill(Qt::transparent);
    return none;
}

}  // namespace

TImagesForm::TImagesForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      ilSmallMain(new TImageList(16, 16, this)),
      ilNavBarImages(new TImageList(24, 24, this)),
      ilNavBarSmallImages(new TImageList(16, 16, this)),
      ilScheduler(new TImageList(17, 17, this)),
      ilFace(new TImageList(20, 20, this))
{
    InitImagesFormResources();
    setObjectName(QStringLiteral("ImagesForm"));
    ilSmallMain->setObjectName(QStringLiteral("ilSmallMain"));
    ilNavBarImages->setObjectName(QStringLiteral("ilNavBarImages"));
    ilNavBarSmallImages->setObjectName(QStringLiteral("ilNavBarSmallImages"));
    ilScheduler->setObjectName(QStringLiteral("ilScheduler"));
    ilFace->setObjectName(QStringLiteral("ilFace"));

    std::vector<QPixmap> small(SmallMainCount, NoPicture(*ilSmallMain));
    for (const TImageAt& image : SmallMainImages())
        small[size_t(image.Index)] = Picture(image.Name, *ilSmallMain);
    for (const QPixmap& image : small)
        ilSmallMain->Add(image);
    for (const char* name : NavBarImages) {
        ilNavBarImages->Add(Picture(name, *ilNavBarImages));
        ilNavBarSmallImages->Add(Picture(name, *ilNavBarSmallImages));
    }
    for (const char* name : SchedulerImages)
        ilScheduler->Add(Picture(name, *ilScheduler));
    for (int i = 0; i < FaceCount; ++i)
        ilFace->Add(Face(i, ilFace->Width()));
}

TImagesForm& TImagesForm::Sole()
{
    return *TqxSoleSlot<TImagesForm>::Get(true, [] {
        // A widget must go before the application object; the post routines run first in its destructor.
        qAddPostRoutine([] { TqxSoleSlot<TImagesForm>::Free(); });
        return new TImagesForm;
    });
}
