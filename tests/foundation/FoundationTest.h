#pragma once
// The fixture of the foundation's tests: the foundation registered, as a program does at start.

#include "FoundationRegistration.h"

#include <gtest/gtest.h>

class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFoundation(); }
};
