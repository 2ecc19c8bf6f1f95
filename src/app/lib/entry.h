// The program's start-up order and exit, callable from main and from tests.
#pragma once

namespace parlix::app {

int RunParlix(int argc, char** argv);

}  // namespace parlix::app
