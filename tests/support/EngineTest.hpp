#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Log.hpp"
#include "tests/support/TempDir.hpp"

namespace testing_support {

// A headless engine on a fresh data folder, with the log captured; torn down after each test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::HeadlessBackend::Options options;
    options.dataPath = dir.Path();
    ConfigureBackend(options);
    backend = std::make_unique<engine::HeadlessBackend>(options);
  }
  void TearDown() override { backend.reset(); }
  virtual void ConfigureBackend(engine::HeadlessBackend::Options&) {}

  TempDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::HeadlessBackend> backend;
};

}  // namespace testing_support
