// The main of every test program: each test runs in an engine context of
// its own, made before the fixture and destroyed after it, so every test
// starts as a fresh process would and no fixture tears anything down.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EngineContext.h"

namespace {

class ContextPerTest final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { context_ = std::make_unique<engine::EngineContext>(); }
    void OnTestEnd(const testing::TestInfo&) override { context_.reset(); }

private:
    std::unique_ptr<engine::EngineContext> context_;
};

// Suites that set up once (a GL window, an audio device) do it in a
// context that lasts the whole program, beneath each test's own.
class ContextPerProgram final : public testing::Environment {
public:
    void SetUp() override { context_ = std::make_unique<engine::EngineContext>(); }
    void TearDown() override { context_.reset(); }

private:
    std::unique_ptr<engine::EngineContext> context_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ContextPerProgram);
    testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    return RUN_ALL_TESTS();
}
