#pragma once
// The dialogs of the rich-text editing actions, windows of the program (base forms): paragraph (TfrmRVPara) and
// background (TfrmRVBack), each with "Set as Default" for new documents (TqxRichViewEditOptions); the size of a
// new table (TqxTableSizeForm); find and replace (TRVFindDialog, not modal); and the small forms of the other
// actions: a few numbers (TRVValuesForm: cell split, table and picture properties, padding), the list style
// (TRVListForm) and the paste format (TRVPasteSpecialForm). Each edits a value struct; the frame reads the
// document into it and applies it on OK.

#include "qxBaseForm.h"
#include "qxGraphics.h"
#include "qxRichViewEditOptions.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QTextDocument>
#include <QTextListFormat>
#include <QTextOption>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;

struct TRVParaValues {
    TRVAlignment Alignment = rvaLeft;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;  // negative: hanging
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    int LineSpacing = 100;
    TRVLineSpacingType LineSpacingType = rvlsPercent;
    int OutlineLevel = 0;  // 0 body text, 1..9
    QList<QTextOption::Tab> Tabs;
    bool KeepLinesTogether = false;
    bool KeepWithNext = false;
};

class TfrmRVPara : public TqxBaseForm {
    Q_OBJECT
public:
    TfrmRVPara(QWidget* AOwner, const TRVParaValues& AValues, bool AWithTabs = true);
    static bool Execute(QWidget* AOwner, TRVParaValues& AValues);

    // The values as the fields show them.
    TRVParaValues Values() const;
    // Asks, then stores the values entered as the defaults of new documents; false when the user said No.
    bool SetAsDefault();

    QButtonGroup* rgAlignment;
    QSpinBox* seLeftIndent;
    QSpinBox* seRightIndent;
    QSpinBox* seFirstIndent;
    QComboBox* cmbFirstLine;  // "(none)", "&Hanging", "&Indented"
    QSpinBox* seSpaceBefore;
    QSpinBox* seSpaceAfter;
    QComboBox* cmbLineSpacing;
    QDoubleSpinBox* seLineSpacingBy;
    QComboBox* cmbOutlineLevel;
    QTextEdit* pbSample;
    QSpinBox* seTabPosition;
    QListWidget* lstTabs;
    QButtonGroup* rgTabAlign;
    QLabel* lblTabsToDelete;
    QCheckBox* cbKeepLinesTogether;
    QCheckBox* cbKeepWithNext;
    QPushButton* btnSetAsDefault;
    QTabWidget* pcPara;

private:
    void Load(const TRVParaValues& AValues);
    void UpdateSample();
    void FirstIndentChanged();
    void LeftIndentChanged();
    void LineSpacingChosen();
    void LineSpacingTyped();
    QList<QTextOption::Tab> FTabs;
    QList<double> FDeletedTabs;
    bool FUpdating = false;
};

struct TRVBackValues {
    TColor Color = clNone;
    QImage Picture;
    TBackgroundStyle Style = bsNoBitmap;
    int LeftMargin = 5;
    int TopMargin = 5;
    int RightMargin = 5;
    int BottomMargin = 5;
};

class TfrmRVBack : public TqxBaseForm {
    Q_OBJECT
public:
    TfrmRVBack(QWidget* AOwner, const TRVBackValues& AValues);
    static bool Execute(QWidget* AOwner, TRVBackValues& AValues);

    TRVBackValues Values() const { return FValues; }
    // Opens a picture file; false (and the message shown) when it is no picture.
    bool OpenPicture(const QString& AFile);
    bool SetAsDefault();

    QPushButton* btnColor;
    QCheckBox* cbNoColor;
    QLabel* imgPreview;
    QPushButton* btnOpen;
    QPushButton* btnSave;
    QPushButton* btnClear;
    QButtonGroup* rgPosition;
    QPushButton* btnPadding;
    QPushButton* btnSetAsDefault;

private:
    void UpdatePreview();
    TRVBackValues FValues;
};

class TqxTableSizeForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TqxTableSizeForm(QWidget* AOwner);

    int GetColCount() const;
    int GetRowCount() const;

    QSpinBox* edtColCount;
    QSpinBox* edtRowCount;
};

// A few whole numbers under a caption.
class TRVValuesForm : public TqxBaseForm {
    Q_OBJECT
public:
    struct TField {
        QString Label;
        int Min;
        int Max;
        int Value;
    };
    TRVValuesForm(QWidget* AOwner, const QString& ACaption, const QList<TField>& AFields);
    static bool Execute(QWidget* AOwner, const QString& ACaption, QList<TField>& AFields);
    QList<QSpinBox*> Edits;
};

class TRVListForm : public TqxBaseForm {
    Q_OBJECT
public:
    // QTextListFormat::Style values; 0 for no list.
    TRVListForm(QWidget* AOwner, int AStyle);
    static bool Execute(QWidget* AOwner, int& AStyle);
    QListWidget* lstStyles;
};

class TRVPasteSpecialForm : public TqxBaseForm {
    Q_OBJECT
public:
    // The formats offered by name; the chosen one on OK.
    TRVPasteSpecialForm(QWidget* AOwner, const QStringList& AFormats);
    static bool Execute(QWidget* AOwner, const QStringList& AFormats, int& AChosen);
    QListWidget* lstFormats;
};

// The text and target of a link.
class TRVHyperlinkForm : public TqxBaseForm {
    Q_OBJECT
public:
    TRVHyperlinkForm(QWidget* AOwner, const QString& AText, const QString& ATarget);
    static bool Execute(QWidget* AOwner, QString& AText, QString& ATarget);
    QLineEdit* edtText;
    QLineEdit* edtTarget;
};

// Find and replace in one editor; shown without blocking, closed by its owner.
class TRVFindDialog : public TqxBaseForm {
    Q_OBJECT
public:
    TRVFindDialog(QWidget* AOwner, QTextEdit* AEditor, bool AReplace);

    // The last search of the program, for Find Next without a dialog.
    static QString& LastText();
    static QTextDocument::FindFlags& LastFlags();
    // Finds the next occurrence from the caret; false (and a message unless AQuiet) when there is none.
    static bool FindNext(QTextEdit& AEditor, const QString& AText, QTextDocument::FindFlags AFlags, bool AQuiet);

    bool FindNext();
    bool ReplaceOne();
    int ReplaceAll();

    QLineEdit* edtFindWhat;
    QLineEdit* edtReplaceWith;
    QCheckBox* cbMatchCase;
    QCheckBox* cbWholeWord;
    QCheckBox* cbUp;
    QPushButton* btnFindNext;
    QPushButton* btnReplace;
    QPushButton* btnReplaceAll;

private:
    QTextDocument::FindFlags Flags() const;
    QPointer<QTextEdit> FEditor;
};
