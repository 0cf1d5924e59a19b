#pragma once
// The pictures of the rich-text frame's actions, drawn by us on a 16-unit grid at every size asked for, so the
// tool bars look the same on every desktop whatever its icon theme.

#include <QColor>
#include <QIcon>

namespace TRichEditIcons {

// The icon of an action by its picture name ("bold", "align-left"...); an unknown name gives an empty icon.
QIcon Icon(const QString& AName);
// The colour button's picture: its letter or brush over a bar of the colour.
QIcon ColorIcon(const QString& AName, const QColor& AColor);

}  // namespace TRichEditIcons
