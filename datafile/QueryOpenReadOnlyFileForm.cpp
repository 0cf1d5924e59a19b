/*
 * Lets the user choose how to open a file marked read-only and turns that choice into one path.
 * The constructor first probes whether the attribute can be changed, and the result decides which
 * radio buttons are usable. Browsing only fills the edit with a target name; the disk work waits
 * for OK. Both routes through OK store FFileToOpen before setting mrOk, so a caller that sees mrOk
 * finds a path there. Execute wraps the whole exchange in one modal call.
 */
#include "QueryOpenReadOnlyFileForm.h"

#include "KdDialogFactory.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxFileUtils.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Returns the pointer with its own type, so a widget can be created and named in one expression
// inside the constructor's initializer list.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

}  // namespace

TQueryOpenReadOnlyFileForm::TQueryOpenReadOnlyFileForm(QWidget* AOwner, const QString& AFile)
    : TqxBaseForm(AOwner),
      FFile(AFile),
      lblPrompt(Named(new QLabel(this), "lblPrompt")),
      rbClearReadOnlyAttr(Named(new QRadioButton(QStringLiteral("&Clear the read-only attribute of the file and "
                                                                "reopen it"),
                                                 this),
                                "rbClearReadOnlyAttr")),
      rbOpenCopiedFile(Named(new QRadioButton(QStringLiteral("&Make a writable copy of the file and open that "
                                                             "file"),
                                              this),
                             "rbOpenCopiedFile")),
      edtCopiedFile(Named(new QLineEdit(this), "edtCopiedFile")),
      actBrowse(Named(new QAction(QStringLiteral("&..."), this), "actBrowse")),
      actOk(Named(new QAction(QStringLiteral("OK"), this), "actOk")),
      btnBrowse(Named(new QToolButton(this), "btnBrowse")),
      btnOK(Named(new QPushButton(this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel"))
{
    setObjectName(QStringLiteral("QueryOpenReadOnlyFileForm"));
    setWindowTitle(QStringLiteral("Open Read Only File"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lblPrompt->setWordWrap(true);
    // The prompt contains a file name; as plain text, a character such as < in it is not taken for
    // markup.
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setFont(QApplication::font("QMenu"));
    lblPrompt->setMinimumWidth(420);
    auto* lblSelect = Named(new QLabel(QStringLiteral("Please select:"), this), "lblSelect");
    edtCopiedFile->setReadOnly(true);
    QPalette palette = edtCopiedFile->palette();
    // The edit takes the button colour as its background, so it looks like a field that cannot be
    // typed in.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edtCopiedFile->setPalette(palette);
    // A tool button shows its action's icon text, which Qt derives by dropping "&" and "...": nothing would be left.
    actBrowse->setIconText(QStringLiteral("..."));
    // The tool button follows its default action, so enabling or disabling actBrowse in
    // UpdateActions also changes the button.
    btnBrowse->setDefaultAction(actBrowse);
    // A push button has no default action: its text is copied here and its click is forwarded to
    // actOk further down.
    btnOK->setText(actOk->text());
    btnOK->setDefault(true);
    rbClearReadOnlyAttr->setChecked(true);

    auto* copy = new QHBoxLayout;
    copy->setContentsMargins(20, 0, 0, 0);
    copy->addWidget(edtCopiedFile, 1);
    copy->addWidget(btnBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblPrompt);
    layout->addSpacing(6);
    layout->addWidget(lblSelect);
    layout->addWidget(rbClearReadOnlyAttr);
    layout->addWidget(rbOpenCopiedFile);
    layout->addLayout(copy);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Whether the attribute can be cleared, leaving the file as it was.
    TFileUtils::SetFileReadOnly(FFile, false);
    // The attribute is read back to learn whether clearing worked. If it did, it is set again at
    // once, because nothing has been chosen yet and Cancel must leave the file read-only.
    if (!TFileUtils::IsReadOnlyFile(FFile)) {
        TFileUtils::SetFileReadOnly(FFile, true);
    } else {
        // Setting the check from code does not emit clicked, so falling back to the copy opens no
        // file dialog during construction.
        rbOpenCopiedFile->setChecked(true);
        rbClearReadOnlyAttr->setEnabled(false);
    }
    // The signals are not connected yet, so the first state has to be set by hand.
    UpdateActions();

    // The two radio buttons exclude each other, so watching one for toggled covers a change in
    // either direction.
    connect(rbClearReadOnlyAttr, &QRadioButton::toggled, this, [this] { UpdateActions(); });
    connect(rbOpenCopiedFile, &QRadioButton::clicked, this,
            [this] { Application::Guarded([this] { rbOpenCopiedFileClick(); }); });
    connect(actBrowse, &QAction::triggered, this, [this] { Application::Guarded([this] { actBrowseExecute(); }); });
    connect(actOk, &QAction::triggered, this, [this] { Application::Guarded([this] { actOkExecute(); }); });
    connect(btnOK, &QPushButton::clicked, actOk, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    EndLocalize();
}

void TQueryOpenReadOnlyFileForm::EndLocalize()
{
    lblPrompt->setText(TKdRSStore::Sole().Fmt(QStringLiteral("OpenReadOnlyFilePromptFmt"), {FFile}));
}

void TQueryOpenReadOnlyFileForm::UpdateActions() { actBrowse->setEnabled(rbOpenCopiedFile->isChecked()); }

// Picking the copy option leads straight to the file dialog unless a name was chosen earlier. If
// that dialog is cancelled the option stays checked with an empty edit, which actOkExecute deals
// with.
void TQueryOpenReadOnlyFileForm::rbOpenCopiedFileClick()
{
    UpdateActions();
    if (edtCopiedFile->text().isEmpty())
        actBrowseExecute();
}

void TQueryOpenReadOnlyFileForm::actBrowseExecute()
{
    auto dialog = TKdDialogFactory::CreateSaveKdFileDialog(this, QString());
    const QFileInfo file(FFile);
    // Browsing again starts from the name already chosen. The first time, the proposal is a name
    // made from the original's, in the original's own folder.
    dialog->FileName =
        !edtCopiedFile->text().isEmpty()
            ? edtCopiedFile->text()
            : file.absolutePath() + '/' + TKdRSStore::Sole().Fmt(QStringLiteral("CopiedNameFmt"), {file.fileName()});
    if (dialog->Execute())
        edtCopiedFile->setText(dialog->FileName);
}

// The dialog closes only when FFileToOpen has been set; each early return on the copy route leaves
// it open for another try.
void TQueryOpenReadOnlyFileForm::actOkExecute()
{
    if (rbClearReadOnlyAttr->isChecked()) {
        TFileUtils::SetFileReadOnly(FFile, false);
        FFileToOpen = FFile;
        SetModalResult(mrOk);
        return;
    }
    // OK without a target asks for one now. If that is cancelled too, the text is still empty and
    // the test below ends the attempt.
    if (edtCopiedFile->text().isEmpty())
        actBrowseExecute();
    const QString copy = edtCopiedFile->text();
    if (copy.isEmpty())
        return;
    // Only a file error is reported here with both names; other exceptions go on to the Guarded
    // call around this handler.
    try {
        TFileUtils::CopyFileOver(FFile, copy);
    } catch (const EInOutError& e) {
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("CannotCopyFileFmt"), {FFile, copy, e.Message()}),
                               this);
        return;
    }
    // A copy can inherit the read-only attribute of its source, so it is cleared after copying,
    // once the target exists.
    TFileUtils::SetFileReadOnly(copy, false);
    FFileToOpen = copy;
    SetModalResult(mrOk);
}

// AFile goes in as the read-only file and is overwritten only on mrOk, so after Cancel the caller
// still has its original path. The unique_ptr deletes the form on both exits, although it may have
// an owner.
bool TQueryOpenReadOnlyFileForm::Execute(QString& AFile, QWidget* AOwner)
{
    auto form = std::make_unique<TQueryOpenReadOnlyFileForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AFile);
    if (form->ShowModal() != mrOk)
        return false;
    AFile = form->FileToOpen();
    return true;
}
