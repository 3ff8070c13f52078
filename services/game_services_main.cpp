// The local game services on their own, for tests:
//   game_services [--port N] [--db FILE] [--developer-panel] [--gift-codes FILE]
//                 [--seed-players N]
// The operations token and the message keys come from the environment
// (GAME_SERVICES_OPERATIONS_TOKEN, GAME_SERVICES_MESSAGE_KEY, GAME_SERVICES_UPDATE_KEY),
// never from the command line, which every user of the machine can read. It listens on 127.0.0.1
// (port 0: a free one), prints "listening on PORT" once it does, offers the control endpoint under
// /control/ and runs until it is stopped (SIGINT or SIGTERM). Its rank standings hold no synthetic
// players unless asked.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/game_services.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: game_services [--port N] [--db FILE] [--developer-panel] "
                 "[--gift-codes FILE] [--seed-players N]\n");
    return 2;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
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
        } else if (a == "--gift-codes" && i + 1 < argc) {
            options.giftCodesPath = argv[++i];
        } else if (a == "--seed-players" && i + 1 < argc) {
            char* end = nullptr;
            long count = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || count < 0 || count > 100000) return Usage();
            options.rankSeedPlayers = static_cast<int>(count);
        } else if (a == "--developer-panel") {
            options.developerPanel = true;
        } else {
            return Usage();
        }
    }
    options.operationsToken = Environment("GAME_SERVICES_OPERATIONS_TOKEN");
    options.messageSigningKey = Environment("GAME_SERVICES_MESSAGE_KEY");
    options.updateSigningKey = Environment("GAME_SERVICES_UPDATE_KEY");
    auto started = services::GameServices::Start(options);
    if (!started) {
        std::fprintf(stderr, "game_services: %s\n", started.error().c_str());
        return 1;
    }
    for (const std::string& error : (*started)->loadErrors())
        std::fprintf(stderr, "game_services: %s\n", error.c_str());
    std::printf("listening on %d\n", (*started)->port());
    std::fflush(stdout);
    for (;;) pause();
}
