/*
 * Parses the command line and hands the options to RunGame, whose result becomes the exit code.
 * Bad arguments and a help request end the process first, with the usage text on stderr or stdout
 * respectively.
 */
#include "app/command_line.h"
#include "app/game_app.h"
#include "engine/core/log.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Every error the player sees reads "knuckle-alley: error: <what>".
    engine::Log::SetProgramName("knuckle-alley");
    const engine::Result<app::Options> options = app::ParseCommandLine({argv + 1, argv + argc});
    if (!options) {
        engine::Log::Error(options.GetError().ToString());
        std::fputs(app::UsageText().c_str(), stderr);
        return app::ExitBadCommandLine;
    }
    if (options->help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return app::ExitOk;
    }
    return app::RunGame(*options);
}
