#pragma once
// TqxDBDateEdit: the date editor bound to a date field and a calendar-id field of data sets. Field changes show in
// the editor without being written back; the user's changes go into the fields at once (the data set is put
// into edit state when it browses). The editor null date clears the date field and a NULL field shows empty.
// A data set does not report its end: whoever frees a bound data set unbinds the editor first.

#include "qxFieldDataLink.h"
#include "qxDateEdit.h"

#include <memory>

class TqxDBDateEdit : public TqxDateEditBase {
    Q_OBJECT
public:
    explicit TqxDBDateEdit(QWidget* AParent = nullptr);
    ~TqxDBDateEdit() override;

    TqxDataSet* DataSourceOfDate() const;
    QString DataFieldOfDate() const;
    void SetDataSourceOfDate(TqxDataSet* ADataSet);
    void SetDataFieldOfDate(const QString& AFieldName);
    TqxDataSet* DataSourceOfCalendar() const;
    QString DataFieldOfCalendar() const;
    void SetDataSourceOfCalendar(TqxDataSet* ADataSet);
    void SetDataFieldOfCalendar(const QString& AFieldName);

protected:
    void DateToEditor(TDateTime ADate) override;
    void CalendarIDToList(int ACalendarID) override;
    QComboBox* CreateCalendarList() override;
    TDropDownDateEdit* CreateDateEditor() override;

private:
    void DateFieldChanged();
    void CalendarFieldChanged();
    void WriteDateField(TDateTime ADate);
    void WriteCalendarField(int ACalendarID);

    std::unique_ptr<TqxFieldDataLink> FDataLinkOfDate;
    std::unique_ptr<TqxFieldDataLink> FDataLinkOfCalendar;
    bool FReadingFields = false;
};
