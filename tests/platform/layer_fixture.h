// Shared fixture of the layer's tests: no fault stays armed across tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/fault_injection.h"
#include "platform/winapi.h"

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override { winapiResetFaults(); }
  void TearDown() override { winapiResetFaults(); }
};
