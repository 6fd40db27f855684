#pragma once
// The desktop's file chooser for the gallery picker: zenity, else kdialog, whichever is
// found on PATH, run with an argument vector; the chosen path is read from its output.
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/gallery/child_process.h"

namespace tivrel::desktop {

/// The file-name patterns that stand for a MIME type ("image/*" gives the common picture
/// kinds); empty for a type we do not know, meaning no filter.
std::vector<std::string> filePatterns(const std::string& mimeType);

/// The command that asks for one file of this MIME type under this title (empty: the
/// chooser's own): zenity if found on PATH, else kdialog; none when neither is there.
std::optional<std::vector<std::string>> chooserCommand(const std::string& title,
                                                       const std::string& mimeType);

/// The path a chooser answered: on exit code 0, its first output line when that names a
/// regular file; none when cancelled or the answer is no file.
std::optional<std::string> chosenPath(const ProgramOutcome& outcome);

}  // namespace tivrel::desktop
