// The image lists: their sizes and counts, a picture at every position the image store names, the emoticons.

#include "FoundationTest.h"
#include "ImagesForm.h"
#include "ImagesStore.h"
#include "TestSupport.h"
#include "qxImageList.h"
#include "qxImagesForm.h"

#include <QImage>
#include <QPainter>
#include <set>

namespace {

// True as soon as one pixel is not fully transparent. An empty image has no pixels to visit and so
// counts as not drawn.
bool Drawn(const TImageList& AList, int AIndex)
{
    const QImage image = AList.Image(AIndex).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST_F(FoundationTest, EveryImageListHasItsSizeAndCount)
{
    TImagesForm& images = TImagesForm::Sole();
    struct Case {
        const char* Name;
        TImageList* List;
        int Size;
        int Count;
    };
    // Scheduler images are 17 pixels square, unlike the 16 of the small lists. Adding a picture to
    // a list means raising its count here.
    const Case cases[] = {
        {"ilSmallMain", images.ilSmallMain, 16, 82},
        {"ilNavBarImages", images.ilNavBarImages, 24, 12},
        {"ilNavBarSmallImages", images.ilNavBarSmallImages, 16, 12},
        {"ilScheduler", images.ilScheduler, 17, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.List->Count(), c.Count);
        EXPECT_EQ(c.List->Image(0).size(), QSize(c.Size, c.Size));
    }
    // The large and small navigation lists are parallel: one index means the same group in both,
    // so a picture missing from either fails that group.
    for (int i = 0; i < images.ilNavBarImages->Count(); ++i)
        EXPECT_TRUE(Drawn(*images.ilNavBarImages, i) && Drawn(*images.ilNavBarSmallImages, i)) << "group " << i;
    EXPECT_EQ(&TImagesForm::Sole(), &images) << "one form for the program";
}

TEST_F(FoundationTest, EveryEmoticonIsDrawnAndDiffersFromTheOthers)
{
    const TImageList& faces = *TqxImagesForm::Sole().ilFace;
    // The check stops the test on a mismatch, since the final comparison means nothing with a
    // wrong number of faces.
    ASSERT_EQ(faces.Count(), TqxImagesForm::FaceCount);
    EXPECT_EQ(faces.Image(0).size(), QSize(20, 20));
    std::set<QByteArray> distinct;
    for (int i = 0; i < faces.Count(); ++i) {
        EXPECT_TRUE(Drawn(faces, i)) << "face " << i;
        const QImage face = faces.Image(i).toImage();
        // The pixels are copied into the array, so the entries outlive the image they came from.
        // Identical faces collapse into one entry, and a single duplicate leaves the set one short
        // of FaceCount.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(face.constBits()), face.sizeInBytes()));
    }
    EXPECT_EQ(int(distinct.size()), TqxImagesForm::FaceCount);
}

TEST_F(FoundationTest, EveryNamedPositionShowsAPicture)
{
    using namespace TImagesStore;
    using K = TDiaryIconKind;
    const TImageList& small = *TImagesForm::Sole().ilSmallMain;
    struct Case {
        const char* Name;
        int Index;
    };
    const Case cases[] = {
        {"root folder", DefaultImageIndexOfRootFolder()},
        {"sub-folder", DefaultImageIndexOfSubFolder()},
        {"open sub-folder", DefaultSelectedIndexOfSubFolder()},
        {"deleted infos", DefaultImageIndexOfDeletedInfos()},
        {"recycle bin", ImageIndexOfRecycleBin()},
        {"contact", ImageIndexOfContact()},
        {"calendar", ImageIndexOfCalendar()},
        {"diary", ImageIndexOfDiary()},
        {"event", ImageIndexOfEvent()},
        {"task", ImageIndexOfTask()},
        {"today", ImageIndexOfKdToday()},
        {"note", ImageIndexOfNote()},
        {"password", ImageIndexOfPassword()},
        {"favorite URL", ImageIndexOfFavoriteURL()},
        {"options sub-type", ImageIndexOfOptionsSubType()},
        {"advanced find", ImageIndexOfAdvancedFind()},
        {"sticky note", ImageIndexOfStickyNote()},
        {"soft reg code", ImageIndexOfSoftRegCode()},
        {"e-mail account", ImageIndexOfEmailAccount()},
        {"FTP account", ImageIndexOfFTPAccount()},
        {"copy", ImageIndexOfCopy()},
        {"attachment", ImageIndexOfAttachment()},
    };
    for (const Case& c : cases) {
        // The range is asserted before drawing, so an index of -1 or one past the end stops here
        // with its name and is never passed to the list.
        ASSERT_TRUE(c.Index >= 0 && c.Index < small.Count()) << c.Name;
        EXPECT_TRUE(Drawn(small, c.Index)) << c.Name;
    }

    // Normal priority and a general diary entry show nothing; every other priority, weather and mood its own.
    EXPECT_EQ(ImageIndexOfNormalPriority(), -1);
    EXPECT_EQ(ImageIndexOfDiaryIconKind(K::dikGeneral), -1);
    // A set drops repeated positions, so its size shows whether two meanings share a picture.
    std::set<int> own;
    for (int index : {ImageIndexOfHighestPriority(), ImageIndexOfHighPriority(), ImageIndexOfLowPriority(),
                      ImageIndexOfLowestPriority()})
        own.insert(index);
    // The loop walks the enum's numeric values, so it relies on the kinds from dikCloudy to
    // dikLove being consecutive. There are 11 of them; a kind added between them needs its own
    // picture and a higher count below.
    for (int kind = int(K::dikCloudy); kind <= int(K::dikLove); ++kind)
        own.insert(ImageIndexOfDiaryIconKind(K(kind)));
    // Four priorities and eleven kinds make 15. If one weather kind reused the picture of a
    // priority, the set would hold 14.
    EXPECT_EQ(own.size(), 4u + 11u) << "no two share a position";
    for (int index : own) {
        ASSERT_TRUE(index >= 0 && index < small.Count()) << index;
        EXPECT_TRUE(Drawn(small, index)) << index;
    }

    // These two flags index the scheduler's own list, not the small main one, so with its 2 images
    // only 0 and 1 are valid.
    const TImageList& scheduler = *TImagesForm::Sole().ilScheduler;
    for (int index : {TSchedulerImagesStore::ImageIndexOfCalendarAttachmentFlag(),
                      TSchedulerImagesStore::ImageIndexOfCalendarTaskFlag()}) {
        ASSERT_TRUE(index >= 0 && index < scheduler.Count());
        EXPECT_TRUE(Drawn(scheduler, index));
    }
}

// Every list, enlarged, on one sheet for a person to look at.
TEST_F(FoundationTest, ImagesFormContactSheet)
{
    const TImagesForm& images = TImagesForm::Sole();
    const QList<const TImageList*> lists = {images.ilSmallMain, images.ilNavBarImages, images.ilNavBarSmallImages,
                                            images.ilScheduler};
    constexpr int Scale = 3;
    constexpr int PerRow = 16;
    // The largest images are 24 pixels, so a cell is 24 * 3 + 8 = 80, leaving 4 pixels around the
    // enlarged picture.
    constexpr int Cell = 24 * Scale + 8;
    int rows = 0;
    // Rounds up, so a partly filled row gets its full height: 82 images give (82 + 15) / 16 = 6
    // rows and 12 give 1. The four lists need 9 rows together.
    for (const TImageList* list : lists)
        rows += (list->Count() + PerRow - 1) / PerRow;
    // Each list is followed by a gap of 8 pixels, added here once per list to match the step at
    // the end of the drawing loop. With 9 rows the sheet is 1280 by 752; if the two sums differed,
    // the last list could be cut off.
    QImage sheet(PerRow * Cell, rows * Cell + int(lists.size()) * 8, QImage::Format_RGB32);
    sheet.fill(QColor(0xf4, 0xf6, 0xf8));
    QPainter painter(&sheet);
    int top = 0;
    for (const TImageList* list : lists) {
        for (int i = 0; i < list->Count(); ++i) {
            // Image 20 goes to column 4 of the list's second row.
            const QRect cell((i % PerRow) * Cell, top + (i / PerRow) * Cell, Cell, Cell);
            painter.fillRect(cell.adjusted(2, 2, -2, -2), Qt::white);
            // The target rectangle does the enlarging: a 16-pixel image fills 48 pixels at the
            // cell's top left, leaving room for its number.
            painter.drawPixmap(QRect(cell.topLeft() + QPoint(4, 4), list->Image(i).size() * Scale), list->Image(i));
            painter.setPen(Qt::gray);
            painter.drawText(cell.adjusted(0, 0, -4, -2), Qt::AlignRight | Qt::AlignBottom, QString::number(i));
        }
        // The division comes first, so only whole rows are multiplied: the first list moves the
        // top down by 6 * 80 + 8 = 488.
        top += (list->Count() + PerRow - 1) / PerRow * Cell + 8;
    }
    // Drawing has to be finished before the sheet is saved, as the painter would otherwise still
    // be active on it.
    painter.end();
    // Saving is the only thing checked; the pictures themselves are left to the person looking.
    ASSERT_TRUE(sheet.save(TestSupport::ArtifactsDir() + QStringLiteral("/images-form.png")));
}

}  // namespace
