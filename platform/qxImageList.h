#pragma once
// The class library's image list: images of one size, addressed by index. An image added masked loses the pixels
// of its mask colour (they become transparent).

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>

class QPainter;

class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(int AWidth = 16, int AHeight = 16, QObject* AOwner = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // The index of the new image; a picture of another size is scaled to the list's.
    int Add(const QPixmap& AImage);
    int AddMasked(const QPixmap& AImage, const QColor& AMaskColor);
    QPixmap Image(int AIndex) const;
    void Draw(QPainter& APainter, int AX, int AY, int AIndex) const;
    void Clear();

signals:
    void Changed();

private:
    int FWidth;
    int FHeight;
    QList<QPixmap> FImages;
};
