// The desktop's own wish for fewer animations, read from the user's GTK settings.ini: the key
// in its [Settings] group, with the values GTK accepts, and GTK 4's file before GTK 3's.
#include "platform/desktop/app_info/desktop_motion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/desktop/temp_dir.h"

namespace tivrel::testing {
namespace {

struct SettingsCase {
  // Used as the test's name, so it must be unique and made of letters and digits only.
  const char* why;
  const char* text;
  // No value means that the text does not settle the matter, which differs from a plain true or
  // false and lets the caller look elsewhere.
  std::optional<bool> enabled;
};

class GtkSettingsText : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(GtkSettingsText, ReadsTheAnimationsKeyOfTheSettingsGroup) {
  EXPECT_EQ(desktop::gtkAnimationsEnabled(GetParam().text), GetParam().enabled);
}

// Spaces around the key and value are ignored, and 0 means false. A key in another group, a
// commented line and a value such as "maybe" all count as no answer, not as off.
INSTANTIATE_TEST_SUITE_P(
    Texts, GtkSettingsText,
    ::testing::Values(
        SettingsCase{"Off", "[Settings]\ngtk-enable-animations=false\n", false},
        SettingsCase{"OffAsZeroWithSpaces", "[Settings]\n  gtk-enable-animations = 0 \n", false},
        SettingsCase{"On", "[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations=true\n",
                     true},
        SettingsCase{"Absent", "[Settings]\ngtk-theme-name=Adwaita\n", std::nullopt},
        SettingsCase{"OtherGroup", "[Other]\ngtk-enable-animations=false\n", std::nullopt},
        SettingsCase{"Commented", "[Settings]\n# gtk-enable-animations=false\n", std::nullopt},
        SettingsCase{"Unreadable", "[Settings]\ngtk-enable-animations=maybe\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.why); });

TEST(DesktopMotion, Gtk4SettingsComeBeforeGtk3AndNoFileMeansMotion) {
  // An empty folder stands for the user's configuration, so the settings of the machine running
  // the test play no part.
  TempDir home;
  ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  EXPECT_FALSE(desktop::prefersReducedMotion()) << "no settings file";
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before the next check reads it.
  const auto write = [&](const char* version, const char* value) {
    std::filesystem::create_directories(home.path() / version);
    std::ofstream(home.path() / version / "settings.ini")
        << "[Settings]\ngtk-enable-animations=" << value << "\n";
  };
  // The answer changes from one call to the next within this process, so the settings have to be
  // read afresh each time; a remembered first answer would fail here.
  write("gtk-3.0", "false");
  EXPECT_TRUE(desktop::prefersReducedMotion());
  // The GTK 3 file still says false, so this result can come only from the GTK 4 file taking
  // precedence.
  write("gtk-4.0", "true");
  EXPECT_FALSE(desktop::prefersReducedMotion()) << "GTK 4's file says first";
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tivrel::testing
