/*
 * Shows one diary entry and keeps its controls bound to the row behind it. SetInfoObject leads to
 * SetDiary, which moves the notifications from the old entry to the new one and passes the entry's
 * data set to SetDataSource, where the controls are bound. The day labels are not bound:
 * UpdateDayInfo recomputes them when the entry, its row, its date, the calendar options or the
 * language change. Both the entry and the data set belong to others, so the destructor undoes the
 * registrations and bindings before the controls go.
 */
#include "EditDiaryFrame.h"

#include "DiaryNote.h"
#include "DiaryUtils.h"
#include "EditInfoAssociatedInfosFrame.h"
#include "ImagesForm.h"
#include "KdCalendarUtils.h"
#include "Options.h"
#include "UIUtils.h"
#include "qxDBBinding.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBRichViewEdit.h"
#include "qxGraphics.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString DateField = QStringLiteral("C_Date");
const QString TitleField = QStringLiteral("C_Title");
const QString ContentField = QStringLiteral("C_Content");

void FillIconKinds(TqxDBColorImageComboBox* ACombo, TWeatherOrEmotionKind AKind)
{
    // Refilling a combo box changes its current item; unblocked, that would be signalled like a
    // choice by the user.
    const QSignalBlocker blocker(ACombo);
    ACombo->setUpdatesEnabled(false);
    TDiaryUtils::FillDiaryIconKindList(*ACombo->Properties(), AKind);
    const TImageList* images = TImagesForm::Sole().ilSmallMain;
    for (int i = 0; i < ACombo->count(); ++i) {
        const int image = ACombo->itemData(i, TqxImageComboBoxProperties::ImageIndexRole).toInt();
        // An item whose image index lies outside the list gets no icon here and keeps its text.
        if (image >= 0 && image < images->Count())
            ACombo->setItemIcon(i, QIcon(images->Image(image)));
    }
    // Depends on the item count, so it follows the filling.
    ACombo->Properties()->SetDropDownRows(TUIUtils::GetBestDropDownRows(ACombo->count()));
    ACombo->setUpdatesEnabled(true);
}

void StripAmpersand(QString& AText) { AText.remove(QLatin1Char('&')); }

}  // namespace

TEditDiaryFrame::TEditDiaryFrame(QWidget* AOwner, QWidget* AParent)
    : TInfoCommentFrame(AOwner, AParent),
      pnlDayInfo(new QFrame(this)),
      lblWeekYearMonthDayInfo(new QLabel(pnlDayInfo)),
      lblWeekNumDayNumInfo(new QLabel(pnlDayInfo)),
      cbIconKind(new TqxDBColorImageComboBox(this)),
      cbIconKind2(new TqxDBColorImageComboBox(this)),
      lblTitle(new QLabel(tr("T&itle:"), this)),
      edtTitle(new QLineEdit(this)),
      edtContent(new TqxDBRichViewEdit(this)),
      fraContactsCategories(new TEditInfoAssociatedInfosFrame(this))
{
    setObjectName(QStringLiteral("EditDiaryFrame"));
    pnlDayInfo->setObjectName(QStringLiteral("pnlDayInfo"));
    lblWeekYearMonthDayInfo->setObjectName(QStringLiteral("lblWeekYearMonthDayInfo"));
    lblWeekNumDayNumInfo->setObjectName(QStringLiteral("lblWeekNumDayNumInfo"));
    cbIconKind->setObjectName(QStringLiteral("cbIconKind"));
    cbIconKind2->setObjectName(QStringLiteral("cbIconKind2"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtContent->setObjectName(QStringLiteral("edtContent"));
    fraContactsCategories->setObjectName(QStringLiteral("fraContactsCategories"));
    lblTitle->setBuddy(edtTitle);
    cbIconKind->SetDataField(QStringLiteral("C_IconKind"));
    cbIconKind2->SetDataField(QStringLiteral("C_IconKind2"));
    edtContent->SetDataField(ContentField);
    // Limits typing to 256 characters.
    edtTitle->setMaxLength(256);

    // The panel has no layout; LayoutDayInfo places its two labels by hand, so the panel needs a
    // height of its own.
    pnlDayInfo->setMinimumHeight(24);
    QFont dayFont = QApplication::font("QMenu");
    lblWeekYearMonthDayInfo->setFont(dayFont);
    lblWeekNumDayNumInfo->setFont(dayFont);
    lblWeekNumDayNumInfo->setForegroundRole(lblWeekYearMonthDayInfo->foregroundRole());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlDayInfo);
    auto* row = new QHBoxLayout;
    row->addWidget(cbIconKind);
    row->addWidget(cbIconKind2);
    row->addWidget(lblTitle);
    row->addWidget(edtTitle, 1);
    layout->addLayout(row);
    layout->addWidget(edtContent, 1);
    layout->addWidget(fraContactsCategories);

    // The pickers are filled before any data set is bound, so no field value has to be matched
    // against an empty list.
    FillIconKindLists();
    TFont font;
    TOptions::Sole().GetDefaultDiaryFont(font);
    edtContent->SetDefaultFont(font);
    // Paired with the detach in the destructor.
    TOptionsNotificationMgr::Sole().AttachObserver(this);
    UpdateDayInfo();
}

TEditDiaryFrame::~TEditDiaryFrame()
{
    // Notifications are cut off first, so that no options broadcast or entry event reaches the
    // frame while it is being taken apart.
    TOptionsNotificationMgr::Sole().DetachObserver(this);
    Detach();
    SetDataSource(nullptr);
    // The editor goes first: it may still write into the row while it is unbound.
    delete edtContent;
    // SetDataSource and CloseRichViewDialogs test this pointer, so it must not keep the deleted
    // address.
    edtContent = nullptr;
}

void TEditDiaryFrame::FillIconKindLists()
{
    FillIconKinds(cbIconKind, TWeatherOrEmotionKind::woekWeather);
    FillIconKinds(cbIconKind2, TWeatherOrEmotionKind::woekEmotion);
}

// Undoes exactly what SetDiary registered, with the same object and method pairs; a registration
// added there needs its counterpart here. Without an entry it does nothing.
void TEditDiaryFrame::Detach()
{
    if (!FDiary)
        return;
    FDiary->UnRegisterDataSetAfterScroll(TDomainNotifyEvent(this, &TEditDiaryFrame::DiaryScrolled));
    FDiary->RemoveFreeNotification(TDomainNotifyEvent(this, &TEditDiaryFrame::DiaryFreed));
    FDiary->UnRegisterFieldOnChange(DateField, TFieldOnChangeProc(this, &TEditDiaryFrame::UpdateDayInfo));
    FDiary = nullptr;
}

void TEditDiaryFrame::SetDiary(TDiary* AValue)
{
    // Setting the same entry again skips the registrations, which would otherwise double up, but
    // still refreshes the binding, the groups strip and the day labels below.
    if (AValue != FDiary) {
        Detach();
        FDiary = AValue;
        if (FDiary) {
            FDiary->RegisterDataSetAfterScroll(TDomainNotifyEvent(this, &TEditDiaryFrame::DiaryScrolled));
            FDiary->FreeNotification(TDomainNotifyEvent(this, &TEditDiaryFrame::DiaryFreed));
            FDiary->RegisterFieldOnChange(DateField, TFieldOnChangeProc(this, &TEditDiaryFrame::UpdateDayInfo));
        }
    }
    // No entry, or an entry without a data holder, unbinds the controls.
    SetDataSource(FDiary && FDiary->DataHolder() ? &FDiary->DataHolder()->DataSet() : nullptr);
    // Only a new entry takes the diary font and the default paragraph attributes at this point;
    // they are read from the options again because these may have changed since the frame was
    // built.
    if (FDiary && FDiary->IsNew()) {
        TFont font;
        TOptions::Sole().GetDefaultDiaryFont(font);
        edtContent->SetDefaultFont(font);
        edtContent->SetDefaultParaAttributes();
    }
    fraContactsCategories->SetInfoObject(FDiary);
    UpdateDayInfo();
}

void TEditDiaryFrame::DiaryFreed(TDomainObject& AObject)
{
    Q_UNUSED(AObject);
    // The entry is going away, so nothing is unregistered from it. The pointer is dropped before
    // the update, which then clears the labels instead of reading a dying object.
    FDiary = nullptr;
    UpdateDayInfo();
}

void TEditDiaryFrame::DiaryScrolled(TDomainObject& AObject)
{
    Q_UNUSED(AObject);
    UpdateDayInfo();
}

void TEditDiaryFrame::SetDataSource(TqxDataSet* ADataSource)
{
    // Binding the same data set again is a no-op; AppLanguageChanged therefore passes through null
    // to force a real rebind.
    if (ADataSource == FDataSource)
        return;
    FDataSource = ADataSource;
    // A plain line edit knows nothing of fields, so a link object ties it to the title. The old
    // link goes before a new one is made, and with no data set there is no link at all.
    delete TqxFieldLink::Of(edtTitle);
    if (ADataSource)
        new TqxFieldLink(edtTitle, ADataSource, TitleField);
    cbIconKind->SetDataSource(ADataSource);
    cbIconKind2->SetDataSource(ADataSource);
    if (edtContent)
        edtContent->SetDataSource(ADataSource);
    fraContactsCategories->SetDataSource(ADataSource);
}

void TEditDiaryFrame::SetDataField(const QString& AFieldName)
{
    // Open dialogs work on the content shown so far, so they close before the field changes.
    edtContent->CloseDialogs();
    // An empty name means the entry's own content field.
    edtContent->SetDataField(AFieldName.isEmpty() ? ContentField : AFieldName);
}

void TEditDiaryFrame::SetInfoObject(TInfoObject* AInfoObject)
{
    TInfoCommentFrame::SetInfoObject(AInfoObject);
    // Null or an object that is not a diary becomes null here and leaves the frame unbound.
    SetDiary(dynamic_cast<TDiary*>(AInfoObject));
    CloseRichViewDialogs();
}

void TEditDiaryFrame::SetReadOnly(bool AReadOnly)
{
    TInfoCommentFrame::SetReadOnly(AReadOnly);
    // The pickers are disabled as a whole, while the title and content stay enabled so their text
    // can still be selected and copied.
    cbIconKind->setEnabled(!AReadOnly);
    cbIconKind2->setEnabled(!AReadOnly);
    edtTitle->setReadOnly(AReadOnly);
    edtContent->SetReadOnly(AReadOnly);
}

void TEditDiaryFrame::CloseRichViewDialogs()
{
    if (edtContent)
        edtContent->CloseDialogs();
}

void TEditDiaryFrame::UpdateRecord()
{
    // The link is missing while no data set is bound.
    if (TqxFieldLink* link = TqxFieldLink::Of(edtTitle))
        link->UpdateRecord();
    edtContent->UpdateRecord();
}

// Turns "T&itle:" into "Title:" and does the same for the strip's two captions. Text without
// ampersands passes unchanged, so repeated calls, such as after a language change, do no harm.
void TEditDiaryFrame::StripHotKey()
{
    QString text = lblTitle->text();
    StripAmpersand(text);
    lblTitle->setText(text);
    text = fraContactsCategories->actContacts->text();
    StripAmpersand(text);
    fraContactsCategories->actContacts->setText(text);
    text = fraContactsCategories->btnFolders->text();
    StripAmpersand(text);
    fraContactsCategories->btnFolders->setText(text);
}

void TEditDiaryFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okCalendar))
        UpdateDayInfo();
}

void TEditDiaryFrame::AppLanguageChanged()
{
    // The pickers are refilled unbound, then show their field's value again.
    TqxDataSet* dataSource = FDataSource;
    // The data set had to be copied beforehand, as this call clears FDataSource.
    SetDataSource(nullptr);
    FillIconKindLists();
    SetDataSource(dataSource);
    UpdateDayInfo();
}

void TEditDiaryFrame::UpdateDayInfo()
{
    // The date is read from the bound row, so the labels show an edited date before it is saved. A
    // missing entry, data set or field, or a null date, clears both labels.
    TqxField* date = FDiary && FDiary->IsEffective() && FDataSource ? FDataSource->FindField(DateField) : nullptr;
    if (date && !date->IsNull()) {
        lblWeekYearMonthDayInfo->setText(TKdCalendarUtils::GetWeekYearMonthDayInfo(date->AsDateTime()));
        lblWeekNumDayNumInfo->setText(TKdCalendarUtils::GetWeekNumDayNumInfo(date->AsDateTime()));
    } else {
        lblWeekYearMonthDayInfo->clear();
        lblWeekNumDayNumInfo->clear();
    }
    LayoutDayInfo();
}

void TEditDiaryFrame::LayoutDayInfo()
{
    for (QLabel* label : {lblWeekYearMonthDayInfo, lblWeekNumDayNumInfo})
        label->adjustSize();
    // Centres the labels: a panel of 24 and a label of 16 give 4. A label taller than the panel
    // starts at 0 rather than above it.
    const int top = std::max(0, (pnlDayInfo->height() - lblWeekYearMonthDayInfo->height()) / 2);
    lblWeekYearMonthDayInfo->move(4, top);
    // QRect's right() is the last pixel inside, hence the 1; the 8 is the gap. A first label at 4
    // and 100 wide has its right at 103, so the second starts at 112.
    lblWeekNumDayNumInfo->move(lblWeekYearMonthDayInfo->geometry().right() + 1 + 8, top);
}

void TEditDiaryFrame::resizeEvent(QResizeEvent* AEvent)
{
    TInfoCommentFrame::resizeEvent(AEvent);
    // No layout moves the day labels, so they are placed again on each resize.
    LayoutDayInfo();
}
