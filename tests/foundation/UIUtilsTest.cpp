/*
 * Exercises the user interface helpers: nested busy cursors, suspended events, form lookup and
 * creation, fonts written as text, and gradients. The busy and event tests share a pattern: a
 * section remembers the state it found, may be nested, and gives that state back on its end, also
 * when an exception leaves it. The depth and the count of disabled events are program-wide, so
 * each of those tests checks that they are back at 0. The other tests compare results with small
 * tables of inputs.
 */
#include "FoundationTest.h"
#include "FontUtils.h"
#include "GraphicsUtils.h"
#include "UIUtils.h"
#include "qxBaseForm.h"
#include "qxException.h"
#include "qxForms.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <optional>

namespace {

// Reads the shape on top of the application's stack of override cursors, for which Qt returns null
// when the stack is empty.
Qt::CursorShape OverrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BlankCursor;  // BlankCursor here means: no override at all
}

class BusyCursorTest : public FoundationTest {
protected:
    // The main form is an application-wide pointer to a widget local to the test, so it must be
    // cleared even when a test is left early.
    void TearDown() override { Application::SetMainForm(nullptr); }
};

TEST_F(BusyCursorTest, NestedSectionsRestoreWhatTheyFound)
{
    struct Case {
        const char* Name;
        bool WithMainForm;
        std::optional<Qt::CursorShape> MainFormCursor;  // none: the main form has no cursor of its own
    };
    const Case cases[] = {
        {"no main form", false, std::nullopt},
        {"main form without a cursor of its own", true, std::nullopt},
        {"main form with its own cursor", true, Qt::CrossCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget mainForm;
        // The cursor is set only where the case asks for one, because a widget with its own arrow
        // cursor is not in the same state as a widget without a cursor.
        if (c.MainFormCursor)
            mainForm.setCursor(*c.MainFormCursor);
        Application::SetMainForm(c.WithMainForm ? &mainForm : nullptr);

        TUIUtils::DoBusy(true);
        TUIUtils::DoBusy(true);
        // Two begins and one end leave a depth of 1, so nothing may be restored yet.
        TUIUtils::DoBusy(false);
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor) << "the outer section still shows the hourglass";
        if (c.WithMainForm) {
            EXPECT_EQ(mainForm.cursor().shape(), Qt::WaitCursor);
        }
        TUIUtils::DoBusy(false);
        EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
        // A top-level widget without a cursor of its own reports the arrow, hence the fallback
        // value. In the first case the widget was never the main form and must be unchanged.
        EXPECT_EQ(mainForm.cursor().shape(), c.MainFormCursor.value_or(Qt::ArrowCursor));
        EXPECT_EQ(TUIUtils::BusyDepth(), 0);
        // Cleared before mainForm goes out of scope at the end of this round, or the application
        // would keep a dangling pointer.
        Application::SetMainForm(nullptr);
    }
}

TEST_F(BusyCursorTest, AnErrorInsideTheSectionRestoresTheCursorAndGoesThrough)
{
    // This overload runs the work itself, so it has to close the section when the work throws and
    // let the same exception type reach the caller.
    EXPECT_THROW(TUIUtils::DoBusy([] {
                     EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
                     throw EInOutError(QStringLiteral("disk full"));
                 }),
                 EInOutError);
    EXPECT_EQ(OverrideShape(), Qt::BlankCursor);
    EXPECT_EQ(TUIUtils::BusyDepth(), 0);
    // An unmatched end finds nothing to restore and harms nothing.
    TUIUtils::DoBusy(false);
    // The depth stops at 0 instead of falling to -1, which would unbalance the next begin.
    EXPECT_EQ(TUIUtils::BusyDepth(), 0);
}

TEST_F(FoundationTest, SuspendedEventsStayOffUntilTheOutermostRestore)
{
    QLineEdit edit;
    int changes = 0;
    // Counts the textChanged signals that get through, which shows whether the handlers are really
    // off.
    QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++changes; });
    {
        // The suspension lasts as long as the object's scope. "a", "b" and "c" are set inside the
        // outer scope and stay uncounted; "d" comes after it and is the one change counted.
        TUIUtils::TEventSuspension outer(&edit, QStringLiteral("OnChange"));
        edit.setText(QStringLiteral("a"));
        {
            TUIUtils::TEventSuspension inner(&edit, QStringLiteral("OnChange"));
            edit.setText(QStringLiteral("b"));
        }
        edit.setText(QStringLiteral("c"));
        EXPECT_EQ(changes, 0) << "the inner restore gives back the suspended state it found";
    }
    edit.setText(QStringLiteral("d"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TUIUtils::DisabledEventCount(), 0);

    // An object whose handlers were off already gets them back off.
    edit.blockSignals(true);
    // The exception unwinds the suspension, whose destructor must put back the blocked state it
    // found rather than simply turn signals on, and must also take its entry out of the count.
    try {
        TUIUtils::TEventSuspension suspension(&edit, QStringLiteral("OnChange"));
        throw EAbort();
    } catch (const EAbort&) {
    }
    EXPECT_TRUE(edit.signalsBlocked());
    EXPECT_EQ(TUIUtils::DisabledEventCount(), 0);
}

// The suggestion is clamped with both limits included: 8 and 64 pass unchanged, 3 and even -5
// become 8, and 100 becomes 64.
TEST(UIUtils, BestDropDownRowsStayBetween8And64)
{
    const std::pair<int, int> cases[] = {{3, 8}, {8, 8}, {20, 20}, {64, 64}, {100, 64}, {-5, 8}};
    for (const auto& [suggested, best] : cases)
        EXPECT_EQ(TUIUtils::GetBestDropDownRows(suggested), best) << suggested;
}

TEST(UIUtils, APointOnTheRightOrBottomEdgeIsAboveTheControl)
{
    QWidget window;
    window.resize(200, 100);
    QWidget control(&window);
    control.setGeometry(10, 10, 50, 20);
    // Positions are passed in global coordinates, so the offsets are added to the control's own
    // origin and the result does not depend on where the window stands.
    const QPoint origin = control.mapToGlobal(QPoint(0, 0));
    // The control is 50 by 20, so its last pixel is at offset (49, 19). Offset (50, 20) still
    // counts as above it, while 51 across or 21 down does not. The left side has no such extra
    // pixel: -1 is outside.
    const std::pair<QPoint, bool> cases[] = {
        {{0, 0}, true}, {{50, 20}, true}, {{51, 10}, false}, {{10, 21}, false}, {{-1, 0}, false}};
    for (const auto& [offset, above] : cases)
        EXPECT_EQ(TUIUtils::PosAboveCtrl(origin + offset, &control), above) << offset.x() << "," << offset.y();
    EXPECT_FALSE(TUIUtils::PosAboveCtrl(origin, nullptr));
}

TEST(UIUtils, TheFormOfAControlIsTheOutermostForm)
{
    QWidget window;
    TqxBaseForm page(&window);
    page.setWindowFlags(Qt::Widget);  // embedded as a page of the window
    QWidget panel(&page);
    QLineEdit edit(&panel);
    // The page is a form too, yet the search goes on past it to the top of the parent chain. A
    // window without a parent is its own answer, and null gives null.
    EXPECT_EQ(TUIUtils::GetFormOfControlAt(&edit), &window);
    EXPECT_EQ(TUIUtils::GetFormOfControlAt(&page), &window);
    EXPECT_EQ(TUIUtils::GetFormOfControlAt(&window), &window);
    EXPECT_EQ(TUIUtils::GetFormOfControlAt(nullptr), nullptr);
}

// A form that, like a main form kept in a global, is reached through its reference while it is being made.
class TReferencedForm : public QWidget {
public:
    static inline TReferencedForm* Reference = nullptr;
    // The base class joins the owner's children before the body runs. When the body throws, C++
    // destroys that base again, which also removes it from the owner.
    TReferencedForm(QWidget* AOwner, bool AFail) : QWidget(AOwner), SeenWhileMade(Reference)
    {
        if (AFail)
            throw EInOutError(QStringLiteral("TarvinCalendar.ini is read-only"));
    }
    // Keeps what Reference held during construction, so a later change of Reference cannot hide a
    // wrong order.
    TReferencedForm* const SeenWhileMade;
};

TEST(UIUtils, CreateFormHandsOutTheFormBeforeItsConstructorRunsAndTakesItBackWhenThatFails)
{
    QWidget owner;
    // Reference starts as null. SeenWhileMade can equal the form only if the address was stored
    // before the constructor was run.
    TReferencedForm* form = TUIUtils::CreateForm(&owner, TReferencedForm::Reference, false);
    EXPECT_EQ(TReferencedForm::Reference, form);
    EXPECT_EQ(form->SeenWhileMade, form);
    EXPECT_EQ(form->parentWidget(), &owner) << "the owner frees it";

    EXPECT_THROW(TUIUtils::CreateForm(&owner, TReferencedForm::Reference, true), EInOutError);
    // Reference pointed to the first form before this call. After the failure it is null, not the
    // earlier address.
    EXPECT_EQ(TReferencedForm::Reference, nullptr);
    // The one child left is the first form, which its owner still holds.
    EXPECT_EQ(owner.findChildren<TReferencedForm*>().size(), 1) << "nothing of the failed form is left";
}

// One font with the exact text expected for it. IncludeColor decides whether that text has a
// fourth part for the colour.
struct FontCase {
    const char* Family;
    int Size;
    bool Bold, Italic, Underline, StrikeOut;
    TColor Color;
    bool IncludeColor;
    const char* Text;
};

class FontText : public ::testing::TestWithParam<FontCase> {};

// Each case goes both ways: the font is written and compared with Text, then Text is read into a
// font that holds other values.
TEST_P(FontText, IsWrittenAndReadBack)
{
    const FontCase& c = GetParam();
    TFont font;
    font.Font = QFont(QString::fromLatin1(c.Family), c.Size);
    font.Font.setBold(c.Bold);
    font.Font.setItalic(c.Italic);
    font.Font.setUnderline(c.Underline);
    font.Font.setStrikeOut(c.StrikeOut);
    font.Color = c.Color;
    EXPECT_EQ(TFontUtils::FontToString(font, c.IncludeColor), QString::fromLatin1(c.Text));

    TFont read;
    // Family, size, boldness and colour start out different from the case, so a value the reader
    // fails to set shows up in the comparison.
    read.Font = QFont(QStringLiteral("Other"), 30);
    read.Font.setBold(!c.Bold);
    read.Color = clRed;
    TFontUtils::StringToFont(QString::fromLatin1(c.Text), read, c.IncludeColor);
    EXPECT_EQ(read.Font.family(), font.Font.family());
    EXPECT_EQ(read.Font.pointSize(), c.Size);
    EXPECT_EQ(read.Font.bold(), c.Bold);
    EXPECT_EQ(read.Font.italic(), c.Italic);
    EXPECT_EQ(read.Font.underline(), c.Underline);
    EXPECT_EQ(read.Font.strikeOut(), c.StrikeOut);
    // Without the colour part the reader must leave the colour alone, so clRed survives.
    EXPECT_EQ(read.Color, c.IncludeColor ? c.Color : clRed);
}

// The cases cover all four styles at once and none, which is written as empty brackets. A colour
// with a name is written by name; the other one as a dollar sign and eight hexadecimal digits.
INSTANTIATE_TEST_SUITE_P(Forms, FontText,
                         ::testing::Values(FontCase{"Segoe UI", 9, true, false, true, false, clWindowText, true,
                                                    "\"Segoe UI\", 9, [Bold|Underline], [clWindowText]"},
                                           FontCase{"Tahoma", 9, true, true, false, false, clWindowText, false,
                                                    "\"Tahoma\", 9, [Bold|Italic]"},
                                           FontCase{"DejaVu Sans", 12, false, false, false, false, TColor(0x00FF8000),
                                                    true, "\"DejaVu Sans\", 12, [], [$00FF8000]"},
                                           FontCase{"Arial", 10, true, true, true, true, clNavy, true,
                                                    "\"Arial\", 10, [Bold|Italic|Underline|Strikeout], [clNavy]"}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             std::string name = info.param.Family;
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so "Segoe UI" becomes "SegoeUI".
                             std::erase(name, ' ');
                             return name + (info.param.IncludeColor ? "WithColour" : "");
                         });

// The parts are applied from left to right as they are read. The first text has no quoted name, so
// nothing changes. In the second the name is applied, "x" is no size, and reading stops there: the
// size stays 9 and Bold is never reached.
TEST(FontUtils, ABrokenTextKeepsWhatWasReadBeforeTheError)
{
    TFont font;
    font.Font = QFont(QStringLiteral("Tahoma"), 9);
    TFontUtils::StringToFont(QStringLiteral("no quotes at all"), font, true);
    EXPECT_EQ(font.Font.family(), QStringLiteral("Tahoma"));
    TFontUtils::StringToFont(QStringLiteral("\"Arial\", x, [Bold]"), font, true);
    EXPECT_EQ(font.Font.family(), QStringLiteral("Arial")) << "the name came before the error";
    EXPECT_EQ(font.Font.pointSize(), 9);
    EXPECT_FALSE(font.Font.bold());
}

TEST(GraphicsUtils, GradientBandsOverlapAndStopOneStepShortOfTheEndColour)
{
    QImage image(10, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        TGraphicsUtils::DrawGradient(painter, QColor(0, 0, 0), QColor(255, 255, 255), 2, image.rect(),
                                     TGraphicsUtils::gdFromLeftToRight);
    }
    // Two bands of 5 pixels, each 6 wide: black from 0, the second (128: 127.5 rounded to even) from 5 on.
    EXPECT_EQ(QColor(image.pixel(4, 2)), QColor(0, 0, 0));
    // Pixel 5 lies in both bands; the second is painted later and covers the first.
    EXPECT_EQ(QColor(image.pixel(5, 2)), QColor(128, 128, 128));
    // The colour advances by 255 / 2 per band from 0, so the last band has 127.5 and the full 255
    // is not reached.
    EXPECT_EQ(QColor(image.pixel(9, 0)), QColor(128, 128, 128));
}

}  // namespace
