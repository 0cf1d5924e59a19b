#include "qxDBPasswordEdit.h"

#include "EditorsLog.h"
#include "qxForms.h"
#include "qxPasswordGeneratorForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

TqxDBPasswordEdit::TqxDBPasswordEdit(QWidget* AParent)
    : TPopupEdit(AParent),
      FDataLink(std::make_unique<TqxFieldDataLink>([this] { FieldChanged(); })),
      FPasswordGeneratorForm(new TqxPasswordGeneratorForm(nullptr, LoadPasswordGeneratorOptions(), true))
{
    TqxPasswordGeneratorForm* form = FPasswordGeneratorForm;
    form->setWindowFlags(Qt::Widget);
    form->EnsureLocalized();
    form->setWindowTitle(QString());
    // Enter and Escape belong to the edit's drop-down, not to the embedded form.
    for (QPushButton* button : {form->btnOK, form->btnCancel}) {
        button->setDefault(false);
        button->setAutoDefault(false);
        button->disconnect(form);
    }
    connect(form->btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { GeneratorOK(); }); });
    connect(form->btnCancel, &QPushButton::clicked, this, &TPopupEdit::CloseUp);
    SetPopupControl(form);
    form->adjustSize();
    const QRect cancel = form->btnCancel->geometry();
    form->setFixedSize(cancel.right() + 1 + 8, cancel.bottom() + 1 + 8);

    // The record's password shows in the drop-down as the edit shows it: masked while the user's choice hides it.
    connect(this, &TPopupEdit::InitPopup, this, [this] {
        if (!Text().isEmpty())
            FPasswordGeneratorForm->SetPassword(Text(), Edit()->echoMode() != QLineEdit::Normal);
    });
    // The field refuses what its data set cannot take (no edit state, a value too long): the user is told.
    connect(Edit(), &QLineEdit::textEdited, this,
            [this](const QString& AText) { Application::Guarded([this, &AText] { WriteField(AText); }); });
}

TqxDBPasswordEdit::~TqxDBPasswordEdit()
{
    FDataLink.reset();
    // A destructor never raises: options that cannot be stored keep their earlier values.
    try {
        SavePasswordGeneratorOptions(FPasswordGeneratorForm->GetOptions());
    } catch (...) {
        qCWarning(lcEditors) << "The password generator's options were not saved:"
                             << ExceptionMessage(std::current_exception());
    }
}

void TqxDBPasswordEdit::FieldChanged()
{
    if (!FDataLink || FReadingField)
        return;
    const QScopedValueRollback reading(FReadingField, true);
    const TqxField* field = FDataLink->Field();
    SetText(field && !field->IsNull() ? field->AsString() : QString());
}

void TqxDBPasswordEdit::WriteField(const QString& AText)
{
    const QScopedValueRollback writing(FReadingField, true);
    if (TqxField* field = FDataLink->EditableField())
        field->SetAsString(AText);
}

void TqxDBPasswordEdit::GeneratorOK()
{
    const QString password = FPasswordGeneratorForm->GetPassword();
    if (FDataLink->Field()) {
        WriteField(password);
        FieldChanged();
    } else {
        SetText(password);
    }
    CloseUp();
}
