#pragma once
// Records in tests: the product's table and column prefixes without table definitions, and a fixture with the
// persistence layer registered and a connection to a new embedded database file.

#include "FirebirdServer.h"
#include "PersistenceRegistration.h"
#include "TestSupport.h"
#include "qxDataSchema.h"
#include "qxFIBDB.h"

#include <gtest/gtest.h>

class TPrefixSchema : public TqxDataSchema {
public:
    TPrefixSchema()
    {
        FTableNamePrefix = QStringLiteral("T_");
        FFieldNamePrefix = QStringLiteral("C_");
    }
};

class TEmbeddedRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPersistence();
        TqxDataSchema::RegisterSoleClass<TPrefixSchema>();
        FConn.Open(TestSupport::CreateEmbeddedDatabase(TestSupport::NewTempDir(FDir)), TestSupport::EmbeddedUser,
                   QString());
    }
    void TearDown() override
    {
        TqxDataSchema::RegisterSoleFactory({});
        FConn.Close();
    }

    QTemporaryDir FDir;
    TqxFIBConnection FConn;
};
