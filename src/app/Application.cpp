#include "app/Application.h"

#include <cstdio>

namespace Voltrix {
int RunApplication(int, char**) {
    std::puts("braxel-voltrix");
    return 0;
}
}  // namespace Voltrix
