/*
 * Runs a suite's tests against both storage back ends. A suite derives from the fixture and is
 * passed to the macro, which supplies the two Backend values; SetUp then builds a new database for
 * each test.
 */
#pragma once
// Parameterised fixture: each test runs once on SQLite and once on PostgreSQL.
#include <gtest/gtest.h>

#include "backends.h"

namespace tivrel::server::testing {

class BackendTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so bodies use
    // database() without checking available().
    if (!database_->available()) GTEST_SKIP() << database_->unavailableReason();
  }
  TestDatabase& database() { return *database_; }

 private:
  std::unique_ptr<TestDatabase> database_;
};

inline std::string backendTestName(const ::testing::TestParamInfo<Backend>& info) {
  return backendName(info.param);
}

#define TIVREL_ON_EVERY_BACKEND(Suite)                                                      \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                 \
                           ::testing::Values(::tivrel::server::testing::Backend::Sqlite,    \
                                             ::tivrel::server::testing::Backend::Postgres), \
                           ::tivrel::server::testing::backendTestName)

}  // namespace tivrel::server::testing
