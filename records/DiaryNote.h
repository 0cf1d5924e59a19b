#pragma once
// Diary entries (T_Diary) and notes (T_Note): rich-text records. Each keeps its document in C_Content, in the
// stored form of the rich-text editor (qxRichView.h), and derives two columns from it whenever it changes: the whole
// plain text (for searching and export) and its first line, the brief shown in lists, cut to its column's 256
// characters before a save. A document that is not in our stored form (one upgraded from an earlier program) is
// never parsed: its stored plain text and brief stay what the record shows. A diary entry also has a date, kept
// with its year and month for the diary's date tree, and a weather and a mood icon. Their mappers are the
// info-object mapper as it is.

#include "ImagesStore.h"
#include "InfoObjectMapperBase.h"

#include <optional>

class TDiary : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TInfoObject::TMeta {
    public:
        using TInfoObject::TMeta::TMeta;
        QString GetNameFieldName() const override { return QStringLiteral("C_ContentBrief"); }
        QString GetCommentFieldName() const override { return QStringLiteral("C_Content"); }
        QString GetCommentFieldDisplayName() const override;
        // The record keeps its plain text itself.
        QString GetCommentPlainTextFieldName() const override { return {}; }
        QString InfoTypeGUID() const override { return QStringLiteral("{79217745-85A5-4CE2-8D49-4B258413DF85}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 25; }
        int ImageIndexOfAll() const override { return 25; }
        int SelectedIndexOfAll() const override { return 25; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+1"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+D"); }
        TGeneralViewSettingRec DefaultGeneralViewSetting() const override;
    };

    // The date part only; Year and Month follow it.
    TDateTime Date() const;
    void SetDate(TDateTime AValue);
    int Year() const;
    int Month() const;
    // Weather and mood; NULL reads as none and none is stored as NULL.
    std::optional<TDiaryIconKind> IconKind() const;
    void SetIconKind(std::optional<TDiaryIconKind> AValue);
    std::optional<TDiaryIconKind> IconKind2() const;
    void SetIconKind2(std::optional<TDiaryIconKind> AValue);
    QString Title() const;
    void SetTitle(const QString& AValue);
    QString ContentBrief() const;
    QString ContentPlainText() const;
    QString MobileContent() const;
    void SetMobileContent(const QString& AValue);

    void BeforeSave() override;

protected:
    void InitNew() override;
    void RegisterFieldOnChanges() override;

private:
    void ContentChanged();
    void DateChanged();
};

class TNote : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TInfoObject::TMeta {
    public:
        using TInfoObject::TMeta::TMeta;
        QString GetNameFieldName() const override { return QStringLiteral("C_Title"); }
        QString GetCommentFieldName() const override { return QStringLiteral("C_Content"); }
        QString GetCommentFieldDisplayName() const override;
        QString GetCommentPlainTextFieldName() const override { return {}; }
        QString InfoTypeGUID() const override { return QStringLiteral("{F0E23D57-9C71-416C-ACF2-188CD6A1F961}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 36; }
        int ImageIndexOfAll() const override { return 36; }
        int SelectedIndexOfAll() const override { return 36; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+1"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+N"); }
        TGeneralViewSettingRec DefaultGeneralViewSetting() const override;
    };

    QString Title() const;
    void SetTitle(const QString& AValue);
    QString ContentBrief() const;
    QString ContentPlainText() const;
    QString MobileContent() const;
    void SetMobileContent(const QString& AValue);

    void BeforeSave() override;

protected:
    void RegisterFieldOnChanges() override;

private:
    void ContentChanged();
};

class TDiaryMapper : public TInfoObjectMapper {};
class TNoteMapper : public TInfoObjectMapper {};
