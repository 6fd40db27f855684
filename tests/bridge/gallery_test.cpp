// The gallery picker: the desktop's file chooser chosen from what is on PATH (stand-in
// zenity and kdialog scripts record their arguments and answer), its answer reaching the
// callback on the main thread, and the answer when no chooser is installed.
#include "platform/gallery.h"

#include <gtest/gtest.h>

#include "platform/desktop/gallery/file_chooser.h"
#include "platform/engine/services.h"
#include "platform/task.h"
#include "tests/bridge/fake_programs.h"
#include "tests/cloud/await_task.h"
#include "tests/desktop/log_capture.h"

namespace tivrel::gallery {
namespace {

// What the picker handed to its callback.
struct Answer {
  // Tells an answer without a path from no answer yet, since path is empty in both.
  bool called = false;
  bool onMainThread = false;
  std::optional<std::string> path;
};

// Asks the picker of these services for one image and waits for the answer.
Answer pickAndWait(Services& services, const std::string& title, Permission* permission = nullptr) {
  // The callback writes into this local by reference, so the function must not return before the
  // callback has run; the wait below ensures that for an answer that arrives.
  Answer answer;
  Permission p = services.gallery()->pickImage(
      [&](std::optional<std::string> path) {
        answer.called = true;
        answer.onMainThread = mainthread::isMainThread();
        answer.path = std::move(path);
      },
      title, "image/*");
  if (permission) *permission = p;
  testing::drainUntil([&] { return answer.called; });
  return answer;
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers are posted to the main thread and the tests check that they arrive there, so the
    // thread running the test has to take that role first.
    mainthread::adoptCurrentThread();
    picture = programs.file("avatar.png");
    testing::writeFile(picture, "picture");
  }

  // Declared before the services, so PATH is already replaced when they are built and is restored
  // only after they are gone.
  testing::FakePrograms programs;
  std::string picture;
  Services services;
};

TEST_F(Gallery, ZenityIsPreferredThenKdialog) {
  struct Case {
    // The order of this list must not matter: with kdialog named before zenity, zenity is still
    // expected. An empty program below means that no command may be found.
    std::vector<std::string> installed;
    std::string title;
    std::vector<std::string> arguments;  // after the program's path
    std::string program;
  };
  const std::string patterns = "*.png *.jpg *.jpeg *.gif *.bmp *.webp";
  const std::vector<Case> cases = {
      {{}, "", {}, ""},
      {{"zenity"}, "", {"--file-selection", "--file-filter=Images | " + patterns}, "zenity"},
      {{"zenity"},
       "תמונה",
       {"--file-selection", "--title=תמונה", "--file-filter=Images | " + patterns},
       "zenity"},
      {{"kdialog"}, "", {"--getopenfilename", ".", patterns + "|Images"}, "kdialog"},
      {{"kdialog"},
       "תמונה",
       {"--title", "תמונה", "--getopenfilename", ".", patterns + "|Images"},
       "kdialog"},
      {{"kdialog", "zenity"},
       "",
       {"--file-selection", "--file-filter=Images | " + patterns},
       "zenity"},
  };
  for (const auto& c : cases) {
    // A fresh folder takes over PATH for this pass and hands it back at the end, so scripts of one
    // case cannot be found in the next.
    testing::FakePrograms folder;
    // The scripts only need to exist and be executable here; chooserCommand's result is inspected
    // and never run.
    for (const auto& name : c.installed) folder.add(name, "exit 1");
    auto command = desktop::chooserCommand(c.title, "image/*");
    SCOPED_TRACE(c.program + " / " + c.title);
    if (c.program.empty()) {
      EXPECT_EQ(command, std::nullopt);
      continue;
    }
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->front(), (folder.bin() / c.program).string());
    EXPECT_EQ(std::vector<std::string>(command->begin() + 1, command->end()), c.arguments);
  }
}

TEST_F(Gallery, TheChosenFileReachesTheCallbackOnTheMainThread) {
  // The script first records its arguments, then prints the picture's path with a newline. The
  // answer must equal the bare path, so that newline has to be removed on the way.
  programs.add("zenity",
               programs.recordingArguments("zenity-args", "printf '%s\\n' '" + picture + "'"));
  // Starts as a value the test does not expect, so Granted can only have come from the picker.
  Permission permission = Permission::Denied;
  Answer answer = pickAndWait(services, "", &permission);
  EXPECT_EQ(permission, Permission::Granted);
  EXPECT_TRUE(answer.onMainThread);
  EXPECT_EQ(answer.path, picture);
  std::vector<std::string> args = lines(testing::readFile(programs.file("zenity-args")));
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.front(), "--file-selection");
}

TEST_F(Gallery, CancelledOrUnreadableAnswersGiveNoPath) {
  struct Case {
    std::string script;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"exit 1", false},                                             // cancelled
      {"printf '%s\\n' '" + programs.file("gone.png") + "'", true},  // no such file
      {"printf '%s\\n' '" + programs.bin().string() + "'", true},    // a folder
      {"printf '%s\\n' '" + picture + "'; exit 5", false},           // failed chooser
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Each pass overwrites the same script. It is the only chooser on PATH, so the fallback from
    // zenity is exercised as well.
    programs.add("kdialog", c.script);
    testing::LogCapture log;
    Answer answer = pickAndWait(services, "");
    EXPECT_TRUE(answer.onMainThread);
    EXPECT_EQ(answer.path, std::nullopt);
    // A warning is due only when a chooser succeeds but names something that is not a readable
    // file. The last case prints a good path and exits with 5: the path is ignored, without a
    // warning.
    EXPECT_EQ(log.contains(LogLevel::Warning, "answered no readable file"), c.warns);
  }
}

TEST_F(Gallery, WithoutAChooserTheCallbackGetsNone) {
  testing::LogCapture log;
  Permission permission = Permission::Denied;
  Answer answer = pickAndWait(services, "", &permission);
  // Permission is granted even though nothing can be picked; the missing chooser shows only in the
  // empty path and the warning.
  EXPECT_EQ(permission, Permission::Granted);
  EXPECT_TRUE(answer.onMainThread);
  EXPECT_EQ(answer.path, std::nullopt);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "No file chooser found"));
}

// A phone gallery cannot exist here; a scripted one stands behind the same header.
class ScriptedPicker : public Picker {
 public:
  Permission pickImage(PickedImage callback, const std::string& title,
                       const std::string& mimeType) override {
    asked = title + "|" + mimeType;
    // Posting makes the callback run from the main thread's queue, not inside this call. The
    // answer is copied into the task, so changing the field later does not affect a pick already
    // made.
    mainthread::post([callback, path = answer] { callback(path); });
    // Differs from the Granted that the desktop chooser gives, so a test can tell which picker
    // replied.
    return Permission::ShouldAsk;
  }
  std::optional<std::string> answer;
  std::string asked;
};

TEST_F(Gallery, APickerSetInTheServicesAnswersInsteadOfTheChooser) {
  // If this script ran it would leave the file zenity-args behind, so the file's absence at the
  // end proves that the chooser was not started.
  programs.add("zenity", programs.recordingArguments("zenity-args", "exit 1"));
  auto scripted = std::make_shared<ScriptedPicker>();
  scripted->answer = picture;
  services.setGallery(scripted);
  Permission permission = Permission::Denied;
  Answer answer = pickAndWait(services, "", &permission);
  EXPECT_EQ(permission, Permission::ShouldAsk);
  EXPECT_EQ(scripted->asked, "|image/*");
  EXPECT_EQ(answer.path, picture);
  EXPECT_FALSE(std::filesystem::exists(programs.file("zenity-args")));
}

}  // namespace
}  // namespace tivrel::gallery
