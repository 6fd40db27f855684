/*
 * Builds the chooser command, runs it in the background and hands the callback the chosen path,
 * with none standing for a cancelled dialog, a failed run and a missing chooser alike.
 */
#include "platform/desktop/gallery/desktop_picker.h"

#include "platform/desktop/gallery/file_chooser.h"
#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::gallery {

Permission DesktopPicker::pickImage(PickedImage callback, const std::string& title,
                                    const std::string& mimeType) {
  std::optional<std::vector<std::string>> command = desktop::chooserCommand(title, mimeType);
  if (!command) {
    log::warning("[Gallery] No file chooser found (zenity or kdialog); no image can be picked");
    // Even without a chooser the callback gets its answer, through mainthread::post instead of a
    // direct call from inside pickImage.
    mainthread::post([callback] { callback(std::nullopt); });
    return Permission::Granted;
  }
  runInBackground([argv = *command] {
    return desktop::runProgram(argv);
  }).then([callback](const Result<std::optional<desktop::ProgramOutcome>>& ran) {
    std::optional<std::string> path;
    if (ran.ok() && ran.value()) {
      path = desktop::chosenPath(*ran.value());
      // Exit code 0 without a usable path is logged, since the chooser reported success; a
      // non-zero exit counts as cancelled and passes silently.
      if (!path && ran.value()->exitCode == 0) {
        const std::string& output = ran.value()->output;
        log::warning("[Gallery] The file chooser answered no readable file: " +
                     output.substr(0, output.find('\n')));
      }
    }
    callback(path);
  });
  return Permission::Granted;
}

}  // namespace tivrel::gallery
