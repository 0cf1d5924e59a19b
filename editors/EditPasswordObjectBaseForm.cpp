/*
 * Supplies the pages, widget factories and password masking on which the credential editors are
 * built. The constructor makes the shared pages; a derived constructor then adds its boxes, and
 * the factories note password and combo boxes in lists. BindControls walks those lists whenever
 * the base form announces a data set, and ApplyUserRights uses the password list to lock the
 * boxes. The hide choice lives in the options of the open file: ShowHideChoice reads it into ticks
 * and masks, and HideBoxToggled writes it back.
 */
#include "EditPasswordObjectBaseForm.h"

#include "EditInfoAssociatedInfosFrame.h"
#include "EditorsLog.h"
#include "EventTaskEditUtils.h"
#include "GeneralFileOptions.h"
#include "PasswordUtils.h"
#include "UserRights.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBPasswordEdit.h"
#include "qxDBRichViewEdit.h"
#include "qxForms.h"
#include "qxShellUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using TEventTaskEditUtils::Named;

namespace {

const QString CommentField = QStringLiteral("C_Comment");

}  // namespace

TEditPasswordObjectBaseForm::TEditPasswordObjectBaseForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner)
{
    resize(520, 500);  // until the bounds stored in the options apply
    QWidget* client = ClientArea();
    pcMain = Named(new QTabWidget(client), "pcMain");
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(4, 4, 4, 4);
    clientLayout->addWidget(pcMain);

    tsGeneral = Named(new QWidget, "tsGeneral");
    // Created without a parent; addLayout below takes it over. It stays empty here, for derived
    // constructors to fill once this one has finished.
    FGeneralGrid = new QGridLayout;
    FGeneralGrid->setColumnStretch(1, 1);
    // The comment has two editors on the same field: this one under the boxes and edtComment2 with
    // a page to itself.
    edtComment1 = Named(new TqxDBRichViewEdit(tsGeneral), "edtComment1");
    fraContactsCategories = new TEditInfoAssociatedInfosFrame(tsGeneral);
    fraContactsCategories->setObjectName(QStringLiteral("fraContactsCategories"));
    {
        auto* box = new QVBoxLayout(tsGeneral);
        box->addLayout(FGeneralGrid);
        auto* comment = Named(new QLabel(QStringLiteral("Co&mment:"), tsGeneral), "lblComment1");
        comment->setBuddy(edtComment1);
        box->addWidget(comment);
        box->addWidget(edtComment1, 1);
        box->addWidget(fraContactsCategories);
    }
    pcMain->addTab(tsGeneral, QStringLiteral("General"));

    // Only an empty page with a layout: GetAllFieldsFrameParent offers it to the base form as the
    // parent of its frame.
    tsAllFields = Named(new QWidget, "tsAllFields");
    (new QVBoxLayout(tsAllFields))->setContentsMargins(0, 0, 0, 0);
    pcMain->addTab(tsAllFields, QStringLiteral("All Fields"));

    tsComment = Named(new QWidget, "tsComment");
    edtComment2 = Named(new TqxDBRichViewEdit(tsComment), "edtComment2");
    (new QVBoxLayout(tsComment))->addWidget(edtComment2);
    pcMain->addTab(tsComment, QStringLiteral("Comment"));

    for (TqxDBRichViewEdit* edit : {edtComment1, edtComment2})
        edit->SetDataField(CommentField);
    // The lists are still empty here, but BindControls reads them when the signal comes, so boxes
    // added later by a derived constructor are bound too.
    connect(this, &TEditInfoBaseForm::InfoDataSetChanged, this, &TEditPasswordObjectBaseForm::BindControls);
    // Connected after the three pages are added, so the page change caused by the first addTab
    // does not call the virtual CloseRichViewDialogs during construction.
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this] { Application::Guarded([this] { CloseRichViewDialogs(); }); });
}

TEditPasswordObjectBaseForm::~TEditPasswordObjectBaseForm()
{
    // The record goes with the base's part: the boxes that hold its data set let go first, and this part hears
    // nothing of it.
    disconnect(this, &TEditInfoBaseForm::InfoDataSetChanged, this, nullptr);
    // Null detaches every bound box. It works here because the lists and the child widgets outlive
    // the destructor's body.
    BindControls(nullptr);
}

bool TEditPasswordObjectBaseForm::HidePasswordInEdit()
{
    const TGeneralFileOptions* options = TGeneralFileOptions::Current();
    return options ? options->HidePasswordInEdit() : true;
}

// With no file open the value is dropped, and HidePasswordInEdit goes on answering true.
void TEditPasswordObjectBaseForm::SetHidePasswordInEdit(bool AValue)
{
    // Kept in the user's options row of the file, written when the file options are saved (at the latest when
    // the file closes).
    if (TGeneralFileOptions* options = TGeneralFileOptions::Current())
        options->SetHidePasswordInEdit(AValue);
}

QString TEditPasswordObjectBaseForm::PortRefusedMessage()
{
    return QStringLiteral("A port is a number of at most nine digits.");
}

void TEditPasswordObjectBaseForm::AddRow(QGridLayout* AGrid, const char* ALabelName, const QString& ACaption,
                                         QWidget* AControl, QWidget* AButton)
{
    // Read once, since adding the label already raises the count. A new QGridLayout counts one
    // row, so the first call uses row 1 and the next row 2; the empty row 0 takes no room.
    const int row = AGrid->rowCount();
    auto* label = Named(new QLabel(ACaption, AControl->parentWidget()), ALabelName);
    label->setBuddy(AControl);
    AGrid->addWidget(label, row, 0);
    // Without a button the control also covers column 2, so its right edge lines up with rows that
    // have one.
    AGrid->addWidget(AControl, row, 1, 1, AButton ? 1 : 2);
    if (AButton)
        AGrid->addWidget(AButton, row, 2);
}

QLineEdit* TEditPasswordObjectBaseForm::NewTextBox(QWidget* AParent, const char* AName, const QString& AFieldName)
{
    auto* box = Named(new QLineEdit(AParent), AName);
    BindInfoControl(box, AFieldName);
    return box;
}

TqxDBPasswordEdit* TEditPasswordObjectBaseForm::NewPasswordBox(QWidget* AParent, const char* AName,
                                                               const QString& AFieldName)
{
    auto* box = Named(new TqxDBPasswordEdit(AParent), AName);
    box->SetDataField(AFieldName);
    // BindControls and ApplyUserRights reach password boxes through this list; one made without
    // this factory would get no data and no read-only state.
    FPasswordEdits.append(box);
    return box;
}

QLineEdit* TEditPasswordObjectBaseForm::NewPortBox(QWidget* AParent, const char* AName, const QString& AFieldName)
{
    QLineEdit* box = NewTextBox(AParent, AName, AFieldName);
    // The pattern must match the whole text. "123456789" passes, a tenth digit or a letter is
    // refused, and an empty text is allowed so that the port can be cleared. The box owns the
    // validator.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), box));
    // The point (0, height) is the box's lower left corner, so the message appears just below it.
    connect(box, &QLineEdit::inputRejected, this,
            [box] { QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), PortRefusedMessage(), box); });
    return box;
}

TqxDBColorImageComboBox* TEditPasswordObjectBaseForm::NewComboBox(QWidget* AParent, const char* AName,
                                                                  const QString& AFieldName)
{
    auto* box = Named(new TqxDBColorImageComboBox(AParent), AName);
    box->SetDataField(AFieldName);
    FComboBoxes.append(box);
    return box;
}

QCheckBox* TEditPasswordObjectBaseForm::NewCheckBox(QWidget* AParent, const char* AName, const QString& ACaption,
                                                    const QString& AFieldName)
{
    auto* box = Named(new QCheckBox(ACaption, AParent), AName);
    BindInfoControl(box, AFieldName);
    return box;
}

QToolButton* TEditPasswordObjectBaseForm::NewLinkButton(QWidget* AParent, const char* AName, QLineEdit* ABox,
                                                        bool AMail)
{
    auto* button = Named(new QToolButton(AParent), AName);
    button->setText(QStringLiteral("..."));
    // A click leaves the focus in the box being edited.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [ABox, AMail] {
        const QString target = ABox->text().trimmed();
        // The text is trimmed first, so a box holding only spaces counts as empty.
        if (target.isEmpty())
            return;
        // The shell opens only web and mail links unasked; a refusal or a desktop without a handler is noted.
        const bool opened =
            AMail ? TShellUtils::SendMailTo(target, QString(), QString()) : TShellUtils::OpenURL(target);
        // The note names the box and leaves out its text.
        if (!opened)
            qCInfo(lcEditors) << "Nothing was opened for the" << ABox->objectName() << "box";
    });
    return button;
}

void TEditPasswordObjectBaseForm::SetHidePasswordBoxes(const QList<QCheckBox*>& ABoxes,
                                                       const QList<TqxDBPasswordEdit*>& AEdits)
{
    // The lists are replaced, not extended, so a form passes all its boxes in one call. After a
    // second call the earlier boxes would stay connected but no longer be updated.
    FHideBoxes = ABoxes;
    FHiddenEdits = AEdits;
    for (QCheckBox* box : ABoxes)
        connect(box, &QCheckBox::toggled, this,
                [this](bool AChecked) { Application::Guarded([this, AChecked] { HideBoxToggled(AChecked); }); });
}

void TEditPasswordObjectBaseForm::ShowHideChoice()
{
    const bool hide = HidePasswordInEdit();
    for (QCheckBox* box : std::as_const(FHideBoxes)) {
        // Without the blocker, setChecked would raise toggled and store the value just read as if
        // the user had chosen it.
        const QSignalBlocker blocker(box);
        box->setChecked(hide);
    }
    for (TqxDBPasswordEdit* edit : std::as_const(FHiddenEdits))
        TPasswordUtils::ConfigPasswordCtrl(*edit->Edit(), hide);
}

void TEditPasswordObjectBaseForm::HideBoxToggled(bool AChecked)
{
    // Stored first, so that another editor reading the choice from now on gets the new value. The
    // loop then also visits the box that was clicked, which already has this state.
    SetHidePasswordInEdit(AChecked);
    for (QCheckBox* box : std::as_const(FHideBoxes)) {
        // Keeps the other boxes from calling this handler again for the same change.
        const QSignalBlocker blocker(box);
        box->setChecked(AChecked);
    }
    for (TqxDBPasswordEdit* edit : std::as_const(FHiddenEdits))
        TPasswordUtils::ConfigPasswordCtrl(*edit->Edit(), AChecked);
}

// Text boxes and check boxes are absent here because BindInfoControl looks after them. A null data
// set detaches the rest.
void TEditPasswordObjectBaseForm::BindControls(TqxDataSet* ADataSet)
{
    edtComment1->SetDataSource(ADataSet);
    edtComment2->SetDataSource(ADataSet);
    for (TqxDBPasswordEdit* edit : std::as_const(FPasswordEdits))
        edit->SetDataSource(ADataSet);
    for (TqxDBColorImageComboBox* box : std::as_const(FComboBoxes))
        box->SetDataSource(ADataSet);
}

QList<TqxDBRichViewEdit*> TEditPasswordObjectBaseForm::GetRichViewEdits() { return {edtComment1, edtComment2}; }

void TEditPasswordObjectBaseForm::InitActions()
{
    TEditInfoBaseForm::InitActions();
    // Done here and not in the constructor, where the boxes of the derived class do not exist yet.
    ShowHideChoice();
}

void TEditPasswordObjectBaseForm::UpdateAllFieldsFrame()
{
    TEditInfoBaseForm::UpdateAllFieldsFrame();
    // A pooled editor shows a choice made meanwhile in another editor.
    ShowHideChoice();
    fraContactsCategories->SetInfoObject(InfoObject());
    fraContactsCategories->SetDataSource(InfoDataSet());
}

void TEditPasswordObjectBaseForm::FreeInfoObject()
{
    // Released in the reverse order of UpdateAllFieldsFrame, and before the base call that frees
    // the record.
    fraContactsCategories->SetDataSource(nullptr);
    fraContactsCategories->SetInfoObject(nullptr);
    TEditInfoBaseForm::FreeInfoObject();
}

void TEditPasswordObjectBaseForm::ApplyUserRights()
{
    TEditInfoBaseForm::ApplyUserRights();
    // With no record the answer is false, so comments, passwords and strip are all locked.
    const bool canEdit = InfoObject() && TUserRights::CanEditInfoObject(InfoObject(), false);
    for (TqxDBRichViewEdit* edit : GetRichViewEdits())
        edit->SetReadOnly(!canEdit);
    for (TqxDBPasswordEdit* edit : std::as_const(FPasswordEdits))
        edit->SetReadOnly(!canEdit);
    fraContactsCategories->SetReadOnly(!canEdit);
}
