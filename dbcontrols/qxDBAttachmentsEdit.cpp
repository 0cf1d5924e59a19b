/*
 * Turns the text of a data set field into rows of icons and bare file names, and the user's
 * commands into new text for that field. DisplayAttachments keeps row i of the widget equal to
 * line i of FAttachmentList, and the selection helpers and Can... tests rely on that match. Add,
 * Delete and the moves pass a small operation to ChangeAttachments; the field's change notice then
 * leads back to DisplayAttachments, which chooses the new selection. Open and SaveAs use
 * FAttachmentList directly and leave the field alone. The menu, captions and view style are built
 * once in the constructor, in an order they depend on.
 */
#include "qxDBAttachmentsEdit.h"

#include "DialogFactory.h"
#include "qxAttachmentListEx.h"
#include "qxForms.h"
#include "qxLanguageEnvironment.h"
#include "qxRSStore.h"
#include "qxSysUtils.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardItemModel>

// Resources of a static library are registered by name, outside any namespace.
static void InitAttachmentsEditResources() { Q_INIT_RESOURCE(qxDBAttachmentsEdit); }

namespace {

// The schema's column prefix and the column every info table gives its attachments.
const QString DefaultDataField = QStringLiteral("C_Attachments");

// From the last "." after the last folder separator or drive colon; empty when none.
QString FileExt(const QString& AFile)
{
    // A missing character gives -1, so a plain "a.txt" compares 1 with -1 and yields ".txt". In
    // "C:\docs.v2\readme" the last dot is at 7 and the last separator at 10, so the dot belongs to
    // the folder and the result is empty.
    const qsizetype folderEnd = std::max({AFile.lastIndexOf(u'/'), AFile.lastIndexOf(u'\\'), AFile.lastIndexOf(u':')});
    const qsizetype dot = AFile.lastIndexOf(u'.');
    return dot > folderEnd ? AFile.mid(dot) : QString();
}

QString BareName(const QString& AFile)
{
    // With no separator the maximum is -1, and adding 1 keeps the whole name. A path that ends in
    // a separator gives an empty name.
    return AFile.mid(std::max({AFile.lastIndexOf(u'/'), AFile.lastIndexOf(u'\\'), AFile.lastIndexOf(u':')}) + 1);
}

// The theme's icon of a file type, by the extension alone.
QPixmap ThemeIcon(const QString& AExt, const QSize& ASize)
{
    // MatchExtension looks at the name only, so the made-up "file" never has to exist. An empty
    // extension leaves plain "file", which gets the default type.
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + AExt, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    // Themes often lack an icon for the exact type but have one for its family, so the generic
    // name is the second try.
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    // The ratio 1.0 keeps the pixmap in plain pixels, so its size can be compared with the image
    // list's Width and Height.
    return icon.isNull() ? QPixmap() : icon.pixmap(ASize, 1.0);
}

// The arrow of a link in the lower left corner, half the icon's size.
void DrawLinkOverlay(QPixmap& AIcon)
{
    // A 32 pixel icon gets a 16 pixel arrow and a 16 pixel icon one of 8, which is also the least
    // size used.
    const int side = std::max(8, AIcon.width() / 2);
    QImageReader reader(QStringLiteral(":/tarvin/dbcontrols/images/link-overlay.svg"));
    // Set before reading, so the SVG is rendered at its final size instead of being scaled as a
    // bitmap.
    reader.setScaledSize(QSize(side, side));
    const QImage overlay = reader.read();
    QPainter painter(&AIcon);
    painter.drawImage(0, AIcon.height() - side, overlay);
}

}  // namespace

TAttachmentImageList::TAttachmentImageList(QObject* AOwner, TAttachmentImageKind AImageKind)
    : TImageList(AImageKind == aikLarge ? 32 : 16, AImageKind == aikLarge ? 32 : 16, AOwner), FImageKind(AImageKind)
{
    // The overlay is read from these resources when the first link icon is drawn, so they are
    // registered before any image can be asked for. Registering them again for the second image
    // list does no harm.
    InitAttachmentsEditResources();
}

// Searches the entries made so far and returns the position as the image index; a miss makes the
// image and its entry. "a.TXT" and "b.txt" share one image, while a link to either has another.
int TAttachmentImageList::GetImageIndex(const QString& AFile, bool AIsLink)
{
    const QString ext = FileExt(AFile);
    for (size_t i = 0; i < FExtList.size(); ++i)
        if (FExtList[i].IsLink == AIsLink && AnsiSameText(FExtList[i].Ext, ext))
            return int(i);
    QPixmap icon = ThemeIcon(ext, QSize(Width(), Height()));
    // Nothing is recorded for a failed lookup, so the theme is asked again the next time.
    if (icon.isNull())
        return -1;
    // A theme may deliver a smaller pixmap than requested. Keeping the aspect ratio means that one
    // side can still fall short of the list's size.
    if (icon.size() != QSize(Width(), Height()))
        icon = icon.scaled(Width(), Height(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (AIsLink)
        DrawLinkOverlay(icon);
    // Entry and image must be appended together: the search above hands out the entry's position
    // as the image's index, so an image added without an entry would shift all later ones.
    FExtList.push_back({ext, AIsLink});
    return Add(icon);
}

TqxDBAttachmentsEdit::TqxDBAttachmentsEdit(QWidget* AParent)
    : QListWidget(AParent),
      FDataLink(std::make_unique<TqxFieldDataLink>([this] { DisplayAttachments(); })),
      FLargeImageList(new TAttachmentImageList(this, aikLarge)),
      FSmallImageList(new TAttachmentImageList(this, aikSmall)),
      FAttachmentList(std::make_unique<TqxAttachmentListEx>()),
      FHeader(new QHeaderView(Qt::Horizontal, this))
{
    FDataLink->SetFieldName(DefaultDataField);
    if (IqxAttachmentOptions* options = GetAttachmentOptions())
        FViewStyle = options->GetAttachmentViewStyle();

    // The report view's one column, "File".
    auto* columns = new QStandardItemModel(0, 1, FHeader);
    // ApplyCaptions writes the column title into this model, so it must be set before that call.
    FHeader->setModel(columns);
    FHeader->setSectionResizeMode(QHeaderView::Stretch);
    FHeader->setSectionsClickable(false);

    setEditTriggers(NoEditTriggers);
    setSelectionMode(ExtendedSelection);
    setTextElideMode(Qt::ElideMiddle);
    setFont(TqxLanguageEnvironment::Current().MenuFont());
    // The actions must exist before ApplyCaptions gives them their texts, and the language
    // listener is registered after both, since its callback runs ApplyCaptions too.
    BuildPopupMenu();
    ApplyCaptions();
    ApplyViewStyle();
    TqxMultiLang::Sole().RegisterAppLanguageChangedListener(this);
    // With AutoHide on by default, a control that has no field or no attachments yet hides itself
    // here.
    DisplayAttachments();
}

TqxDBAttachmentsEdit::~TqxDBAttachmentsEdit()
{
    // Sole(false) can return null, and then there is nothing to unregister from.
    if (TqxMultiLang* languages = TqxMultiLang::Sole(false))
        languages->UnRegisterAppLanguageChangedListener(this);
    // Released while the lists and the widget are still whole. reset() clears the pointer before
    // it destroys the link, so a notice sent during that destruction stops at the null test in
    // DisplayAttachments.
    FDataLink.reset();
}

void TqxDBAttachmentsEdit::SetDataField(const QString& AFieldName)
{
    FDataLink->SetFieldName(AFieldName.isEmpty() ? DefaultDataField : AFieldName);
}

void TqxDBAttachmentsEdit::SetAutoHide(bool AValue)
{
    FAutoHide = AValue;
    DisplayAttachments();
}

// Changes this control alone; ChooseViewStyle also stores the style in the attachment options.
void TqxDBAttachmentsEdit::SetViewStyle(TViewStyle AValue)
{
    FViewStyle = AValue;
    ApplyViewStyle();
}

// Tells whether a change could be written now, without starting an edit. An insert counts whatever
// its record number, but a data set that is merely browsed needs a current record: RecNo 0 answers
// false.
bool TqxDBAttachmentsEdit::FieldModifiable() const
{
    const TqxField* field = FDataLink ? FDataLink->Field() : nullptr;
    if (!field || field->ReadOnly())
        return false;
    const TqxDataSet& dataSet = field->DataSet();
    return dataSet.CanModify() && (dataSet.State() == dsEdit || dataSet.State() == dsInsert || dataSet.RecNo() > 0);
}

// Goes by selection, not by the current row: with rows 1 and 3 selected the answer is 1, whichever
// was clicked last.
int TqxDBAttachmentsEdit::SelectedIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            return i;
    return -1;
}

void TqxDBAttachmentsEdit::SelectIndex(int AIndex)
{
    if (AIndex < 0 || AIndex >= count())
        clearSelection();
    else
        setCurrentRow(AIndex, QItemSelectionModel::ClearAndSelect);
}

bool TqxDBAttachmentsEdit::CanAdd() const { return !FReadOnly && FieldModifiable(); }

bool TqxDBAttachmentsEdit::CanDelete() const { return !FReadOnly && SelectedIndex() >= 0 && FieldModifiable(); }

bool TqxDBAttachmentsEdit::CanMoveUp() const { return !FReadOnly && SelectedIndex() > 0 && FieldModifiable(); }

// The last row has nothing below it: of 3 rows, 0 and 1 can move down, 2 cannot. With several rows
// selected the first one decides.
bool TqxDBAttachmentsEdit::CanMoveDown() const
{
    const int index = SelectedIndex();
    return !FReadOnly && index >= 0 && index < count() - 1 && FieldModifiable();
}

// Opening and saving a copy leave the field unchanged, so neither test looks at FReadOnly or
// FieldModifiable.
bool TqxDBAttachmentsEdit::CanOpen() const { return SelectedIndex() >= 0; }

bool TqxDBAttachmentsEdit::CanSaveAs() const { return selectedItems().size() == 1; }

void TqxDBAttachmentsEdit::DisplayAttachments()
{
    // The link's callback is tied to this method, so it may arrive while the link is still being
    // made or already being released.
    if (!FDataLink)
        return;
    const TqxField* field = FDataLink->Field();
    const QString text = field ? field->AsString() : QString();

    // What was selected has to be noted before SetAsString replaces the list; until then the rows
    // on screen still match its lines. The line is copied for the same reason.
    const int oldCount = FAttachmentList->Count();
    const int oldIndex = SelectedIndex();
    const QString oldLine = oldIndex >= 0 ? FAttachmentList->Attachments(oldIndex) : QString();
    const int oldKey = oldIndex >= 0 ? FAttachmentList->Key(oldIndex) : 0;

    FAttachmentList->SetAsString(text);
    setUpdatesEnabled(false);
    clear();
    for (int i = 0; i < FAttachmentList->Count(); ++i) {
        const QString& line = FAttachmentList->Attachments(i);
        const bool link = FAttachmentList->IsLink(i);
        QIcon icon;
        // Both lists grow in step, so one item shows well in every view.
        const int large = FLargeImageList->GetImageIndex(line, link);
        const int small = FSmallImageList->GetImageIndex(line, link);
        if (large >= 0)
            icon.addPixmap(FLargeImageList->Image(large));
        if (small >= 0)
            icon.addPixmap(FSmallImageList->Image(small));
        addItem(new QListWidgetItem(icon, BareName(line)));
    }

    // A list that grew from a non-empty one selects its last row: 3 lines becoming 4 select row 3.
    // Otherwise the line selected before is looked up again by text and key, which lets the
    // selection follow a moved line. With nothing selected before, row 0 is taken.
    int index = 0;
    if (oldCount > 0 && count() > oldCount)
        index = count() - 1;
    else if (oldIndex >= 0) {
        index = FAttachmentList->IndexOf(oldLine, oldKey);
        // The old line is gone, so its place is kept: deleting row 1 of 3 selects the row that
        // followed it. Deleting row 2 of 3 leaves index 2, which the clamp below turns into 1.
        if (index < 0)
            index = oldIndex;
    }
    // std::clamp needs a lower bound no greater than the upper one, so an empty list must not
    // reach it; -1 clears the selection.
    SelectIndex(count() > 0 ? std::clamp(index, 0, count() - 1) : -1);
    setUpdatesEnabled(true);
    // With AutoHide off and the control not hidden by it, visibility is left to the host.
    // Switching AutoHide off while FAutoHidden is set enters here once more, to show the control
    // again.
    if (FAutoHide || FAutoHidden) {
        FAutoHidden = FAutoHide && count() == 0;
        setVisible(!FAutoHidden);
    }
}

void TqxDBAttachmentsEdit::ChangeAttachments(const std::function<int(TqxAttachmentListEx&)>& AOperation,
                                             bool ASelectResult)
{
    // The operation works on a copy parsed from the text, so the list on display keeps matching
    // the rows, whose selection the operation may read.
    TqxAttachmentListEx changed;
    changed.SetAsString(FAttachmentList->AsString());
    const int index = AOperation(changed);
    // An add that added nothing ends before EditableField, so a cancelled dialog does not put the
    // data set into edit.
    if (ASelectResult && index < 0)
        return;
    TqxField* field = FDataLink->EditableField();
    if (!field)
        return;
    // Writing the field makes the link rebuild the rows, and DisplayAttachments then sets a
    // selection of its own. The added item is therefore selected only after this.
    field->SetAsString(changed.AsString());
    if (ASelectResult)
        SelectIndex(index);
}

void TqxDBAttachmentsEdit::Add()
{
    if (CanAdd())
        ChangeAttachments([](TqxAttachmentListEx& AList) { return AList.Add(); }, true);
}

void TqxDBAttachmentsEdit::Add(const QString& AFile)
{
    if (CanAdd())
        ChangeAttachments([&AFile](TqxAttachmentListEx& AList) { return AList.Add(AFile); }, true);
}

void TqxDBAttachmentsEdit::AddLink()
{
    if (CanAdd())
        ChangeAttachments([](TqxAttachmentListEx& AList) { return AList.AddLink(); }, true);
}

void TqxDBAttachmentsEdit::AddLink(const QString& AFile)
{
    if (CanAdd())
        ChangeAttachments([&AFile](TqxAttachmentListEx& AList) { return AList.AddLink(AFile); }, true);
}

void TqxDBAttachmentsEdit::Delete()
{
    if (!CanDelete())
        return;
    // From the last down, so the lines still to visit keep their indexes.
    ChangeAttachments(
        [this](TqxAttachmentListEx& AList) {
            // With rows 1 and 3 of 5 selected, the loop visits 4, 3, 2 and 1 and deletes 3, then
            // 1. Only the copy shrinks, so the widget's rows and their selection stay put
            // meanwhile.
            const int first = SelectedIndex();
            for (int i = count() - 1; i >= first; --i)
                if (item(i)->isSelected())
                    AList.Delete(i);
            return first;
        },
        false);
}

void TqxDBAttachmentsEdit::MoveUp()
{
    if (CanMoveUp())
        ChangeAttachments(
            [this](TqxAttachmentListEx& AList) {
                AList.MoveUp(SelectedIndex());
                // The result is ignored, because ASelectResult is false; DisplayAttachments finds
                // the moved line again and selects it.
                return 0;
            },
            false);
}

void TqxDBAttachmentsEdit::MoveDown()
{
    if (CanMoveDown())
        ChangeAttachments(
            [this](TqxAttachmentListEx& AList) {
                AList.MoveDown(SelectedIndex());
                return 0;
            },
            false);
}

void TqxDBAttachmentsEdit::Open()
{
    if (!CanOpen())
        return;
    for (int i = SelectedIndex(); i < count(); ++i)
        if (item(i)->isSelected())
            FAttachmentList->Open(i);
}

void TqxDBAttachmentsEdit::SaveAs()
{
    if (!CanSaveAs())
        return;
    const auto dialog = TDialogFactory::CreateSaveAsDialog(this, {});
    const QString name = BareName(FAttachmentList->Attachments(SelectedIndex()));
    // The dialog opens in the current folder; a name taken there is not proposed.
    if (!QFileInfo::exists(QDir::current().filePath(name)))
        dialog->FileName = name;
    if (dialog->Execute())
        SaveAs(dialog->FileName);
}

void TqxDBAttachmentsEdit::SaveAs(const QString& AFile)
{
    // CanSaveAs allows exactly one selected item, so SelectedIndex is that item and not merely the
    // first of several.
    if (CanSaveAs())
        FAttachmentList->SaveAs(SelectedIndex(), AFile);
}

void TqxDBAttachmentsEdit::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    QListWidget::mouseDoubleClickEvent(AEvent);
    // Exceptions must not pass through Qt's event handling, so the commands run inside Guarded
    // here, as they do from the menu.
    Application::Guarded([this] {
        if (SelectedIndex() >= 0)
            Open();
        else
            Add();
    });
}

// Places the header in the strip that ApplyViewStyle reserves above the viewport: with a viewport
// top of 24 and a header height of 24 it starts at 0. isHidden is asked rather than isVisible,
// which is also false while the control itself is not yet shown.
void TqxDBAttachmentsEdit::updateGeometries()
{
    QListWidget::updateGeometries();
    const QRect area = viewport()->geometry();
    const int height = !FHeader->isHidden() ? FHeader->sizeHint().height() : 0;
    FHeader->setGeometry(area.left(), area.top() - height, area.width(), height);
}

void TqxDBAttachmentsEdit::ApplyViewStyle()
{
    const bool icons = FViewStyle == vsIcon;
    setViewMode(icons ? IconMode : ListMode);
    setIconSize(icons ? QSize(32, 32) : QSize(16, 16));
    // Both icon styles fill rows from left to right. The others run downwards, and all but the
    // report wrap into further columns.
    setFlow(FViewStyle == vsIcon || FViewStyle == vsSmallIcon ? LeftToRight : TopToBottom);
    setWrapping(FViewStyle != vsReport);
    // An empty size switches the grid off, so items take the room they need.
    setGridSize(icons ? QSize(96, 64) : QSize());
    setWordWrap(icons);
    // Icon mode would otherwise let the user drag items about, though their order comes from the
    // field's text.
    setMovement(Static);
    setResizeMode(Adjust);
    const bool report = FViewStyle == vsReport;
    FHeader->setVisible(report);
    // The margin frees the strip for the header, and updateGeometries then moves the header into
    // it.
    setViewportMargins(0, report ? FHeader->sizeHint().height() : 0, 0, 0);
    updateGeometries();
}

void TqxDBAttachmentsEdit::BuildPopupMenu()
{
    FPopupMenu = new QMenu(this);
    // Makes an action without text, which ApplyCaptions supplies, and runs the given member
    // function on a click. The object name stays the same in every language.
    auto item = [this](const char* AName, auto ARun) {
        QAction* action = FPopupMenu->addAction(QString());
        action->setObjectName(QLatin1String(AName));
        connect(action, &QAction::triggered, this,
                [this, ARun] { Application::Guarded([this, ARun] { (this->*ARun)(); }); });
        return action;
    };
    // Add, AddLink and SaveAs are overloaded; the cast picks the version without a file name,
    // which asks the user.
    itmAdd = item("itmAdd", static_cast<void (TqxDBAttachmentsEdit::*)()>(&TqxDBAttachmentsEdit::Add));
    itmAddLink = item("itmAddLink", static_cast<void (TqxDBAttachmentsEdit::*)()>(&TqxDBAttachmentsEdit::AddLink));
    itmOpen = item("itmOpen", &TqxDBAttachmentsEdit::Open);
    itmSaveAs = item("itmSaveAs", static_cast<void (TqxDBAttachmentsEdit::*)()>(&TqxDBAttachmentsEdit::SaveAs));
    itmDelete = item("itmDelete", &TqxDBAttachmentsEdit::Delete);
    FPopupMenu->addSeparator();
    itmLargeIcon = FPopupMenu->addAction(QString());
    itmLargeIcon->setObjectName(QStringLiteral("itmLargeIcon"));
    itmSmallIcon = FPopupMenu->addAction(QString());
    itmSmallIcon->setObjectName(QStringLiteral("itmSmallIcon"));
    for (QAction* check : {itmLargeIcon, itmSmallIcon})
        check->setCheckable(true);
    connect(itmLargeIcon, &QAction::triggered, this,
            [this] { Application::Guarded([this] { ChooseViewStyle(vsIcon); }); });
    connect(itmSmallIcon, &QAction::triggered, this,
            [this] { Application::Guarded([this] { ChooseViewStyle(vsSmallIcon); }); });
    // Nothing updates the actions when the selection or the record changes, so their state is
    // worked out each time the menu opens.
    connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { Application::Guarded([this] { UpdatePopupMenu(); }); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this list the position is given in viewport coordinates, so the
    // viewport does the mapping.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { FPopupMenu->popup(viewport()->mapToGlobal(APos)); });
}

void TqxDBAttachmentsEdit::UpdatePopupMenu()
{
    itmAdd->setEnabled(CanAdd());
    itmAddLink->setEnabled(CanAdd());
    itmOpen->setEnabled(CanOpen());
    itmSaveAs->setEnabled(CanSaveAs());
    itmDelete->setEnabled(CanDelete());
    const bool iconView = FViewStyle == vsIcon || FViewStyle == vsSmallIcon;
    itmLargeIcon->setVisible(iconView);
    itmSmallIcon->setVisible(iconView);
    // A click toggles a checkable action by itself, and the two are in no exclusive group. Setting
    // both from FViewStyle keeps exactly one checked in the icon views.
    itmLargeIcon->setChecked(FViewStyle == vsIcon);
    itmSmallIcon->setChecked(FViewStyle == vsSmallIcon);
}

// Every attachment list of the data file opens in the style last chosen here.
void TqxDBAttachmentsEdit::ChooseViewStyle(TViewStyle AValue)
{
    SetViewStyle(AValue);
    if (IqxAttachmentOptions* options = GetAttachmentOptions())
        options->SetAttachmentViewStyle(AValue);
}

void TqxDBAttachmentsEdit::ApplyCaptions()
{
    const TqxRSStore& texts = TqxRSStore::Sole();
    // The cast relies on the constructor having given the header a QStandardItemModel.
    static_cast<QStandardItemModel*>(FHeader->model())
        ->setHorizontalHeaderLabels({texts.Get(QStringLiteral("FileSpell"))});
    itmAdd->setText(texts.Get(QStringLiteral("AddFile")));
    itmAddLink->setText(texts.Get(QStringLiteral("AddLinkToFile")));
    itmOpen->setText(texts.Get(QStringLiteral("Open")));
    itmSaveAs->setText(texts.Get(QStringLiteral("SaveAs")));
    itmDelete->setText(texts.Get(QStringLiteral("Delete")));
    itmLargeIcon->setText(texts.Get(QStringLiteral("LargeIcon")));
    itmSmallIcon->setText(texts.Get(QStringLiteral("SmallIcon")));
}

// The rows show file names, which do not depend on the language, so only the captions are renewed.
void TqxDBAttachmentsEdit::AppLanguageChanged() { ApplyCaptions(); }
