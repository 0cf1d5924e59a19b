/*
 * Supplies the default behaviour that option pages inherit: a shared image, headings, filled
 * choice lists and a check that accepts everything. A page that finds a bad value ends its
 * CheckData through CheckFailed, which leaves by exception, so the dialog's save or page switch
 * stops there.
 */
#include "OptionsBaseFrame.h"

#include "ImagesStore.h"
#include "MsgBoxUtils.h"
#include "qxException.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TOptionsBaseFrame::TOptionsBaseFrame(QWidget* AOwner) : TqxBaseFrame(AOwner, AOwner) {}

int TOptionsBaseFrame::GetImageIndex() const { return TImagesStore::ImageIndexOfOptionsSubType(); }

QLabel* TOptionsBaseFrame::Heading(const QString& ACaption, const char* AName)
{
    auto* label = Named(new QLabel(ACaption, this), AName);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

void TOptionsBaseFrame::AddValueItems(QComboBox* ACombo, const std::function<void(TStrings&)>& AFill)
{
    TStringList items;
    AFill(items);
    for (int i = 0; i < items.Count(); ++i)
        ACombo->addItem(items.Get(i), TStringsUtils::GetObject(items, i));
}

void TOptionsBaseFrame::CheckData(const TShowOptionsFrameProc& /*AShowOptionsFrameProc*/) {}

void TOptionsBaseFrame::CheckFailed(const TShowOptionsFrameProc& AShowOptionsFrameProc, const QString& AMsg,
                                    QWidget* AControl)
{
    // The page comes to the front first, because a control on a hidden page cannot visibly take
    // the focus.
    if (AShowOptionsFrameProc)
        AShowOptionsFrameProc(this);
    TMsgBoxUtils::ShowInfo(AMsg, window());
    if (AControl) {
        AControl->setFocus();
        // A combo box has a line edit only when it is editable; otherwise it just gets the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(AControl))
            edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(AControl); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(AControl))
            spin->selectAll();
    }
    // Abort throws, which keeps the [[noreturn]] promise of the declaration.
    Abort();
}
