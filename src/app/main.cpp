// Entry point of the Parlix program.
#include "app/lib/entry.h"

int main(int argc, char** argv)
{
    return parlix::app::RunParlix(argc, argv);
}
