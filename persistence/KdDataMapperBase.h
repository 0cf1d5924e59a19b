#pragma once
// The product's default mapper: it works on the connection the open data file hands to the calling thread, so
// background threads save through their own connection.

#include "qxDataMapperBase.h"

#include <functional>

// The open data file installs the getter; it answers the calling thread's connection, or null with no file open.
using TKdConnectionGetter = std::function<TqxConnectionBase*()>;
void SetKdConnectionGetter(TKdConnectionGetter AGetter);
// Throws EqxDBException when there is no connection for the calling thread.
TqxConnectionBase& KdConnection();

class TKdDataMapper : public TDataMapper {
public:
    TqxConnectionBase& GetConnection() override { return KdConnection(); }

protected:
    const std::type_info& OneStatementSaveClass() const override { return typeid(TKdDataMapper); }
};
