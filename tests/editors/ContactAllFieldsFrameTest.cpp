// The contact's all-fields grid: the filled-fields range leaves out the default country and an unknown gender,
// the business and home ranges show their own rows, the name parts hide in full-name entry, and the address rows
// follow the options' address order.

#include "EditorsTestFixture.h"

#include "Contact.h"
#include "ContactAllFieldsFrame.h"
#include "Options.h"

namespace {

// Saves one contact whose values fall on both sides of the filled-fields rule, then lets the tests
// read which grid rows stay visible. The frames take a raw pointer to FContact and live inside the
// test bodies, so they are gone before TearDown releases it.
class ContactAllFieldsFrameTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        // This has to equal the home country below: Norway then counts as a default and its row
        // drops out, while Sweden stays as a filled value.
        TOptions::Sole().SetDefaultCountry(QStringLiteral("Norway"));
        FContact = TDomainObject::Create<TContact>();
        FContact->SetFirstName(QStringLiteral("Ann"));
        FContact->SetLastName(QStringLiteral("Lee"));
        FContact->SetHomeCountry(QStringLiteral("Norway"));
        FContact->SetBusinessCountry(QStringLiteral("Sweden"));
        FContact->SetBusinessPhone(QStringLiteral("111"));
        FContact->SetHomeCity(QStringLiteral("Bergen"));
        FContact->SetGender(gtUnknown);
        FContact->Save();
    }
    void TearDown() override
    {
        FContact.reset();
        EditorsFixture::TearDown();
    }

    // Gives the field names in grid order, leaving out category rows and rows the current range
    // hides.
    static QStringList Shown(const TContactAllFieldsFrame& AFrame)
    {
        QStringList rows;
        const TqxPropertyGrid& grid = *AFrame.grdAllFields;
        for (int row = 0; row < grid.RowCount(); ++row)
            if (!grid.IsCategoryRow(row) && grid.RowVisible(row))
                rows << grid.RowFieldName(row);
        return rows;
    }

    TDomainPtr<TContact> FContact;
};

TEST_F(ContactAllFieldsFrameTest, RangesShowTheirRows)
{
    TOptions::Sole().SetEnterContactNameKind(ecnkEnterPartialName);
    TContactAllFieldsFrame frame(nullptr);
    frame.SetInfoObject(FContact.get());
    frame.SetShowFieldRange(1);
    const QStringList filled = Shown(frame);
    EXPECT_TRUE(filled.contains("C_BusinessCountry"));
    EXPECT_TRUE(filled.contains("C_FirstName"));
    EXPECT_FALSE(filled.contains("C_HomeCountry"));  // the default country
    EXPECT_FALSE(filled.contains("C_Gender"));
    frame.SetShowFieldRange(2);
    // The same unknown gender that range 1 leaves out has a row in range 2.
    EXPECT_TRUE(Shown(frame).contains("C_Gender"));
    for (int range : {3, 4}) {
        frame.SetShowFieldRange(range);
        const QString part = range == 3 ? "Business" : "Home";
        for (const QString& field : Shown(frame))
            EXPECT_TRUE(field.contains(part)) << field.toStdString();
        // The loop above would also pass on an empty list, so one row must be there. Neither
        // street was filled, which shows that these ranges do not depend on values.
        EXPECT_TRUE(Shown(frame).contains("C_" + part + "Street"));
    }
}

TEST_F(ContactAllFieldsFrameTest, FollowsTheNameEntryAndTheAddressOrder)
{
    TOptions& options = TOptions::Sole();
    options.SetEnterContactNameKind(ecnkEnterFullName);
    options.SetEnterPartialNameOrder(epnoLastNameFirstName);
    // Read against the list at the end: r is the country, s the state, z the zip code, c the city
    // and a the street.
    options.SetEnterAddressOrder(QStringLiteral("rszca"));
    TContactAllFieldsFrame frame(nullptr);
    frame.SetInfoObject(FContact.get());
    // Before a range is chosen the name parts still show; range 1 hides them although both are
    // filled.
    EXPECT_TRUE(Shown(frame).contains("C_FirstName"));
    frame.SetShowFieldRange(1);
    EXPECT_FALSE(Shown(frame).contains("C_FirstName"));
    EXPECT_FALSE(Shown(frame).contains("C_LastName"));
    const TqxPropertyGrid& grid = *frame.grdAllFields;
    EXPECT_EQ(grid.IndexOfRow("grdAllFieldsC_LastName") + 1, grid.IndexOfRow("grdAllFieldsC_FirstName"));
    QStringList home;
    // Visibility is not asked here, so the home country counts although range 1 hides it as the
    // default.
    for (int row = 0; row < grid.RowCount(); ++row)
        if (grid.RowFieldName(row).startsWith("C_Home") && !grid.RowFieldName(row).contains("Phone") &&
            !grid.RowFieldName(row).contains("Fax"))
            home << grid.RowFieldName(row);
    EXPECT_EQ(home, QStringList({"C_HomeCountry", "C_HomeState", "C_HomeZipcode", "C_HomeCity", "C_HomeStreet"}));
}

}  // namespace
