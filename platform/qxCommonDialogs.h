#pragma once
// The class library's common dialogs over Qt's file, colour and font dialogs: made, configured, run with Execute
// (true on OK) and read back, as the class library's dialogs were. The filter is the class library's text
// ("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"), turned into Qt's name filters when the dialog runs.

#include "qxGraphics.h"

#include <QColor>
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QDialog;

// The options of the open and save dialogs that mean something here; the others of the class library
// (ofHideReadOnly, ofEnableSizing) are kept so callers read as they did, and change nothing.
enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofAllowMultiSelect,
    ofPathMustExist,
    ofFileMustExist,
    ofEnableSizing
};
using TOpenOptions = QList<TOpenOption>;

// "Description (*.a;*.b)|*.a;*.b|..." as Qt's name filters "Description (*.a *.b)"; "*.*" becomes "*", so "all
// files" lists files without an extension too.
QStringList FilterToNameFilters(const QString& AFilter);

class TCommonDialog : public QObject {
    Q_OBJECT
public:
    // The owner chooses the window the dialog is shown over; it does not own the dialog (whoever made it frees it).
    explicit TCommonDialog(QObject* AOwner = nullptr);
    ~TCommonDialog() override;

    QObject* Owner() const { return FOwner; }
    QString Title;

    // Shows the dialog modally; true when the user confirmed it.
    bool Execute();
    // The dialog's window while it shows, else null.
    QDialog* Handle() const { return FHandle; }

protected:
    // Runs the dialog over the given window; the qx dialogs add their bookkeeping around it.
    virtual bool TaskModalDialog(QWidget* AParentWindow);
    // The window over which the dialog shows when nobody chose one: the owner's window, else the active one.
    QWidget* DefaultParentWindow() const;
    // Shows one Qt dialog modally over the window and returns its result.
    virtual bool Run(QWidget* AParentWindow) = 0;
    // Runs a made Qt dialog modally, keeping it as the Handle while it shows.
    int RunModal(QDialog& ADialog);

private:
    QPointer<QObject> FOwner;
    QPointer<QDialog> FHandle;
};

class TOpenDialog : public TCommonDialog {
    Q_OBJECT
public:
    using TCommonDialog::TCommonDialog;

    QString FileName;
    QStringList Files;
    QString Filter;
    int FilterIndex = 1;  // 1 for the first filter, as in the class library
    QString InitialDir;
    QString DefaultExt;  // without the dot
    TOpenOptions Options{ofHideReadOnly, ofEnableSizing};

protected:
    bool Run(QWidget* AParentWindow) override;
    virtual QFileDialog::AcceptMode Mode() const { return QFileDialog::AcceptOpen; }
};

class TSaveDialog : public TOpenDialog {
    Q_OBJECT
public:
    using TOpenDialog::TOpenDialog;

protected:
    QFileDialog::AcceptMode Mode() const override { return QFileDialog::AcceptSave; }
};

class TOpenPictureDialog : public TOpenDialog {
    Q_OBJECT
public:
    using TOpenDialog::TOpenDialog;
};

class TSavePictureDialog : public TSaveDialog {
    Q_OBJECT
public:
    using TSaveDialog::TSaveDialog;
};

class TColorDialog : public TCommonDialog {
    Q_OBJECT
public:
    using TCommonDialog::TCommonDialog;
    TColor Color = clBlack;

protected:
    bool Run(QWidget* AParentWindow) override;
};

class TFontDialog : public TCommonDialog {
    Q_OBJECT
public:
    using TCommonDialog::TCommonDialog;
    TFont Font;

protected:
    bool Run(QWidget* AParentWindow) override;
};
