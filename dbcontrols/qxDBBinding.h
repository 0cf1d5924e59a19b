#pragma once
// The binding layer: a widget bound to one field of a data set. The widget shows the current row's value and
// follows the cursor and the state; a change the user makes puts the data set into edit state, and the value is
// written into the field when the data set posts (or when the pending edit is posted on request).
// The widget is read-only while the field is (a list's AlwaysReadOnly marks every field) or the data set cannot
// be edited: through its "readOnly" property where it has one (line, text and spin edits), else disabled (check
// and combo boxes); input that reaches it all the same is refused and the field's value shown again.
//
// The link is a child of its widget and dies with it; when its data set dies first the link stays inert.

#include "qxDataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

class TqxFieldLink : public QObject, private TqxDataLink {
    Q_OBJECT
public:
    // The value travels through the widget's user property (a line edit's text, a check box's state...).
    TqxFieldLink(QWidget* AControl, TqxDataSet* ADataSet, QString ADataField);
    ~TqxFieldLink() override;

    // The link that binds this very widget; null when it is not bound.
    static TqxFieldLink* Of(const QWidget* AControl);

    QWidget* Control() const;
    TqxDataSet* DataSource() const { return FDataSet; }
    const QString& DataField() const { return FDataField; }
    // Null while the data set has no such field.
    TqxField* Field() const;

    // Writes the widget's value into the field when the data set is in edit or insert state; whether it wrote.
    bool UpdateRecord();
    // The field cannot take input now.
    bool FieldReadOnly() const;

private slots:
    void ControlChanged();

private:
    void DataEvent(TDataEvent AEvent, TqxField* AField) override;
    void DataSetFreed() override { FDataSet = nullptr; }
    void LoadValue();
    void ApplyReadOnly();

    TqxDataSet* FDataSet;
    QString FDataField;
    bool FLoading = false;
    bool FWriting = false;
    bool FControlModified = false;
    // The link disabled a widget without a read-only property and gives it back enabled.
    bool FDisabledByLink = false;
};

// Installs the binding layer in the foundation: posting a control's pending edit writes a bound widget's value.
void RegisterDataBinding();
