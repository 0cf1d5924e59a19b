/*
 * Keeps a contact's full name, name parts, title and abbreviations in step with each other. The
 * rules work on plain values; the handlers read a contact, apply a rule with the current options
 * and write the result back. A changed name part or name order composes the full name anew, and a
 * changed full name in turn finds its order, may be split into parts, and refreshes its
 * abbreviation and the title. RegisterFieldOnChanges ties the handlers to the columns and bars the
 * pairs that would otherwise answer each other's writes.
 */
#include "ContactNames.h"

#include "ChineseNames.h"
#include "Contact.h"
#include "Options.h"
#include "qxStrings.h"

namespace {

// Limited to ASCII on purpose: QChar's own letter test also accepts Chinese characters, and
// Compose would then put blanks between them.
bool IsAsciiAlnum(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// This test and the next one compare ranges, so they depend on the numeric order of the
// TFullNameOrder values. A new order placed in between changes their answers.
bool IsCompact(TFullNameOrder AOrder) { return AOrder >= fnoFMLCompact && AOrder <= fnoFLCompact; }

// Orders that begin with the surname.
bool SurnameFirst(TFullNameOrder AOrder)
{
    return (AOrder >= fnoLFM && AOrder <= fnoLF) || (AOrder >= fnoLFMCompact && AOrder <= fnoLFCompact);
}

// Not simply the opposite of SurnameFirst: fnoOther is neither, and Split then has no end at which
// to look for a surname.
bool SurnameLast(TFullNameOrder AOrder)
{
    return AOrder == fnoFML || AOrder == fnoFL || AOrder == fnoFMLCompact || AOrder == fnoFLCompact;
}

// Cuts at blanks and commas, empty pieces dropped; the last of at most AMax pieces keeps the rest of the text.
QStringList Pieces(const QString& AText, int AMax)
{
    QStringList pieces;
    const auto separator = [](QChar AChar) { return AChar == u' ' || AChar == u','; };
    qsizetype i = 0;
    while (pieces.size() < AMax) {
        while (i < AText.size() && separator(AText.at(i)))
            ++i;
        if (i >= AText.size())
            break;
        // The last piece takes all that is left: with AMax 2, "Mary Ann Smith" gives "Mary" and
        // "Ann Smith"; with AMax 3, "Smith, John Paul" gives "Smith", "John" and "Paul".
        if (pieces.size() == AMax - 1) {
            pieces << AText.mid(i).trimmed();
            break;
        }
        const qsizetype start = i;
        while (i < AText.size() && !separator(AText.at(i)))
            ++i;
        pieces << AText.mid(start, i - start);
    }
    return pieces;
}

TContactNameParts PartsOf(const TContact& AContact)
{
    return {AContact.FirstName(), AContact.MiddleName(), AContact.LastName()};
}

// Adds each text once, skipping empty ones, in the list's own comparison.
void AddOnce(TStrings& AStrings, const QString& AText)
{
    if (!AText.isEmpty() && AStrings.IndexOf(AText) < 0)
        AStrings.Add(AText);
}

}  // namespace

TContactNameSettings TContactNameSettings::FromOptions()
{
    // The values are matched to the fields by position. The two name orders share a type, as do
    // the two GUID strings, so a swap would still compile.
    const TOptions& options = TOptions::Sole();
    return {options.DefaultFullNameOrder(), options.DefaultEngFullNameOrder(),  options.DefaultContactTitleOrder(),
            options.EnterContactNameKind(), options.SurnameManagerGUIDString(), options.AbbrArithmeticGUIDString()};
}

namespace TContactFullNameMgr {

bool IsLatin(const QString& AText)
{
    // Accented letters lie above 126, so a name with one of them counts as not Latin and is
    // handled like a Chinese name.
    for (const QChar c : AText)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// Puts the parts in the order's sequence and joins those that are not empty. The orders without a
// middle name leave it out, so composing can lose a part.
QString Compose(TFullNameOrder AOrder, const TContactNameParts& AParts)
{
    QStringList parts;
    switch (AOrder) {
    case fnoFML:
    case fnoFMLCompact: parts = {AParts.First, AParts.Middle, AParts.Last}; break;
    case fnoLFM:
    case fnoLFMCompact: parts = {AParts.Last, AParts.First, AParts.Middle}; break;
    case fnoLcommaFM:
    case fnoLcommaFMCompact:
        // The comma is set only between a surname and a first name: "Smith" and "John" give
        // "Smith, John", while a surname alone stays "Smith".
        parts = {!AParts.Last.isEmpty() && !AParts.First.isEmpty() ? AParts.Last + u',' : AParts.Last, AParts.First,
                 AParts.Middle};
        break;
    case fnoLF:
    case fnoLFCompact: parts = {AParts.Last, AParts.First}; break;
    case fnoFL:
    case fnoFLCompact: parts = {AParts.First, AParts.Last}; break;
    default: return {};
    }
    QString name;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        // Compact orders join without a blank unless two ASCII letters or digits would meet.
        // "John" and "Smith" still become "John Smith", "Smith," and "John" become "Smith,John",
        // and Chinese parts close up.
        if (!name.isEmpty() && (!IsCompact(AOrder) || (IsAsciiAlnum(name.back()) && IsAsciiAlnum(part.front()))))
            name += u' ';
        name += part;
    }
    return name;
}

// Works by trial: it composes the parts in each candidate order and compares the result with the
// full name.
TFullNameOrder OrderOf(const QString& AFullName, const TContactNameParts& AParts, const TContactNameSettings& ASettings)
{
    if (IsLatin(AFullName) && AFullName == Compose(ASettings.DefaultEngOrder, AParts))
        return ASettings.DefaultEngOrder;
    if (AFullName == Compose(ASettings.DefaultOrder, AParts))
        return ASettings.DefaultOrder;
    // Several orders can give the same text, and the lowest number wins. Without a middle name,
    // "John Smith" fits fnoFML before fnoFL is reached, unless a default order matched earlier.
    for (int order = fnoFML; order <= fnoFLCompact; ++order)
        if (AFullName == Compose(TFullNameOrder(order), AParts))
            return TFullNameOrder(order);
    return fnoOther;
}

// Takes one of two ways: a name with a character outside the Latin range and without blank or
// comma is cut by surname, any other is cut at its separators.
TContactNameParts Split(const QString& AFullName, TFullNameOrder AOrder, const TContactNameParts& AParts,
                        const TContactNameSettings& ASettings, const TSurnameManager* ASurnames)
{
    TContactNameParts parts = AParts;
    if (!IsLatin(AFullName) && !AFullName.contains(u' ') && !AFullName.contains(u',')) {
        // An unknown order, or the default meant for Latin names, says nothing about a Chinese
        // name, so the Chinese default takes its place. The second way does the reverse.
        const TFullNameOrder order =
            AOrder == fnoOther || AOrder == ASettings.DefaultEngOrder ? ASettings.DefaultOrder : AOrder;
        const bool fromStart = SurnameFirst(order);
        QString surname, given;
        if (fromStart || SurnameLast(order)) {
            // The longest known surname at its end of the name, else its first (or last) character.
            const qsizetype longest = ASurnames ? ASurnames->MaxSurnameWideStrLen() : 0;
            qsizetype length = 0;
            // Tries the longest candidate first, so a surname of two characters is found before
            // its first character is taken for one. For a name of three characters and a longest
            // surname of 2, lengths 2 and 1 are tried. Without a surname manager longest is 0, the
            // loop does not run and ASurnames is not touched.
            for (qsizetype l = std::min(longest, AFullName.size()); l >= 1 && length == 0; --l)
                if (ASurnames->IsSurname(fromStart ? AFullName.left(l) : AFullName.right(l)))
                    length = l;
            if (length == 0)
                length = 1;
            surname = fromStart ? AFullName.left(length) : AFullName.right(length);
            given = fromStart ? AFullName.mid(length) : AFullName.left(AFullName.size() - length);
        }
        // The rest of the name becomes the first name as a whole; this way gives no middle name.
        return {given, QString(), surname};
    }
    const TFullNameOrder order =
        AOrder == fnoOther || AOrder == ASettings.DefaultOrder ? ASettings.DefaultEngOrder : AOrder;
    if (order == fnoOther)
        return parts;
    // The orders that include a middle name may yield three pieces. fnoLF and fnoFL allow two, so
    // further words stay with the second piece.
    const bool threeParts =
        (order >= fnoFML && order <= fnoLcommaFM) || (order >= fnoFMLCompact && order <= fnoLcommaFMCompact);
    const QStringList pieces = Pieces(AFullName, threeParts ? 3 : 2);
    if (pieces.size() == 3) {
        if (order == fnoFML || order == fnoFMLCompact)
            return {pieces[0], pieces[1], pieces[2]};
        // The surname came first: "Smith, John Paul" gives First "John", Middle "Paul" and Last
        // "Smith".
        return {pieces[1], pieces[2], pieces[0]};
    }
    // Fewer than three pieces are written straight into the copy of the old parts. Under fnoFML a
    // lone "John" replaces the first name and leaves the surname as it was, but the middle name is
    // cleared in any case.
    QString& firstPiece = SurnameFirst(order) ? parts.Last : parts.First;
    QString& secondPiece = SurnameFirst(order) ? parts.First : parts.Last;
    if (!pieces.isEmpty())
        firstPiece = pieces[0];
    if (pieces.size() > 1)
        secondPiece = pieces[1];
    parts.Middle.clear();
    return parts;
}

QString Abbreviation(const QString& AFullName, TFullNameOrder AOrder, const TContactNameParts& AParts,
                     TAbbrArithmetic* AArithmetic, const TSurnameManager* ASurnames)
{
    if (IsLatin(AFullName) || !AArithmetic)
        return {};
    QString abbr;
    // With a known order the surname is abbreviated apart from the given names, since it can have
    // several readings. Without a surname manager or an order, the full name is abbreviated in one
    // piece.
    if (ASurnames && AOrder != fnoOther) {
        const QString given = AArithmetic->GetAbbr(AParts.First) + AArithmetic->GetAbbr(AParts.Middle);
        QStringList surnames = ASurnames->GetSurnameAbbr(AParts.Last);
        if (surnames.isEmpty())
            surnames << AArithmetic->GetAbbr(AParts.Last);
        // Adds one alternative for each reading: with given names "xx" and the readings "d" and
        // "s", the loop builds ";dxx;sxx" and the semicolon added below closes the last one.
        for (const QString& surname : surnames)
            abbr += u';' + (SurnameFirst(AOrder) ? surname + given : given + surname);
    } else {
        abbr = u';' + AArithmetic->GetAbbr(AFullName);
    }
    if (!abbr.isEmpty())
        abbr += u';';
    return abbr;
}

void AutoSetFullName(TContact& AContact)
{
    const TContactNameParts parts = PartsOf(AContact);
    if (parts.First.isEmpty() && parts.Middle.isEmpty() && parts.Last.isEmpty()) {
        AContact.SetFullName({});
        return;
    }
    // The order is chosen just once, while none is set; an order already on the contact is kept.
    // If both defaults are fnoOther too, Compose gives an empty full name.
    if (AContact.FullNameOrder() == fnoOther) {
        const TContactNameSettings settings = TContactNameSettings::FromOptions();
        TFullNameOrder order = fnoOther;
        if (IsLatin(parts.First + u' ' + parts.Middle + u' ' + parts.Last) && settings.DefaultEngOrder != fnoOther)
            order = settings.DefaultEngOrder;
        else if (settings.DefaultOrder != fnoOther)
            order = settings.DefaultOrder;
        // This function is itself the handler of C_FullNameOrder, so the write must not raise a
        // change. The block ends before SetFullName, whose change has to reach the title and the
        // abbreviation.
        TFieldOnChangeDisabled quiet(AContact);
        AContact.SetFullNameOrder(order);
    }
    AContact.SetFullName(Compose(AContact.FullNameOrder(), parts));
}

void AutoSetFullNameOrder(TContact& AContact)
{
    const QString fullName = AContact.FullName();
    // An empty full name fits any composition that comes out empty, so it tells nothing about the
    // order and the present one is kept.
    if (!fullName.isEmpty())
        AContact.SetFullNameOrder(OrderOf(fullName, PartsOf(AContact), TContactNameSettings::FromOptions()));
}

void ExtractFullName(TContact& AContact)
{
    const TContactNameSettings settings = TContactNameSettings::FromOptions();
    const QString fullName = AContact.FullName();
    // Splits only when the options say that the name is entered in one piece. A blank name leaves
    // the parts alone instead of emptying them.
    if (settings.NameKind != ecnkEnterFullName || fullName.trimmed().isEmpty())
        return;
    const std::unique_ptr<TSurnameManager> surnames =
        TSurnameManagerFactory::CreateSurnameManager(settings.SurnameManagerGUID);
    const TContactNameParts parts =
        Split(fullName, AContact.FullNameOrder(), PartsOf(AContact), settings, surnames.get());
    // Each of these writes would call AutoSetFullName with the parts half replaced; the pair
    // registered in RegisterFieldOnChanges prevents that.
    AContact.SetFirstName(parts.First);
    AContact.SetMiddleName(parts.Middle);
    AContact.SetLastName(parts.Last);
}

void AutoSetFullNameAbbr(TContact& AContact)
{
    const TContactNameSettings settings = TContactNameSettings::FromOptions();
    const QString fullName = AContact.FullName();
    QString abbr;
    // A Latin name gets an empty abbreviation, which also overwrites one left from an earlier
    // Chinese name. The two helpers are created for this call and freed at its end.
    if (!IsLatin(fullName)) {
        const std::unique_ptr<TAbbrArithmetic> arithmetic =
            TAbbrArithmeticFactory::CreateAbbrArithmetic(settings.AbbrArithmeticGUID);
        const std::unique_ptr<TSurnameManager> surnames =
            TSurnameManagerFactory::CreateSurnameManager(settings.SurnameManagerGUID);
        abbr = Abbreviation(fullName, AContact.FullNameOrder(), PartsOf(AContact), arithmetic.get(), surnames.get());
    }
    AContact.SetFullNameAbbr(abbr);
}

void FillFullNameList(TContact& AContact, TStrings& AStrings)
{
    const TContactNameParts parts = PartsOf(AContact);
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    // The default order comes first so that it heads the list; when the loop reaches the same text
    // again, AddOnce skips it.
    AddOnce(AStrings, Compose(TContactNameSettings::FromOptions().DefaultOrder, parts));
    for (int order = fnoFML; order <= fnoFLCompact; ++order)
        AddOnce(AStrings, Compose(TFullNameOrder(order), parts));
}

}  // namespace TContactFullNameMgr

namespace TContactTitleMgr {

QString Compose(TContactTitleOrder AOrder, const QString& AFullName, const QString& ACompany, const QString& ANickname)
{
    const auto joined = [](const QString& AFirst, const QString& ASecond) {
        // With one side empty the other stands alone, without a comma: "A" and "B" give "A, B",
        // "A" and nothing give "A".
        return AFirst.isEmpty() || ASecond.isEmpty() ? AFirst + ASecond : AFirst + QStringLiteral(", ") + ASecond;
    };
    switch (AOrder) {
    case ctoFullName: return AFullName;
    case ctoCompany: return ACompany;
    case ctoFullNameCompany: return joined(AFullName, ACompany);
    case ctoCompanyFullName: return joined(ACompany, AFullName);
    case ctoNickname: return ANickname;
    default: return {};
    }
}

namespace {
QString ComposeFor(const TContact& AContact, TContactTitleOrder AOrder)
{
    return Compose(AOrder, AContact.FullName(), AContact.Company(), AContact.Nickname());
}
}  // namespace

void AutoSetTitle(TContact& AContact)
{
    // ctoOther marks a title typed freely, which must survive changes of the name, company or
    // nickname.
    if (AContact.TitleOrder() != ctoOther)
        AContact.SetTitle(ComposeFor(AContact, AContact.TitleOrder()));
}

void AutoSetTitleOrder(TContact& AContact)
{
    const QString title = AContact.Title();
    const TContactTitleOrder defaultOrder = TContactNameSettings::FromOptions().DefaultTitleOrder;
    TContactTitleOrder order = ctoOther;
    // The default order is tried first because several orders can give the same title: without a
    // company, ctoFullName and ctoFullNameCompany compose the same text. If no order fits,
    // ctoOther remains and AutoSetTitle leaves the title alone from then on.
    if (title == ComposeFor(AContact, defaultOrder)) {
        order = defaultOrder;
    } else {
        for (int o = ctoFullName; o <= ctoNickname && order == ctoOther; ++o)
            if (title == ComposeFor(AContact, TContactTitleOrder(o)))
                order = TContactTitleOrder(o);
    }
    AContact.SetTitleOrder(order);
}

void AutoSetTitleAbbr(TContact& AContact)
{
    const QString title = AContact.Title();
    QString abbr;
    // A title may hold a company or a nickname, so it is abbreviated as a whole, with no
    // alternatives for surname readings. The semicolons are added only around a text that is not
    // empty.
    if (!TContactFullNameMgr::IsLatin(title)) {
        const std::unique_ptr<TAbbrArithmetic> arithmetic =
            TAbbrArithmeticFactory::CreateAbbrArithmetic(TContactNameSettings::FromOptions().AbbrArithmeticGUID);
        if (arithmetic)
            abbr = arithmetic->GetAbbr(title);
        if (!abbr.isEmpty())
            abbr = u';' + abbr + u';';
    }
    AContact.SetTitleAbbr(abbr);
}

void FillTitleList(TContact& AContact, TStrings& AStrings)
{
    TStringsUpdate update(AStrings);
    AStrings.Clear();
    AddOnce(AStrings, ComposeFor(AContact, TContactNameSettings::FromOptions().DefaultTitleOrder));
    for (int order = ctoFullName; order <= ctoNickname; ++order)
        AddOnce(AStrings, ComposeFor(AContact, TContactTitleOrder(order)));
}

}  // namespace TContactTitleMgr

void TContactFieldRelations::RegisterFieldOnChanges()
{
    using P = TFieldOnChangeProc;
    // These handlers have names because the pairs at the end must refer to the same ones that are
    // registered for the columns. The two abbreviation handlers belong to no pair and are built in
    // place.
    const P autoSetFullName(this, &TContactFieldRelations::AutoSetFullName);
    const P autoSetFullNameOrder(this, &TContactFieldRelations::AutoSetFullNameOrder);
    const P extractFullName(this, &TContactFieldRelations::ExtractFullName);
    const P autoSetTitle(this, &TContactFieldRelations::AutoSetTitle);
    const P autoSetTitleOrder(this, &TContactFieldRelations::AutoSetTitleOrder);
    for (const char* column : {"C_FirstName", "C_MiddleName", "C_LastName", "C_FullNameOrder"})
        FContact.RegisterFieldOnChange(QLatin1String(column), autoSetFullName);
    // C_FullName is among the title's columns, so a new name part reaches the title in two steps:
    // AutoSetFullName writes the full name, and that change runs AutoSetTitle.
    for (const char* column : {"C_FullName", "C_Company", "C_Nickname", "C_TitleOrder"})
        FContact.RegisterFieldOnChange(QLatin1String(column), autoSetTitle);
    const QString fullName = QStringLiteral("C_FullName");
    FContact.RegisterFieldOnChange(fullName, autoSetFullNameOrder);
    FContact.RegisterFieldOnChange(fullName, extractFullName);
    FContact.RegisterFieldOnChange(fullName, P(this, &TContactFieldRelations::AutoSetFullNameAbbr));
    const QString title = QStringLiteral("C_Title");
    FContact.RegisterFieldOnChange(title, autoSetTitleOrder);
    FContact.RegisterFieldOnChange(title, P(this, &TContactFieldRelations::AutoSetTitleAbbr));
    // Without the pairs, a typed full name would set the order or the parts, these would compose
    // the full name again, and the user's text could be replaced while it is being handled.
    FContact.RegisterMutexFieldOnChanges(extractFullName, autoSetFullName);
    FContact.RegisterMutexFieldOnChanges(autoSetFullNameOrder, autoSetFullName);
    FContact.RegisterMutexFieldOnChanges(autoSetTitleOrder, autoSetTitle);
}
