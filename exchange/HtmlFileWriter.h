#pragma once
// THtmlFileWriter: the export's HTML table and the report's page: the template ReportTemplate.htm with "%title%",
// "%gridheader%" and "%gridcontent%" (any letter case) filled with the title, the header row and one row per
// record. Only fields with a width and a visible column (and the comment when asked for) are written; widths are
// percentages of their sum, cut to whole numbers. Record data never becomes markup: every text and attribute is
// escaped, and a web-page, URL or location cell is a link only for http, https and mailto addresses.

#include "Exporter.h"

#include <QStringList>

class THtmlFileWriter : public IExportFileWriter {
public:
    THtmlFileWriter(const QString& AHtmlFile, const QString& AHtmlTemplateFile, const QString& ATitle,
                    bool AIncludeComment);

    bool IsForReport() const override { return true; }
    void SetGridViewSetting(TGridViewSetting* AGridViewSetting) override { FGridViewSetting = AGridViewSetting; }
    void WriteFieldNames(const TExportableFieldInfoDynArray& AFields) override;
    void WriteRecord(const QStringList& AValues) override;
    void SaveToFile() override;

    // The text as HTML character data or attribute value: "&<>\"'" as entities, line breaks as "<br>".
    static QString EscapeText(const QString& AText);

private:
    bool IsFieldWritten(const TExportableFieldInfo& AField) const;

    QString FHtmlFile;
    QString FHtmlTemplateFile;
    QString FTitle;
    bool FIncludeComment;
    QString FGridHeader;
    QStringList FGridContent;
    TGridViewSetting* FGridViewSetting = nullptr;
    TExportableFieldInfoDynArray FFields;
};
