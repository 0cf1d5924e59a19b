/*
 * Moves rich text between a data set's current row and documents held in memory. Reading and
 * exporting bind a hidden data-aware editor to the field and hand its rich view to the editor
 * overloads. Both imports go through FillRow, which builds the document in an unbound editor and
 * then derives the plain-text and brief columns from it.
 */
#include "qxDBRichViewUtils.h"

#include "qxDBRichViewEdit.h"
#include "qxDataSet.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"
#include "qxStrUtils.h"

#include <QApplication>
#include <QTextDocument>
#include <QWidget>
#include <functional>
#include <memory>

namespace TRichViewUtils {

namespace {

// A hidden editor on a window of its own, both freed when it goes, also on failure.
struct THiddenEditor {
    THiddenEditor() : Window(std::make_unique<QWidget>()), Control(new TqxDBRichViewEdit(Window.get()))
    {
        // Set before a field is bound, so loading a document here starts no live spelling.
        Control->SetLiveSpelling(false);
    }
    // Runs before the members are destroyed, so the control lets go of the caller's data set while
    // it is still whole.
    ~THiddenEditor() { Control->SetDataSource(nullptr); }

    // Must stay declared before Control, whose initializer takes this window as its parent; the
    // window then deletes the control.
    std::unique_ptr<QWidget> Window;
    TqxDBRichViewEdit* Control;
};

TqxField* ExistingField(TqxDataSet& ADataSet, const QString& AName)
{
    // Null tells FillRow to skip the optional column.
    return AName.isEmpty() ? nullptr : ADataSet.FindField(AName);
}

void FillRow(const std::function<void(TCustomRichViewEdit&)>& AInsert, TqxDataSet& ADataSet, const QString& AFieldName,
             const QString& ABriefFieldName, const QString& APlainTextFieldName, const TFont* ADefaultFont)
{
    TqxField& documentField = ADataSet.FieldByName(AFieldName);
    TCustomRichViewEdit editor;
    editor.document()->setDefaultFont(ADefaultFont ? ADefaultFont->Font : QApplication::font("QMenu"));
    // Runs before the first SetValue, so an exception thrown here leaves all three columns
    // untouched.
    AInsert(editor);
    documentField.SetValue(editor.SaveDocument());
    if (TqxField* plain = ExistingField(ADataSet, APlainTextFieldName)) {
        plain->SetValue(GetPlainText(editor, true));
        if (TqxField* brief = ExistingField(ADataSet, ABriefFieldName))
            brief->SetValue(TStrUtils::GetFirstLine(plain->Value().toString()));
    } else if (TqxField* brief = ExistingField(ADataSet, ABriefFieldName)) {
        brief->SetValue(GetFirstParagraph(editor));
    }
}

}  // namespace

QString GetPlainText(TqxDataSet& ADataSet, const QString& AFieldName, bool ATrim)
{
    THiddenEditor hidden;
    hidden.Control->SetDataField(AFieldName);
    hidden.Control->SetDataSource(&ADataSet);
    return GetPlainText(*hidden.Control->GetRichView(), ATrim);
}

bool ExportToFile(TqxDataSet& ADataSet, const QString& AFieldName, const QString& AFile)
{
    THiddenEditor hidden;
    hidden.Control->SetDataField(AFieldName);
    hidden.Control->SetDataSource(&ADataSet);
    return ExportToFile(*hidden.Control->GetRichView(), AFile);
}

void ImportFromText(const QString& AText, TqxDataSet& ADataSet, const QString& AFieldName,
                    const QString& ABriefFieldName, const QString& APlainTextFieldName, const TFont* ADefaultFont)
{
    // Capturing by reference is enough because FillRow calls the lambda before it returns.
    FillRow([&](TCustomRichViewEdit& AEditor) { AEditor.SetPlainTextDocument(AText); }, ADataSet, AFieldName,
            ABriefFieldName, APlainTextFieldName, ADefaultFont);
}

void ImportFromFile(const QString& AFile, TqxDataSet& ADataSet, const QString& AFieldName,
                    const QString& ABriefFieldName, const QString& APlainTextFieldName, const TFont* ADefaultFont)
{
    FillRow([&](TCustomRichViewEdit& AEditor) { TRichViewUtils::ImportFromFile(AFile, AEditor); }, ADataSet, AFieldName,
            ABriefFieldName, APlainTextFieldName, ADefaultFont);
}

}  // namespace TRichViewUtils
