#include <SDL.h>  // on Android and Windows SDL supplies the real entry point and calls this main

#include "app/App.hpp"
#include "app/GameRun.hpp"

int main(int argc, char** argv) { return app::EndProcess(app::Main(argc, argv, app::GameRunHooks())); }
