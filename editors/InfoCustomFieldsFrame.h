#pragma once
// TInfoCustomFieldsFrame<T>: the all-fields grid of record class T with no rows of its own, so that it lists only
// the custom-field rows of the record type. Editors place it on their pages and bind it to the edited record at
// every load; what is typed goes into the record, saved with it. Owned by its owner (the editor).

#include "InfoAllFieldsFrame.h"

template <class T>
class TInfoCustomFieldsFrame : public TInfoAllFieldsFrame {
public:
    explicit TInfoCustomFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
    {
        setObjectName(QStringLiteral("CustomFieldsFrame"));
        InitFrame();
    }

    TDomainClass GetInfoClass() const override { return T::ClassType(); }
};
