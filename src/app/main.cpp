#include "app/command_line.h"
#include "app/game_app.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    const std::optional<app::Options> options = app::ParseCommandLine({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "knuckle-alley: %s\n%s", error.c_str(), app::UsageText().c_str());
        return app::ExitBadCommandLine;
    }
    if (options->help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return app::ExitOk;
    }
    return app::RunGame(*options);
}
