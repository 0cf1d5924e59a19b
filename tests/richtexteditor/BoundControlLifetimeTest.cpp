// A form whose data set dies before its bound controls: each kind of binding forgets the data set, stays usable
// and dies later without touching the freed data set (AddressSanitizer sees any such touch).

#include "qxDBBinding.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBRichViewEdit.h"
#include "qxDataSet.h"
#include "qxRichView.h"

#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs one lifetime test over three kinds of bound control. Each table entry hides its control
// type behind three functions: bind to a field, answer the data set, change the content as a user
// would. The test binds a control, frees the data set, and then expects a null data set, a
// harmless edit and a clean deletion, in that order.
struct TBinding {
    const char* Name;
    // Binds a new control on the form to the field "C_Name"; answers the control's data set and a user's edit.
    std::function<QWidget*(QWidget& AForm, TqxDataSet& ADataSet)> Bind;
    std::function<TqxDataSet*(QWidget* AControl)> DataSource;
    std::function<void(QWidget* AControl)> UserEdits;
};

// The casts in each entry rely on its functions being called only with the control its own Bind
// made.
const TBinding Bindings[] = {
    {"field link",
     [](QWidget& AForm, TqxDataSet& ADataSet) -> QWidget* {
         auto* edit = new QLineEdit(&AForm);
         // The link is not kept here; the next function finds it again from the control through
         // Of.
         new TqxFieldLink(edit, &ADataSet, QStringLiteral("C_Name"));
         return edit;
     },
     [](QWidget* AControl) { return TqxFieldLink::Of(AControl)->DataSource(); },
     [](QWidget* AControl) { static_cast<QLineEdit*>(AControl)->setText(QStringLiteral("typed later")); }},
    {"field data link",
     [](QWidget& AForm, TqxDataSet& ADataSet) -> QWidget* {
         // The field name is set before the data set, here and in the editor.
         auto* box = new TqxDBColorImageComboBox(&AForm);
         box->SetDataField(QStringLiteral("C_Name"));
         box->SetDataSource(&ADataSet);
         return box;
     },
     [](QWidget* AControl) { return static_cast<TqxDBColorImageComboBox*>(AControl)->DataSource(); },
     [](QWidget* AControl) { static_cast<TqxDBColorImageComboBox*>(AControl)->SetValue(QStringLiteral("x")); }},
    {"rich-text editor",
     [](QWidget& AForm, TqxDataSet& ADataSet) -> QWidget* {
         auto* editor = new TqxDBRichViewEdit(&AForm);
         editor->SetDataField(QStringLiteral("C_Name"));
         editor->SetDataSource(&ADataSet);
         return editor;
     },
     [](QWidget* AControl) { return static_cast<TqxDBRichViewEdit*>(AControl)->DataSource(); },
     [](QWidget* AControl) { static_cast<TqxDBRichViewEdit*>(AControl)->GetRichView()->setPlainText("typed later"); }},
};

class BoundControlLifetime : public ::testing::TestWithParam<TBinding> {};

}  // namespace

TEST_P(BoundControlLifetime, AControlOutlivingItsDataSetForgetsIt)
{
    QWidget form;
    // On the heap, so the test can end its life while the form and the control go on.
    auto data = std::make_unique<TqxDataSet>();
    data->AddField(QStringLiteral("C_Name"), ftString, 40);
    data->Open();
    data->Append();
    // A posted record gives the control a real value to show before the data set goes.
    data->FieldByName(QStringLiteral("C_Name")).SetValue(QStringLiteral("first"));
    data->Post();
    QWidget* control = GetParam().Bind(form, *data);
    // Without this a control that was never bound would pass the null check below.
    ASSERT_EQ(GetParam().DataSource(control), data.get());

    data.reset();
    EXPECT_EQ(GetParam().DataSource(control), nullptr);
    // An edit is where a control would reach for its data set to store the change.
    GetParam().UserEdits(control);
    // Deleting a child takes it out of its parent, so the form does not delete it again.
    delete control;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoundControlLifetime, ::testing::ValuesIn(Bindings),
                         [](const ::testing::TestParamInfo<TBinding>& AInfo) {
                             // Test names may hold only letters, digits and underscores, so
                             // "rich-text editor" becomes "rich_text_editor".
                             std::string name = AInfo.param.Name;
                             for (char& c : name)
                                 if (c == ' ' || c == '-')
                                     c = '_';
                             return name;
                         });
