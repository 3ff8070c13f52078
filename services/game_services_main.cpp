// The local game services on their own, for tests:
//   game_services [--port N] [--db FILE] [--developer-panel]
// It listens on 127.0.0.1 (port 0: a free one), prints "listening on PORT" once it
// does, offers the control endpoint under /control/ and runs until it is stopped
// (SIGINT or SIGTERM).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/game_services.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: game_services [--port N] [--db FILE] [--developer-panel]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    services::ServicesOptions options;
    options.control = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) return Usage();
            options.port = static_cast<int>(port);
        } else if (a == "--db" && i + 1 < argc) {
            options.databasePath = argv[++i];
        } else if (a == "--developer-panel") {
            options.developerPanel = true;
        } else {
            return Usage();
        }
    }
    auto started = services::GameServices::Start(options);
    if (!started) {
        std::fprintf(stderr, "game_services: %s\n", started.error().c_str());
        return 1;
    }
    std::printf("listening on %d\n", (*started)->port());
    std::fflush(stdout);
    for (;;) pause();
}
