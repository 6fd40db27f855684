#pragma once
// The test hook of the browser build: window.tivrel.drive(line) answers a Promise of the text
// the headless driver (`tivrel --headless --drive -`) prints for that line: its lines, each
// ended by "\n", and ".\n" after a block; "" for an empty or comment line. Commands run
// between frames, never inside one. `until NAME [SECONDS]` lets the page run meanwhile (its
// answers from the service arrive), checking once a frame, and answers "timeout NAME" after
// the seconds (10 unless given) of the page's time.
#include "app/driver/driver.h"

namespace tivrel::web {

/// Installs window.tivrel.drive for this driver.
void installDriveHook(driver::Driver& driver);

/// Runs the commands that have arrived; call between frames. True while one waits (`until`).
bool runDriveCommands();

}  // namespace tivrel::web
