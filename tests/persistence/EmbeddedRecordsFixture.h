#pragma once
// Records in tests: a fixture with the product's prefixes and the persistence layer registered and a connection to a
// new embedded database file.

#include "FirebirdServer.h"
#include "PersistenceRegistration.h"
#include "PrefixSchema.h"
#include "TestSupport.h"
#include "qxDataSchema.h"
#include "qxFIBDB.h"

#include <gtest/gtest.h>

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
