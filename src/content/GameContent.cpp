#include "content/GameContent.h"

#include "platform/scene/Runtime.h"

void RegisterGameContent(Engine::Runtime& runtime) {
    (void)runtime;  // the scenes and templates register here as they are written
}
