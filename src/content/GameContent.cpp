#include "content/GameContent.h"

#include "content/scenes/LauncherScene.h"
#include "platform/scene/Runtime.h"

void RegisterGameContent(Engine::Runtime& runtime) {
    Content::RegisterLauncherScene(runtime);
}
