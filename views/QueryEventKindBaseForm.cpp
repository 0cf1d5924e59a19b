/*
 * Asks whether an action on a recurring event concerns one occurrence or the series. The base form
 * builds the layout and handles the closing, while the two derived forms supply the texts, the
 * widget names and the default choice. Their Execute methods share ExecuteForm, which shows the
 * dialog and reads the answer through a pointer to the form's own query method.
 */
#include "QueryEventKindBaseForm.h"

#include "UIUtils.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Names a widget and returns it with its own type, so that creating and naming fit into one member
// initializer.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// Runs either question. AKindOf is the method that turns the checked button into the form's own
// enum, which lets one template serve both. The form is destroyed on return, so the answer is read
// before that, and on Cancel AKind is left untouched.
template <class TForm, class TKind>
bool ExecuteForm(const QString& AEventName, TKind& AKind, QWidget* AOwner, TKind (TForm::*AKindOf)() const)
{
    auto form = std::make_unique<TForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AEventName);
    if (form->ShowModal() != mrOk)
        return false;
    AKind = (form.get()->*AKindOf)();
    return true;
}

}  // namespace

TQueryEventKindBaseForm::TQueryEventKindBaseForm(QWidget* AOwner, const QString& AEventName,
                                                 const char* AEventItemButtonName, const QString& AEventItemCaption,
                                                 const char* AEventButtonName, const QString& AEventCaption,
                                                 const QString& APrompt)
    : TqxBaseForm(AOwner),
      lblEventName(Named(new QLabel(this), "lblEventName")),
      lblPrompt(Named(new QLabel(APrompt, this), "lblPrompt")),
      FEventItemButton(Named(new QRadioButton(AEventItemCaption, this), AEventItemButtonName)),
      FEventButton(Named(new QRadioButton(AEventCaption, this), AEventButtonName)),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel"))
{
    // Removes the question mark button from the title bar, as the dialog offers no context help.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // An event name is free text. Without this a name such as "<b>Lunch</b>" would be taken as
    // markup instead of being shown as typed.
    lblEventName->setTextFormat(Qt::PlainText);
    lblEventName->setFont(QApplication::font("QMenu"));
    lblEventName->setText(AEventName);
    lblPrompt->setWordWrap(true);
    // A wrapping label has no natural width of its own, and the layout fixes the window to its
    // size hint, so this sets how wide the dialog becomes.
    lblPrompt->setMinimumWidth(360);
    btnOK->setDefault(true);
    // Radio buttons do not signal a double click, so the form watches their events in eventFilter.
    for (QRadioButton* choice : {FEventItemButton, FEventButton})
        choice->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblEventName);
    layout->addWidget(lblPrompt);
    layout->addSpacing(6);
    layout->addWidget(FEventItemButton);
    layout->addWidget(FEventButton);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Keeps the window at the size the layout asks for, so the user cannot resize it and a longer
    // name makes it grow.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

bool TQueryEventKindBaseForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The choice is checked before the dialog closes, because the caller reads the checked button
    // afterwards. Returning true ends the handling of the event; other events go on to the base
    // class.
    if (AEvent->type() == QEvent::MouseButtonDblClick) {
        if (auto* choice = qobject_cast<QRadioButton*>(AWatched)) {
            choice->setChecked(true);
            SetModalResult(mrOk);
            return true;
        }
    }
    return TqxBaseForm::eventFilter(AWatched, AEvent);
}

// The two radio buttons share a parent and so exclude each other. Once a derived constructor has
// checked one, a false here means the series was chosen.
bool TQueryEventKindBaseForm::EventItemChosen() const { return FEventItemButton->isChecked(); }

TQueryDeleteEventKindForm::TQueryDeleteEventKindForm(QWidget* AOwner, const QString& AEventName)
    : TQueryEventKindBaseForm(AOwner, AEventName, "rbDeleteEventItem", QStringLiteral("Delete this &occurrence"),
                              "rbDeleteEvent", QStringLiteral("Delete the &series"),
                              QStringLiteral("is a recurring event. Do you want to delete all occurrences of the "
                                             "recurring event, or just this one?"))
{
    setObjectName(QStringLiteral("QueryDeleteEventKindForm"));
    setWindowTitle(QStringLiteral("Confirm Delete"));
    // The base form checks neither button, so the default has to be set here. It is the choice
    // that deletes less.
    EventItemButton()->setChecked(true);
}

bool TQueryDeleteEventKindForm::Execute(const QString& AEventName, TDeleteEventKind& ADeleteEventKind, QWidget* AOwner)
{
    return ExecuteForm(AEventName, ADeleteEventKind, AOwner, &TQueryDeleteEventKindForm::DeleteEventKind);
}

TQueryEditEventKindForm::TQueryEditEventKindForm(QWidget* AOwner, const QString& AEventName)
    : TQueryEventKindBaseForm(AOwner, AEventName, "rbEditEventItem", QStringLiteral("Open this &occurrence"),
                              "rbEditEvent", QStringLiteral("Open the &series"),
                              QStringLiteral("is a recurring event. Do you want to open only this occurrence or the "
                                             "series?"))
{
    setObjectName(QStringLiteral("QueryEditEventKindForm"));
    setWindowTitle(QStringLiteral("Open Recurring Item"));
    // Sets the default answer; without it both buttons would start unchecked and OK would count as
    // the series.
    EventButton()->setChecked(true);
}

bool TQueryEditEventKindForm::Execute(const QString& AEventName, TEditEventKind& AEditEventKind, QWidget* AOwner)
{
    return ExecuteForm(AEventName, AEditEventKind, AOwner, &TQueryEditEventKindForm::EditEventKind);
}
