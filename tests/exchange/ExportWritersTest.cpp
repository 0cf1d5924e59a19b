/*
 * Checks the CSV and HTML export writers by what ends up on disk. A writer is built on a target
 * path, given its field names and then its records, and SaveToFile produces the file that the test
 * reads back. Some results are compared byte for byte, others are handed to an independent reader:
 * Python's csv and html parsers, LibreOffice, or Qt's rich text layout. The fixture supplies a
 * temporary folder, a report template and the Python runner. The Python checks need python3 on the
 * path, while the LibreOffice part is skipped when soffice is not found.
 */
#include "CSVFileWriter.h"
#include "GridViewSetting.h"
#include "HtmlFileWriter.h"
#include "TestSupport.h"
#include "qxException.h"
#include "qxFileStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// GoogleTest builds a new fixture for each test, so fixed names such as out.htm and
// ReportTemplate.htm cannot collide between tests.
class ExportWriters : public ::testing::Test {
protected:
    void SetUp() override { FDirPath = TestSupport::NewTempDir(FDir); }
    QString Path(const QString& AName) const { return FDirPath + '/' + AName; }
    // Answers the path, as the HTML writer takes a template file and not its text. The file name
    // is fixed, so a second call within one test replaces the template of the first.
    QString Template(const QByteArray& ABytes = "<html><head><title>%title%</title></head><body><table>"
                                                "%GridHeader%\n%gridcontent%</table></body></html>")
    {
        // Marked UTF-8, as the installed template is, so it is read byte for byte.
        TestSupport::WriteFile(Path("ReportTemplate.htm"), "\xEF\xBB\xBF" + ABytes);
        return Path("ReportTemplate.htm");
    }
    // Runs Python on a script with the file as its argument and answers its output.
    static QString Python(const char* AScript, const QString& AFile)
    {
        // With -c the script itself is the argument, so the file arrives as sys.argv[1]. The
        // checks are EXPECT and not ASSERT because ASSERT can only be used in a function that
        // returns void; after a failure the caller still gets whatever output there was.
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(AScript), AFile});
        EXPECT_TRUE(python.waitForFinished(60000));
        // Python's error text goes into the failure message, so a broken script can be told from a
        // wrong export.
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromUtf8(python.readAllStandardOutput());
    }

    // Held as a member so that the folder lives as long as the test that works in it; FDirPath is
    // only its path and is empty until SetUp has run.
    QTemporaryDir FDir;
    QString FDirPath;
};

// Values that test every quoting rule, with a non-Latin text and a multi-line comment.
const QStringList Awkward = {"plain",     "a,b",          "say \"hi\"", " lead",
                             "tab\there", "two\r\nlines", "",           QString::fromUtf8("\xE4\xBC\x9A\xE8\xAE\xAE"),
                             "x=\"1\",y"};

// An item is quoted for a comma, a double quote, a leading blank or a control character, and
// quotes inside it are doubled. A character above code 255 is no reason to quote. An empty item
// stays bare between others, as in a,,b, but a row of one empty item becomes a pair of quotes,
// since otherwise the line would be blank and could not be told from no row at all.
TEST_F(ExportWriters, CSVItemsAreQuotedOnlyWhenTheyMustBe)
{
    const struct {
        const char* Name;
        QStringList Items;
        QString Line;
    } cases[] = {
        {"letters only", {"abc", "XYZ"}, "abc,XYZ"},
        {"comma", {"a,b"}, "\"a,b\""},
        {"double quote doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {"leading blank", {" x"}, "\" x\""},
        {"control characters", {"a\tb", "c\r\nd"}, "\"a\tb\",\"c\r\nd\""},
        {"empty among others", {"a", "", "b"}, "a,,b"},
        {"a lone empty item", {""}, "\"\""},
        {"above code 255", {QString::fromUtf8("\xE4\xBC\x9A")}, QString::fromUtf8("\xE4\xBC\x9A")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TCSVFileWriter::CommaText(c.Items), c.Line);
    }
}

// One header row and one record of awkward values must come back unchanged from two readers that
// share no code with the writer.
TEST_F(ExportWriters, PythonAndLibreOfficeReadTheCSVFieldForField)
{
    const QString file = Path("out.csv");
    TCSVFileWriter writer(file);
    TExportableFieldInfoDynArray fields;
    QStringList names;
    for (int i = 0; i < Awkward.size(); ++i) {
        // The members are the field name, the caption, the grid column and the width. The header
        // row is expected to carry the captions, so those are collected for the comparison below.
        fields.append({QStringLiteral("F%1").arg(i), QStringLiteral("Caption %1").arg(i), QString(), 0});
        names << fields.last().DisplayName;
    }
    writer.WriteFieldNames(fields);
    writer.WriteRecord(Awkward);
    writer.SaveToFile();
    const QByteArray bytes = TestSupport::ReadFile(file);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "the byte-order mark";
    // The last record is closed by a line break too, not only separated from the one before.
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    // One JSON list per row, so every field compares exactly.
    const QString rows = Python("import csv,json,sys\n"
                                "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                "    for row in csv.reader(f): print(json.dumps(row))\n",
                                file);
    // A line break inside a cell is printed by json.dumps as an escape, so "two\r\nlines" does not
    // split its row and one printed line is one CSV row. The script opens the file with newline=''
    // so that csv.reader sees the original CR and LF, and with utf-8-sig so that the byte-order
    // mark does not stick to the first caption.
    const QStringList lines = rows.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Rebuilds the text json.dumps prints by default: items in double quotes, joined by a comma
    // and a blank, in ASCII only.
    const auto asJson = [](const QStringList& AItems) {
        QStringList quoted;
        for (const QString& item : AItems) {
            QString text = item;
            // The backslash has to be replaced first; later it would also double the backslashes
            // that the other replacements put in.
            text.replace("\\", "\\\\")
                .replace("\"", "\\\"")
                .replace("\t", "\\t")
                .replace("\r", "\\r")
                .replace("\n", "\\n");
            QString ascii;
            for (const QChar ch : text)
                ascii += ch.unicode() < 128 ? QString(ch)
                                            : QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            quoted << '"' + ascii + '"';
        }
        return '[' + quoted.join(", ") + ']';
    };
    EXPECT_EQ(lines[0], asJson(names));
    EXPECT_EQ(lines[1], asJson(Awkward));

    // The skip ends the test here, after the Python comparisons, so those count even where
    // LibreOffice is absent.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup installs it";
    // LibreOffice opens the file as a spreadsheet and writes it out again; Python compares the cells.
    QProcess office;
    // The profile folder lies in the test's own folder, so the run neither depends on the user's
    // LibreOffice settings nor meets an instance that is already open. In the filter options 44
    // and 34 are the character codes of the comma and the double quote.
    office.setWorkingDirectory(FDirPath);
    office.start(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(Path("profile")).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--infilter=CSV:44,34,76,1"),
         QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), Path("office"), file});
    ASSERT_TRUE(office.waitForFinished(180000));
    // The conversion is judged by the file it leaves; what soffice printed is shown if there is
    // none.
    ASSERT_TRUE(QFile::exists(Path("office/out.xlsx"))) << office.readAll().toStdString();
    // An xlsx file is a zip archive in which a text cell holds only an index into a shared string
    // table. The script resolves that index and prints the cells whose reference ends in row 2,
    // which is the record below the captions.
    const QString cells =
        Python("import sys,zipfile,re,html\n"
               "z = zipfile.ZipFile(sys.argv[1])\n"
               "shared = [html.unescape(re.sub('<[^>]+>', '', s)) for s in "
               "re.findall(r'<si>(.*?)</si>', z.read('xl/sharedStrings.xml').decode(), re.S)]\n"
               "sheet = z.read('xl/worksheets/sheet1.xml').decode()\n"
               "for ref, body in re.findall(r'<c r=\"([A-Z]+2)\"[^>]*?(?:/>|>(.*?)</c>)', sheet, re.S):\n"
               "    v = re.search(r'<v>(.*?)</v>', body or '')\n"
               "    print(ref, repr(shared[int(v.group(1))]) if v else \"''\")\n",
               Path("office/out.xlsx"));
    // The column letters follow the order of Awkward: index 0 is A, index 5 is F and index 8 is I.
    EXPECT_TRUE(cells.contains("A2 'plain'")) << cells.toStdString();
    EXPECT_TRUE(cells.contains("B2 'a,b'")) << cells.toStdString();
    EXPECT_TRUE(cells.contains("C2 'say \"hi\"'")) << cells.toStdString();
    // Either line break is accepted, as the spreadsheet may store a cell's break as a single LF.
    EXPECT_TRUE(cells.contains("F2 'two\\nlines'") || cells.contains("F2 'two\\r\\nlines'")) << cells.toStdString();
    EXPECT_TRUE(cells.contains("I2 'x=\"1\",y'")) << cells.toStdString();
}

// A percentage is the field's width over the sum of the columns that are shown, with the fraction
// dropped: 150 of 200 gives 75, while 1 and 2 of 3 give 33 and 66, so the sum may fall short of
// 100. In the last case only the 10 remains, which is 10 of 10.
TEST_F(ExportWriters, HtmlWritesVisibleColumnsWithCutPercentages)
{
    const struct {
        const char* Name;
        TExportableFieldInfoDynArray Fields;
        bool HideSecond;
        QString Header;
    } cases[] = {
        {"150 and 50",
         {{"C_A", "A", "colA", 150}, {"C_B", "B", "colB", 50}},
         false,
         "<tr><th width=\"75%\">A</th><th width=\"25%\">B</th></tr>"},
        {"1 and 2 cut, not rounded",
         {{"C_A", "A", "colA", 1}, {"C_B", "B", "colB", 2}},
         false,
         "<tr><th width=\"33%\">A</th><th width=\"66%\">B</th></tr>"},
        {"hidden column and width 0 left out",
         {{"C_A", "A", "colA", 10}, {"C_B", "B", "colB", 50}, {"C_FolderID", "Folder", "", 0}},
         true,
         "<tr><th width=\"100%\">A</th></tr>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridViewSetting setting{QString(), QString()};
        // Both columns get the same 10 here, yet 75% and 25% come out of the field list's 150 and
        // 50; the setting decides only which columns appear.
        setting.AddColumn("colA", 10, true, false);
        setting.AddColumn("colB", 10, !c.HideSecond, false);
        // The template is nothing but the header placeholder, so the whole file can be compared
        // with the expected row.
        THtmlFileWriter writer(Path("out.htm"), Template("%gridheader%"), "t", false);
        // The writer is given a pointer, so the setting is declared before it and outlives it.
        writer.SetGridViewSetting(&setting);
        writer.WriteFieldNames(c.Fields);
        writer.SaveToFile();
        // The first three bytes are the byte-order mark carried over from the template.
        EXPECT_EQ(QString::fromUtf8(TestSupport::ReadFile(Path("out.htm")).mid(3)), c.Header);
    }
}

TEST_F(ExportWriters, HtmlEscapesRecordDataAndLinksOnlyWebAddresses)
{
    THtmlFileWriter writer(Path("out.htm"), Template(), "<script>alert('t')</script> & Co", true);
    writer.WriteFieldNames({{"C_Name", "Name <b>", "colName", 10},
                            {"C_WebPage", "Web", "colWeb", 10},
                            {"C_URL", "URL", "colURL", 10},
                            {"C_Comment", "Comment", "", 0}});
    // The first address tries to close its attribute with a quote and add an event handler, the
    // second row carries a script address in both letter cases, and the last comment looks like a
    // template placeholder.
    const QStringList rows[] = {
        {"a<b>&c", "https://example.org/?q=\"x\" onmouseover=\"alert(1)", "", "line 1\r\nline 2"},
        {"js", "javascript:alert(1)", "JAVASCRIPT:alert(2)", ""},
        {"mail", "mailto:a@example.org", "data:text/html,<script>", "%gridcontent%"},
    };
    for (const QStringList& row : rows)
        writer.WriteRecord(row);
    writer.SaveToFile();
    const QString page = QString::fromUtf8(TestSupport::ReadFile(Path("out.htm")).mid(3));
    EXPECT_FALSE(page.contains("<script")) << page.toStdString();
    EXPECT_TRUE(page.contains("&lt;script&gt;alert(&#39;t&#39;)&lt;/script&gt; &amp; Co"));
    EXPECT_TRUE(page.contains("<td>a&lt;b&gt;&amp;c</td>"));
    EXPECT_TRUE(page.contains("<a href=\"https://example.org/?q=&quot;x&quot; onmouseover=&quot;alert(1)\" "
                              "target=\"_blank\">"))
        << "the quote stays inside the attribute";
    EXPECT_TRUE(page.contains("<td>javascript:alert(1)</td><td>JAVASCRIPT:alert(2)</td>")) << "no link";
    EXPECT_TRUE(page.contains("<a href=\"mailto:a@example.org\""));
    EXPECT_TRUE(page.contains("<td>line 1<br>line 2</td>"));
    EXPECT_TRUE(page.contains("<td>%gridcontent%</td>")) << "a placeholder in the data stays as it is";
    // An empty value still fills its cell, with a non-breaking space.
    EXPECT_TRUE(page.contains("<td>&nbsp;</td>"));

    // Python's parser sees exactly the cells and links written, no script and no event attribute.
    const QString parsed = Python("import sys\nfrom html.parser import HTMLParser\n"
                                  "class P(HTMLParser):\n"
                                  "    def handle_starttag(self, tag, attrs):\n"
                                  "        print('tag', tag, sorted(k for k, v in attrs))\n"
                                  "        for k, v in attrs:\n"
                                  "            if k == 'href': print('href', v)\n"
                                  "P().feed(open(sys.argv[1], encoding='utf-8-sig').read())\n",
                                  Path("out.htm"));
    EXPECT_FALSE(parsed.contains("'script'") || parsed.contains("tag script")) << parsed.toStdString();
    // Attribute names are printed as a Python list, each in apostrophes, so the closing apostrophe
    // finds a real attribute of that name and not the same word inside the href value.
    EXPECT_FALSE(parsed.contains("onmouseover'")) << parsed.toStdString();
    // The blank after "a" keeps longer tag names out. The two links are the https and the mailto
    // address.
    EXPECT_EQ(parsed.count("tag a "), 2) << parsed.toStdString();
    EXPECT_TRUE(parsed.contains("href https://example.org/?q=\"x\" onmouseover=\"alert(1)\n")) << parsed.toStdString();
    EXPECT_TRUE(parsed.contains("href mailto:a@example.org\n"));
    // Three records of four cells: the Comment column is written although its width is 0.
    EXPECT_EQ(parsed.count("tag td"), 12);
}

// A place is a link as it stands, unless it names a script, data or file address.
TEST_F(ExportWriters, HtmlLinksTheLocation)
{
    THtmlFileWriter writer(Path("out.htm"), Template(), "t", false);
    writer.WriteFieldNames({{"C_Subject", "Subject", "colSubject", 10}, {"C_Location", "Location", "colLocation", 10}});
    // A text without a scheme, such as "Room 4", is linked too. An address that begins with two
    // slashes names a host without a scheme and stays plain text. For the second place only the
    // start of the cell is compared, up to the end of the opening tag.
    const struct {
        const char* Location;
        const char* Cell;
    } cases[] = {
        {"Room 4", "<td><a href=\"Room 4\" target=\"_blank\">Room 4</a></td>"},
        {"https://maps.example.org/?q=a&b", "<td><a href=\"https://maps.example.org/?q=a&amp;b\" target=\"_blank\">"},
        {"javascript:alert(1)", "<td>javascript:alert(1)</td>"},
        {"file:///etc/passwd", "<td>file:///etc/passwd</td>"},
        {"//evil.example/x", "<td>//evil.example/x</td>"},
        {"", "<td>&nbsp;</td>"},
    };
    // The records share one page, so a cell is searched for in the whole text.
    for (const auto& c : cases)
        writer.WriteRecord({"Meeting", c.Location});
    writer.SaveToFile();
    const QString page = QString::fromUtf8(TestSupport::ReadFile(Path("out.htm")).mid(3));
    for (const auto& c : cases)
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.Cell))) << c.Location << "\n" << page.toStdString();
}

// The shipped report template keeps a header on one line, however narrow its column (an icon column's "Attachment").
TEST_F(ExportWriters, TheReportTemplateKeepsEachHeaderOnOneLine)
{
    // TARVIN_SOURCE_DIR has to be defined as a string literal, because it is joined with the path
    // at compile time.
    const QString shipped = QStringLiteral(TARVIN_SOURCE_DIR "/resources/report/ReportTemplate.htm");
    THtmlFileWriter writer(Path("report.htm"), shipped, "Events", false);
    // The widths add up to 380, so "Attachment" gets 18 of 380, cut to 4 percent, or about 20 of
    // the 500 units set below. That is too narrow for the word unless the template forbids the
    // break.
    writer.WriteFieldNames({{"C_ID", "Icon", "colIcon", 22},
                            {"C_AttachmentFlag", "Attachment", "colAttachment", 18},
                            {"C_Subject", "Subject", "colSubject", 220},
                            {"C_Location", "Location", "colLocation", 120}});
    writer.WriteRecord({"", "", "Planning", "Room 4"});
    writer.SaveToFile();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(TestSupport::ReadFile(Path("report.htm")).mid(3)));
    document.setTextWidth(500);
    document.size();  // lays the whole table out
    bool found = false;
    // The text of a table cell is a block of the document, so walking the blocks reaches the
    // header cells as well.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == QLatin1String("Attachment")) {
            found = true;
            EXPECT_EQ(block.layout()->lineCount(), 1);
        }
    // Without this the test would pass when the caption is not in the page at all.
    EXPECT_TRUE(found);
}

TEST_F(ExportWriters, TemplatesAndTargets)
{
    // A template without placeholders is written as it stands.
    THtmlFileWriter plain(Path("plain.htm"), Template("<p>static</p>"), "t", false);
    // Neither the title nor this field may show up in the result, as the template has no place for
    // them.
    plain.WriteFieldNames({{"C_A", "A", "", 10}});
    plain.SaveToFile();
    EXPECT_EQ(TestSupport::ReadFile(Path("plain.htm")), "\xEF\xBB\xBF<p>static</p>");

    // A missing template is an error, and the target stays as it was.
    TestSupport::WriteFile(Path("old.htm"), "old");
    THtmlFileWriter missing(Path("old.htm"), Path("none.htm"), "t", false);
    // The constructor accepts the missing path; the template is opened, and the error raised, only
    // on saving.
    EXPECT_THROW(missing.SaveToFile(), EFOpenError);
    EXPECT_EQ(TestSupport::ReadFile(Path("old.htm")), "old");

    // A target in a folder that cannot be written raises and leaves the old file whole.
    QDir().mkpath(Path("locked"));
    TestSupport::WriteFile(Path("locked/old.csv"), "old");
    // A folder without write permission refuses new and renamed entries, but old.csv itself could
    // still be overwritten in place. The expected error therefore relies on the writer saving by
    // way of a new entry in the folder.
    QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The permission has to come back however the test ends, or the temporary folder could not be
    // emptied. The guard is local and so runs before the fixture's FDir is destroyed.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    TCSVFileWriter csv(Path("locked/old.csv"));
    csv.WriteFieldNames({{"C_A", "A", "", 0}});
    if (QFileInfo(Path("locked")).isWritable()) {
        // Folder permissions do not stop this user (root): a write that fails half-way stands in for them.
        const rlimit old = [] {
            rlimit r{};
            getrlimit(RLIMIT_FSIZE, &r);
            return r;
        }();
        // Going over the file size limit sends SIGXFSZ, which by default ends the process. With
        // the signal ignored, the write fails with an error that the writer can turn into its
        // exception.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old;
        // Two bytes are fewer than the byte-order mark alone, so the file cannot be completed.
        // Only the soft limit is lowered, which lets the old value be set again afterwards.
        tiny.rlim_cur = 2;
        setrlimit(RLIMIT_FSIZE, &tiny);
        EXPECT_THROW(csv.SaveToFile(), EFCreateError);
        // The limit holds for the whole process, so it is lifted at once, before anything else has
        // to write a file, and the signal handler is put back only after that.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    } else {
        EXPECT_THROW(csv.SaveToFile(), EFCreateError);
    }
    EXPECT_EQ(TestSupport::ReadFile(Path("locked/old.csv")), "old");
}

}  // namespace
