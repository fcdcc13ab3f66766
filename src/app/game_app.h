#pragma once

#include "app/command_line.h"

namespace app {

enum ExitCode { ExitOk = 0, ExitBadCommandLine = 2, ExitContentError = 3 };

// The composition root: registers every module, installs the engine systems and platform services,
// loads the first scene and runs frames until the run ends. Returns the process exit code.
int RunGame(const Options& options);

} // namespace app
