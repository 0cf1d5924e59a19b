/*
 * Builds the navigation pane and keeps its buttons, header and content in step with the active
 * group. AddGroup makes a content page and two buttons, wide and small, for each group; both
 * buttons lead through GroupClicked to SetActiveGroup, the one place where FActiveGroup changes.
 * Changes to order, visibility, active group or wide-button count end in UpdateButtons, which
 * works out afresh which button of each pair is shown and checked. The two handlers run only while
 * the count of DisableEvents calls is back at zero.
 */
#include "NavBar.h"

#include "qxDxSkins.h"
#include "qxMessages.h"
#include "qxPanels.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int HeaderHeight = 30;
constexpr int LargeButtonHeight = 32;

QColor SkinOr(const char* AName, TColor AFallback)
{
    return ColorToQColor(TQxDxSkins::SkinColor(QString::fromLatin1(AName), AFallback));
}

}  // namespace

// The name is kept only as the wide button's object name, so changing that would change what
// FindGroup finds.
QString TNavBarGroup::Name() const { return FButton->objectName(); }

QString TNavBarGroup::Caption() const
{
    // The button's text is the translated caption; "&" marks no accelerator in the header.
    QString caption = FButton->text();
    return caption.remove('&');
}

TNavBar::TNavBar(QWidget* AParent)
    : QFrame(AParent),
      FHeader(new QLabel(this)),
      FContent(new QStackedWidget(this)),
      FButtonsArea(new QWidget(this)),
      FLargeButtons(new QVBoxLayout),
      FSmallButtons(new QHBoxLayout)
{
    setObjectName(QStringLiteral("nbMain"));
    setFrameShape(QFrame::StyledPanel);
    FHeader->setObjectName(QStringLiteral("lblNavBarHeader"));
    FHeader->setFixedHeight(HeaderHeight);
    FHeader->setIndent(8);
    FHeader->setAutoFillBackground(true);
    QFont headerFont = FHeader->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() + 1.5);
    FHeader->setFont(headerFont);
    FContent->setObjectName(QStringLiteral("nbMainContent"));
    FContent->setBackgroundRole(QPalette::Base);
    FContent->setAutoFillBackground(true);
    FButtonsArea->setObjectName(QStringLiteral("nbMainButtons"));
    FButtonsArea->setAutoFillBackground(true);

    FLargeButtons->setContentsMargins(0, 0, 0, 0);
    FLargeButtons->setSpacing(1);
    FSmallButtons->setContentsMargins(4, 2, 4, 2);
    FSmallButtons->setSpacing(2);
    // The stretch is item 0 of the row and pushes the icons to the right. MoveGroup counts on it
    // when it places a small button.
    FSmallButtons->addStretch(1);
    auto* buttons = new QVBoxLayout(FButtonsArea);
    buttons->setContentsMargins(0, 1, 0, 0);
    buttons->setSpacing(1);
    buttons->addLayout(FLargeButtons);
    buttons->addLayout(FSmallButtons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FHeader);
    // Only the content has a stretch factor, so it takes the height left over by header and
    // buttons.
    layout->addWidget(FContent, 1);
    layout->addWidget(FButtonsArea);
    ApplyColors();
}

TNavBar::~TNavBar() = default;

TNavBarGroup* TNavBar::AddGroup(const QString& AName, const QString& ACaption, int ATag, const QIcon& ALargeIcon,
                                const QIcon& ASmallIcon)
{
    auto group = std::make_unique<TNavBarGroup>();
    // The plain pointer stays valid for the click handlers and the caller: moving the unique_ptr,
    // in the vector or in MoveGroup, doesn't move the group itself.
    TNavBarGroup* g = group.get();
    g->FTag = ATag;
    g->FControl = new QWidget(FContent);
    g->FControl->setObjectName(AName + QStringLiteral("Control"));
    auto* controlLayout = new QVBoxLayout(g->FControl);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    // QStackedWidget makes its first page current by itself, yet FActiveGroup stays null and the
    // header blank until SetActiveGroup runs.
    FContent->addWidget(g->FControl);

    g->FButton = new QToolButton(FButtonsArea);
    g->FButton->setObjectName(AName);
    g->FButton->setText(ACaption);
    g->FButton->setIcon(ALargeIcon);
    g->FButton->setIconSize(QSize(24, 24));
    g->FButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    g->FButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g->FButton->setFixedHeight(LargeButtonHeight);
    g->FButton->setCheckable(true);
    g->FButton->setAutoRaise(true);
    // Without a focus policy, a click leaves the keyboard focus where it is.
    g->FButton->setFocusPolicy(Qt::NoFocus);
    QFont bold = g->FButton->font();
    bold.setBold(true);
    g->FButton->setFont(bold);
    FLargeButtons->addWidget(g->FButton);

    g->FSmallButton = new QToolButton(FButtonsArea);
    g->FSmallButton->setObjectName(AName + QStringLiteral("Small"));
    g->FSmallButton->setIcon(ASmallIcon);
    g->FSmallButton->setIconSize(QSize(16, 16));
    g->FSmallButton->setCheckable(true);
    g->FSmallButton->setAutoRaise(true);
    g->FSmallButton->setFocusPolicy(Qt::NoFocus);
    FSmallButtons->addWidget(g->FSmallButton);

    connect(g->FButton, &QToolButton::clicked, this, [this, g] { GroupClicked(g); });
    connect(g->FSmallButton, &QToolButton::clicked, this, [this, g] { GroupClicked(g); });
    FGroups.push_back(std::move(group));
    // Each new group raises the limit by one, so groups start out wide. A limit of 2 set before
    // adding a group becomes 3, so a stored limit belongs after the last AddGroup.
    ++FLargeButtonCount;
    UpdateButtons();
    return g;
}

TNavBarGroup* TNavBar::FindGroup(const QString& AName) const
{
    for (const auto& group : FGroups)
        if (group->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return group.get();
    return nullptr;
}

// Tags aren't checked for duplicates; the first group in the current order wins, and null means
// none has the tag.
TNavBarGroup* TNavBar::GroupOfTag(int ATag) const
{
    for (const auto& group : FGroups)
        if (group->Tag() == ATag)
            return group.get();
    return nullptr;
}

int TNavBar::IndexOfGroup(const TNavBarGroup* AGroup) const
{
    for (size_t i = 0; i < FGroups.size(); ++i)
        if (FGroups[i].get() == AGroup)
            return int(i);
    return -1;
}

// The index counts hidden groups too and means the place after the move. With A, B, C, D, moving A
// to 2 first leaves B, C, D and then gives B, C, A, D. Indexes out of range go to the nearest end,
// and a group not in the list is ignored.
void TNavBar::MoveGroup(TNavBarGroup* AGroup, int AIndex)
{
    const int from = IndexOfGroup(AGroup);
    if (from < 0)
        return;
    const int to = std::clamp(AIndex, 0, GroupCount() - 1);
    if (to == from)
        return;
    // Taken out before the erase, which would otherwise delete the group; it now removes just an
    // empty pointer.
    std::unique_ptr<TNavBarGroup> group = std::move(FGroups[size_t(from)]);
    FGroups.erase(FGroups.begin() + from);
    FGroups.insert(FGroups.begin() + to, std::move(group));
    // The buttons stand in the groups' order (the small buttons after their row's leading stretch): the moved
    // group's pair goes to its new place.
    FLargeButtons->removeWidget(AGroup->FButton);
    FLargeButtons->insertWidget(to, AGroup->FButton);
    FSmallButtons->removeWidget(AGroup->FSmallButton);
    FSmallButtons->insertWidget(to + 1, AGroup->FSmallButton);
    UpdateButtons();
}

void TNavBar::GroupClicked(TNavBarGroup* AGroup)
{
    // The button shows the active group's state, not the click's.
    SetActiveGroup(AGroup);
    // A click toggles a checkable button by itself. Clicking the active group's button would leave
    // it unchecked, since SetActiveGroup returns early there without an update.
    UpdateButtons();
}

bool TNavBar::SetActiveGroup(TNavBarGroup* AGroup)
{
    // Nothing to switch: the result is true if the group is already active and false for a hidden
    // one. Null gives true only while no group is active. No handler runs.
    if (!AGroup || AGroup == FActiveGroup || !AGroup->Visible())
        return AGroup == FActiveGroup;
    // Asked before anything changes, so ActiveGroup still gives the old group inside the handler.
    // With events off the switch goes ahead unasked.
    if (EventsEnabled() && OnActiveGroupChanging && !OnActiveGroupChanging(AGroup)) {
        UpdateButtons();
        return false;
    }
    FActiveGroup = AGroup;
    FContent->setCurrentWidget(AGroup->Control());
    UpdateCaptions();
    UpdateButtons();
    // Runs last, so the handler finds the new group, its content and its caption in place.
    if (EventsEnabled() && OnActiveGroupChanged)
        OnActiveGroupChanged();
    return true;
}

void TNavBar::SetGroupVisible(TNavBarGroup* AGroup, bool AVisible)
{
    if (!AGroup || AGroup->FVisible == AVisible)
        return;
    // Hiding the active group doesn't deactivate it: its content and caption stay, and only its
    // buttons vanish.
    AGroup->FVisible = AVisible;
    UpdateButtons();
}

int TNavBar::VisibleGroupCount() const
{
    int count = 0;
    for (const auto& group : FGroups)
        count += group->Visible() ? 1 : 0;
    return count;
}

void TNavBar::SetLargeButtonCount(int AValue)
{
    // Negative values become 0, which makes all buttons small. A value above the number of visible
    // groups is kept, and groups shown later then get wide buttons too.
    FLargeButtonCount = std::max(0, AValue);
    UpdateButtons();
}

void TNavBar::UpdateButtons()
{
    // Counts the visible groups passed so far. With a limit of 2 and A, B (hidden), C, D, the
    // groups A and C get wide buttons, D a small one and B none.
    int shown = 0;
    for (const auto& group : FGroups) {
        const bool large = group->Visible() && shown < FLargeButtonCount;
        const bool small = group->Visible() && !large;
        shown += group->Visible() ? 1 : 0;
        group->FButton->setVisible(large);
        group->FSmallButton->setVisible(small);
        // setChecked doesn't emit clicked, so this never leads back into GroupClicked.
        group->FButton->setChecked(group.get() == FActiveGroup);
        group->FSmallButton->setChecked(group.get() == FActiveGroup);
        if (group->FSmallButton->toolTip() != group->Caption())
            group->FSmallButton->setToolTip(group->Caption());
    }
}

void TNavBar::UpdateCaptions()
{
    // Caption reads the button's text, so after a language switch the buttons must be translated
    // before this is called.
    FHeader->setText(FActiveGroup ? FActiveGroup->Caption() : QString());
    for (const auto& group : FGroups)
        group->FSmallButton->setToolTip(group->Caption());
}

QWidget* TNavBar::ContentArea() const { return FContent; }

// Runs at construction and again on each skin change. The Window colours show because both widgets
// fill their own background.
void TNavBar::ApplyColors()
{
    QPalette header = FHeader->palette();
    header.setColor(QPalette::Window, SkinOr("NavPaneHeader", TqxOfficeColors::GetCaptionColor()));
    header.setColor(QPalette::WindowText, SkinOr("NavPaneHeaderText", TqxOfficeColors::GetCaptionFontColor()));
    FHeader->setPalette(header);
    QPalette buttons = FButtonsArea->palette();
    buttons.setColor(QPalette::Window, SkinOr("Header", TqxOfficeColors::GetCaptionColor()));
    FButtonsArea->setPalette(buttons);
}

bool TNavBar::event(QEvent* AEvent)
{
    // From gives null for events of other kinds; those, and messages other than the skin change,
    // go on to QFrame.
    if (const TqxMessageEvent* message = TqxMessageEvent::From(AEvent); message && message->Msg() == QXM_SKIN_CHANGED) {
        ApplyColors();
        return true;
    }
    return QFrame::event(AEvent);
}
