#pragma once
// The fixture of the foundation's tests: the foundation registered, as a program does at start.

#include "FoundationRegistration.h"
#include "qxForms.h"

#include <gtest/gtest.h>

class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFoundation(); }
};

// The program titled as it is while a file is open, so messages are captioned with the product name.
class TitledProgramTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        Application::SetTitle(QStringLiteral("Work.tcfw - TarvinCalendar"));
    }
    void TearDown() override { Application::SetTitle({}); }
};
