#pragma once
// TEditInfoAllFieldsFrame: every field of a record in the grid of its record type, with a combo that picks the
// group of fields shown. The grid comes from the list pages (IInfoAllFieldsFrame through a hook); without the
// hook the frame shows only the combo, empty.

#include "qxBaseFrame.h"

#include <QList>
#include <functional>

class QComboBox;
class QLabel;
class TInfoObject;

// The all-fields grid of a record type, as the list pages make it.
class IInfoAllFieldsFrame {
public:
    struct TFieldRangeType {
        QString Description;
        int Value;
    };
    virtual QWidget* GetControl() = 0;
    virtual void SetInfoObject(TInfoObject* AInfoObject) = 0;
    // The groups of fields it offers, in its order.
    virtual QList<TFieldRangeType> GetFieldRangeTypes() = 0;
    virtual void SetShowFieldRange(int AValue) = 0;

protected:
    ~IInfoAllFieldsFrame() = default;
};

class TEditInfoAllFieldsFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    // The grid of the record's class, made inside AParent (its owner); null for a class without one.
    using TCreateInfoAllFieldsFrame = std::function<IInfoAllFieldsFrame*(QWidget* AParent, TInfoObject& AInfoObject)>;
    static TCreateInfoAllFieldsFrame& CreateInfoAllFieldsFrameHook();

    explicit TEditInfoAllFieldsFrame(QWidget* AOwner = nullptr, QWidget* AParent = nullptr);

    // Made inside AParent, owned by AParent's window, for the record.
    static TEditInfoAllFieldsFrame* ShowEditInfoAllFieldsFrame(QWidget* AParent, TInfoObject* AInfoObject);

    bool AllowSkin() const override { return false; }
    void SetInfoObject(TInfoObject* AInfoObject);

    QLabel* lblFieldRangeTypes;
    QComboBox* cboFieldRangeTypes;

protected:
    void EndLocalize() override;

private:
    void FillFieldRangeTypes();

    IInfoAllFieldsFrame* FInfoAllFieldsFrame = nullptr;
};
