// The program's start-up order: for now it reports its version and exits.
#include "app/lib/entry.h"

#include <QCoreApplication>
#include <cstdio>

namespace parlix::app {

int RunParlix(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Parlix %s\n", PARLIX_VERSION);
    return 0;
}

}  // namespace parlix::app
