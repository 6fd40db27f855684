// The window's renderer: accelerated on a real GPU, software on a software rasteriser or
// without a GPU, the setting first.
#include "platform/engine/ui/renderer_choice.h"

#include <gtest/gtest.h>

namespace tivrel::ui {
namespace {

// Checks two pure decisions with tables of cases, without opening a window: whether a GL renderer
// name belongs to a software rasteriser, and which renderer follows from the setting, the presence
// of a GPU and that name. Each table row becomes its own test through GetParam(), so a new case
// needs only a new row. A plain test covers reading the setting from text.
struct NameCase {
  const char* glRenderer;
  bool software;
};

// The word LLVM alone must not decide: the radeonsi name contains it and is still a real GPU,
// while llvmpipe is not. A virtual GPU that passes through to a real one also counts as hardware.
const NameCase kNames[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"softpipe", true},
    {"Mesa DRI swrast", true},
    {"Software Rasterizer", true},
    {"Google SwiftShader", true},
    {"D3D12 (Microsoft Basic Render Driver)", true},
    {"", true},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6, DRM 3.49)", false},
    {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
    {"virgl (Mesa Intel(R) Iris Xe)", false},
    {"Apple M1", false},
};

class RendererNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(RendererNames, SoftwareRasterisersAreKnownByName) {
  EXPECT_EQ(isSoftwareRasteriser(GetParam().glRenderer), GetParam().software)
      << GetParam().glRenderer;
}

INSTANTIATE_TEST_SUITE_P(Names, RendererNames, ::testing::ValuesIn(kNames));

struct ChoiceCase {
  RendererSetting setting;
  bool gpu;
  std::optional<std::string_view> gl;
  RendererKind expected;
};

constexpr auto A = RendererKind::Accelerated;
constexpr auto S = RendererKind::Software;

// A fixed setting wins over both other inputs, even Accelerated with no GPU reported. With Auto, a
// missing GPU means software, and a known name can turn Accelerated into Software.
const ChoiceCase kChoices[] = {
    {RendererSetting::Auto, false, std::nullopt, S},
    {RendererSetting::Auto, true, std::nullopt, A},  // to be tried, then checked
    {RendererSetting::Auto, true, "llvmpipe (LLVM 15.0.6, 256 bits)", S},
    {RendererSetting::Auto, true, "Mesa Intel(R) UHD Graphics 620", A},
    {RendererSetting::Software, true, "Mesa Intel(R) UHD Graphics 620", S},
    {RendererSetting::Accelerated, false, std::nullopt, A},
    {RendererSetting::Accelerated, true, "llvmpipe (LLVM 15.0.6, 256 bits)", A},
};

class RendererChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RendererChoices, TheSettingFirstThenTheMachine) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(chooseRenderer(c.setting, c.gpu, c.gl), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Choices, RendererChoices, ::testing::ValuesIn(kChoices));

TEST(RendererSetting, NamesAreReadWithoutCaseAndOthersRefused) {
  EXPECT_EQ(rendererSettingFromName("auto"), RendererSetting::Auto);
  EXPECT_EQ(rendererSettingFromName("Software"), RendererSetting::Software);
  EXPECT_EQ(rendererSettingFromName("ACCELERATED"), RendererSetting::Accelerated);
  // An unknown name gives no value instead of falling back to Auto, so the caller can tell a wrong
  // setting from a chosen one.
  EXPECT_EQ(rendererSettingFromName("gpu"), std::nullopt);
  EXPECT_EQ(rendererSettingFromName(""), std::nullopt);
}

}  // namespace
}  // namespace tivrel::ui
