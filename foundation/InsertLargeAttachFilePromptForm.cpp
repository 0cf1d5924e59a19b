/*
 * Asks whether a large file goes in as a link or as an attachment. Execute builds the form with
 * the caller's current choice preselected, shows it modally and writes the choice back only after
 * OK. The constructor lays out the controls and then calls EndLocalize, which fills in the caption
 * and the question from the stored file name and size limit.
 */
#include "InsertLargeAttachFilePromptForm.h"

#include "UIUtils.h"
#include "qxAppTitle.h"
#include "qxRSStore.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

}  // namespace

TInsertLargeAttachFilePromptForm::TInsertLargeAttachFilePromptForm(QWidget* AOwner, const QString& AAttachFile,
                                                                   int ALargeAttachFileMinSizeMBytes,
                                                                   bool AInsertAsAttach)
    : TqxBaseForm(AOwner),
      lblInfo(Named(new QLabel(this), "lblInfo")),
      rbFileLink(Named(new QRadioButton(QStringLiteral("Add as a file &link (recommended)"), this), "rbFileLink")),
      rbAttach(
          Named(new QRadioButton(QStringLiteral("Still add as an &attachment (not recommended)"), this), "rbAttach")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel")),
      FAttachFile(AAttachFile),
      FLargeAttachFileMinSizeMBytes(ALargeAttachFileMinSizeMBytes),
      FInsertAsAttach(AInsertAsAttach)
{
    setObjectName(QStringLiteral("InsertLargeAttachFilePromptForm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The file name comes from the disk: shown as plain text, never as markup.
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setWordWrap(true);
    // A word-wrapped label has no natural width of its own; this keeps the question from being
    // laid out as a narrow column.
    lblInfo->setMinimumWidth(380);
    rbFileLink->setChecked(true);
    // The radio buttons share a parent and so exclude each other: true here unchecks the link
    // button, while false changes nothing and leaves the link chosen.
    rbAttach->setChecked(FInsertAsAttach);
    btnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblInfo);
    layout->addSpacing(6);
    layout->addWidget(rbFileLink);
    layout->addWidget(rbAttach);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The window keeps to the size its contents ask for, so it follows the length of the question
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Comes last because it needs the label and the stored arguments.
    EndLocalize();
}

void TInsertLargeAttachFilePromptForm::EndLocalize()
{
    setWindowTitle(TqxUtils::GetProductNameFromAppTitle());
    // Only the name is shown, without its folder: for "/data/film.avi" the question says
    // "film.avi".
    lblInfo->setText(TqxRSStore::Sole().Fmt(QStringLiteral("InsertLargeAttachFilePromptFmt"),
                                            {QFileInfo(FAttachFile).fileName(), FLargeAttachFileMinSizeMBytes}));
}

bool TInsertLargeAttachFilePromptForm::Execute(const QString& AAttachFile, int ALargeAttachFileMinSizeMBytes,
                                               bool& AInsertAsAttach, QWidget* AOwner)
{
    auto form =
        std::make_unique<TInsertLargeAttachFilePromptForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm),
                                                           AAttachFile, ALargeAttachFileMinSizeMBytes, AInsertAsAttach);
    if (form->ShowModal() != mrOk)
        return false;
    // Reading one button is enough, as the two exclude each other. The form is still alive here;
    // the unique_ptr deletes it on return.
    AInsertAsAttach = form->rbAttach->isChecked();
    return true;
}
