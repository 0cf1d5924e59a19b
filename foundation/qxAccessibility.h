#pragma once
// What a screen reader learns of the windows (Qt's accessibility, AT-SPI on Linux). A base form reaches it as what
// it is: the main window and the application windows as frames, an embedded page as a panel, the rest as dialogs
// (Qt would call every one a dialog, since a base form is a QDialog). And every control a user reaches has a name:
// one set by its window, its buddy label, or else the one a sighted user reads beside it, which NameControls gives
// it (the label before it in its layout, the check box or group that introduces it, its tool tip, the name of the
// combo or date box it is part of). Names given that way follow the texts, so a language switch renames them;
// names a window set itself are never touched.

#include <QString>

class QWidget;

namespace TqxAccessibility {

// Installs the roles of the base forms, once per process; RegisterFoundation() calls it.
void Install();

// Names the unnamed controls of the window and of everything on it. The base form and frame call it at every show
// and after every translation.
void NameControls(QWidget* ARoot);
// The control's name is the catalogue's text of AKey (the product's, else the library's), given now and again
// after every language switch: for a control that nothing on the screen names (a view, a list of its own).
void SetNameKey(QWidget* AControl, const QString& AKey);
// The control is named by AIntroducer's text (a label, a check box, or the button that fills a read-only box): for
// controls a window places itself, where no layout tells which stands before which. AIntroducer lives as long.
void SetNamedBy(QWidget* AControl, QWidget* AIntroducer);

}  // namespace TqxAccessibility
