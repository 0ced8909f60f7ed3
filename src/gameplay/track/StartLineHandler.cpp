/*
 * Publishes the start grid through the reference holder when the component starts. A slot count
 * other than six is only logged and registration still goes ahead, so check the size before
 * indexing.
 */
#include "gameplay/track/StartLineHandler.h"

#include "core/ReferenceHolder.h"
#include "platform/log/Log.h"

#include <fmt/format.h>

namespace TorvaneArcadeRacing::Gameplay {

void StartLineHandler::Start() {
    if (startPosTarget.size() != kSlotCount)
        Engine::Log::Warning(fmt::format("start line '{}' has {} slots; the grid needs {}", name(),
                                         startPosTarget.size(), kSlotCount));
    if (auto* registry = Singletons::ReferenceHolder::Instance()) registry->startLineHandler = this;
}

}  // namespace TorvaneArcadeRacing::Gameplay
